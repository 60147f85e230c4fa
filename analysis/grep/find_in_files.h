// Find in files: every line of the files under a directory (masks, optionally
// the subdirectories) that holds a text, a regular expression, or several
// words. Files are read in 150,001-byte blocks and searched in place: a plain
// text is looked for in the whole block and only the lines of its matches are
// found; an expression is matched line by line. A file or directory that cannot
// be read is noted and skipped; the search goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scrib {

// Bits of GrepOptions::flags (the setting "Grep").
namespace grep_flags {
inline constexpr int CaseSensitive = 0x02;
inline constexpr int Subdirectories = 0x08;
inline constexpr int RegularExpression = 0x40;
inline constexpr int WholeWords = 0x80;
inline constexpr int Multiple = 0x100; // all blank-separated words on the line
} // namespace grep_flags

struct GrepOptions {
    int flags = 0x43;
    std::string mask;    // blank-separated masks; "*.c *.h" when empty
    std::string pattern;
    std::string directory;
};

struct GrepHit {
    std::string file; // full path
    int line = 0;     // from 1
    std::string text; // as read
};

struct GrepResult {
    std::vector<GrepHit> hits;
    // Files and directories that could not be read.
    std::vector<std::string> unreadable;
    // Set when the regular expression does not compile (nothing was searched).
    std::string patternError;
};

// Searches; `progress`, when given, is told of each directory entered.
GrepResult FindInFiles(const GrepOptions& options,
                       const std::function<void(const std::string&)>& progress = {});

// The hit list's entry: "[file:line] text", the file's name alone when it lies
// in `currentDirectory`, the text without its leading blanks and tabs.
std::string GrepHitEntry(const GrepHit& hit, const std::string& currentDirectory);

} // namespace scrib
