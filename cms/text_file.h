// Text files as the CMS sees them: read with CR LF or LF line ends, written with
// CR LF, and no line ever cut or changed on the way in or out.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

// The lines of a text; each view excludes its line end. Only a CR directly before
// a LF belongs to the line end; a last line without a line end is still a line.
std::vector<std::string_view> SplitLines(std::string_view text);

// A file's lines together with the bytes they point into.
struct TextLines {
    std::shared_ptr<const std::string> bytes;
    std::vector<std::string_view> lines;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
std::optional<TextLines> ReadTextLines(const std::string& path);
TextLines MakeTextLines(std::string bytes);

// Text-mode conversions of a whole text: CR LF to LF on reading, LF to CR LF on writing.
std::string FromCrLf(std::string_view text);
std::string ToCrLf(std::string_view text);

// The lines joined, each followed by CR LF, as a working file is written.
std::string JoinCrLf(std::span<const std::string_view> lines);

// Writes a new file beside `path` and renames it over `path`, so that a failure
// leaves any old file untouched. False when the file cannot be written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

} // namespace scrib::cms
