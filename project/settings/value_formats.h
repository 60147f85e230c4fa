// The text forms of settings values: numbers, rectangles, the numbered entries of
// lists, and the split forms of long texts. Pure functions; a damaged text parses
// as none.
#pragma once

#include "project/project.h"
#include "project/settings/ide_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// "<prefix><n><suffix>", the name of a numbered value ("OpenFile3", "Util2Nickname").
std::string NumberedName(std::string_view prefix, int n, std::string_view suffix = {});

// Names of keys, projects and files that the registry compares without case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A signed decimal number that fits 32 bits, blanks around it allowed.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

// Splits `text` into parts of `partLength` characters, the last one holding the rest.
std::vector<std::string> SplitIntoParts(std::string_view text, std::size_t partLength);

// Template texts are stored as three decimal digits per character.
inline constexpr std::size_t kDigitsPerCharacter = 3;
std::string EncodeCharacterCodes(std::string_view text);
// Decodes `length` characters; none when the digits are too few or not digits.
std::optional<std::string> DecodeCharacterCodes(std::string_view digits, std::size_t length);

// Keywords go 7 to a value, separated by single blanks.
inline constexpr std::size_t kKeywordsPerValue = 7;
std::vector<std::string> KeywordGroups(const std::vector<std::string>& keywords);
std::vector<std::string> SplitWords(std::string_view text);

// "%d,%d,%d,%d"
std::string FormatToolbarRect(const ToolbarRect& rect);
std::optional<ToolbarRect> ParseToolbarRect(std::string_view text);
// "%d %d %d %d"
std::string FormatFramePlacement(const FramePlacement& frame);
std::optional<FramePlacement> ParseFramePlacement(std::string_view text);

// The entries of numbered lists: FormatEntry(entry) and ParseEntry<Entry>(text).
template <typename Entry> std::optional<Entry> ParseEntry(std::string_view text);

std::string FormatEntry(const std::string& text);
template <> std::optional<std::string> ParseEntry(std::string_view text);
// "%s %d %d %d %d %d"; the path may hold blanks.
std::string FormatEntry(const OpenFileEntry& entry);
template <> std::optional<OpenFileEntry> ParseEntry(std::string_view text);
// "%s@%d"
std::string FormatEntry(const SavedBreakpoint& breakpoint);
template <> std::optional<SavedBreakpoint> ParseEntry(std::string_view text);
// "%s#%s#%s"; the command line may hold '#'.
std::string FormatEntry(const FileProcessor& processor);
template <> std::optional<FileProcessor> ParseEntry(std::string_view text);
// "%4d%4d%4d%4d": index, key code, command id, modifier field.
std::string FormatEntry(const StoredAccelerator& accelerator);
template <> std::optional<StoredAccelerator> ParseEntry(std::string_view text);

} // namespace scrib
