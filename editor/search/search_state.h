// What search and replace remember between commands and windows: the pattern,
// the replacement, the options ("FindFlags"), the patterns searched before, and
// where the current series of searches began.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

struct FunctionEntry;

namespace find_flag {
inline constexpr std::uint16_t CurrentWindow = 0x0001;
inline constexpr std::uint16_t AllWindows = 0x0002;
inline constexpr std::uint16_t Regex = 0x0004;
inline constexpr std::uint16_t Plain = 0x0008;
inline constexpr std::uint16_t IgnoreCase = 0x0010;
inline constexpr std::uint16_t Forwards = 0x0020;
inline constexpr std::uint16_t Backwards = 0x0040;
inline constexpr std::uint16_t Wrap = 0x0080; // implies the current window
inline constexpr std::uint16_t Confirm = 0x0100;
inline constexpr std::uint16_t WholeWords = 0x0200;
inline constexpr std::uint16_t SkipIconized = 0x0400;
inline constexpr std::uint16_t FunctionScope = 0x0800;
inline constexpr std::uint16_t Directions = Forwards | Backwards | Wrap;
} // namespace find_flag

struct SearchState {
    static constexpr std::size_t kTextLimit = 128;

    std::string pattern;
    std::string replacement;
    std::uint16_t flags =
        find_flag::CurrentWindow | find_flag::Plain | find_flag::IgnoreCase | find_flag::Forwards;
    std::vector<std::string> history; // newest first
    // A plain search limited to one function (FunctionScope).
    const FunctionEntry* functionScope = nullptr;
    // The end of the last match found by a regular-expression search, so Find
    // Next steps past it: the line's number and the column.
    int lastMatchLine = 0;
    int lastMatchEnd = -1;

    bool has(std::uint16_t flag) const { return (flags & flag) != 0; }
    // Sets the direction (one of Forwards, Backwards, Wrap); Wrap also makes the
    // scope the current window.
    void setDirection(std::uint16_t direction);
    // Keeps the pattern (cut to 128 characters) and puts it in the history.
    void setPattern(std::string text);
    void remember(const std::string& text);
};

} // namespace scrib
