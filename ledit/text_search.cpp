/*
 * Finds a pattern within single lines of a TextStore, downward or upward, comparing bytes either
 * exactly or after folding both sides through a lower-case table. findIn retries past each
 * candidate that fails the whole-word test. findLastIn keeps the last forward match that ends by a
 * limit. FindText applies both line by line from a clamped start. IsMatch checks one given span by
 * the same rules.
 */
#include "ledit/text_search.h"

#include "ledit/lexer.h"

#include <algorithm>
#include <array>

namespace ledit {

namespace {

// Windows-1252 letters folded to lower case.
constexpr std::array<unsigned char, 256> kFolded = [] {
    // Every byte maps to itself unless it is set below.
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            table[c] = static_cast<unsigned char>(c + 32);
    table[0x8A] = 0x9A; // S caron
    table[0x8C] = 0x9C; // OE
    table[0x8E] = 0x9E; // Z caron
    table[0x9F] = 0xFF; // Y diaeresis
    return table;
}();

bool sameByte(char a, char b, bool matchCase) {
    if (matchCase)
        return a == b;
    return kFolded[static_cast<unsigned char>(a)] == kFolded[static_cast<unsigned char>(b)];
}

// Only the bytes just outside the match are tested; a line's start or end counts as an edge, and
// the pattern's own bytes may be anything.
bool atWordEdges(std::string_view line, std::size_t start, std::size_t length) {
    const bool before = start > 0 && IsWordByte(static_cast<unsigned char>(line[start - 1]));
    const std::size_t end = start + length;
    const bool after = end < line.size() && IsWordByte(static_cast<unsigned char>(line[end]));
    return !before && !after;
}

// The first match in `line` starting at or after `from`.
std::size_t findIn(std::string_view line, std::size_t from, const SearchRequest& request) {
    const std::string& pattern = request.pattern;
    // The guard stops once the pattern no longer fits after `from`. With "cat" in "concat cat",
    // the match at 3 is rejected for the 'n' before it, and the retry from 4 finds 7.
    while (from + pattern.size() <= line.size()) {
        auto found = std::search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(),
                                 pattern.begin(), pattern.end(),
                                 [&](char a, char b) { return sameByte(a, b, request.matchCase); });
        if (found == line.end())
            return std::string_view::npos;
        const auto start = static_cast<std::size_t>(found - line.begin());
        if (!request.wholeWord || atWordEdges(line, start, pattern.size()))
            return start;
        from = start + 1;
    }
    return std::string_view::npos;
}

// The last match in `line` that ends at or before `limit`.
std::size_t findLastIn(std::string_view line, std::size_t limit, const SearchRequest& request) {
    std::size_t last = std::string_view::npos;
    // Matches come in rising start order and all have the pattern's length, so the first one that
    // ends past `limit` ends the scan.
    for (std::size_t at = findIn(line, 0, request);
         at != std::string_view::npos && at + request.pattern.size() <= limit;
         at = findIn(line, at + 1, request))
        last = at;
    return last;
}

} // namespace

std::optional<Selection> FindText(const TextStore& text, TextPosition from,
                                  const SearchRequest& request) {
    // An empty pattern, or one containing a newline, finds nothing, since matches lie within one
    // line.
    if (request.pattern.empty() || request.pattern.find('\n') != std::string::npos)
        return std::nullopt;
    from = text.clamp(from);
    const std::size_t length = request.pattern.size();
    auto match = [&](std::size_t line, std::size_t column) {
        return Selection{{line, column}, {line, column + length}};
    };
    if (!request.up) {
        for (std::size_t line = from.line; line < text.lineCount(); ++line) {
            const std::size_t start = line == from.line ? from.column : 0;
            const std::size_t at = findIn(text.line(line), start, request);
            if (at != std::string_view::npos)
                return match(line, at);
        }
        return std::nullopt;
    }
    for (std::size_t line = from.line + 1; line-- > 0;) {
        const std::string_view content = text.line(line);
        const std::size_t limit = line == from.line ? from.column : content.size();
        const std::size_t at = findLastIn(content, limit, request);
        if (at != std::string_view::npos)
            return match(line, at);
    }
    return std::nullopt;
}

bool IsMatch(const TextStore& text, TextPosition start, TextPosition end,
             const SearchRequest& request) {
    // If end precedes start, the unsigned difference wraps and fails the length test.
    // `start.column` must not exceed the line's length, or substr throws. A candidate cut short by
    // the line's end fails the four-iterator equal, which compares lengths.
    if (start.line != end.line || end.column - start.column != request.pattern.size() ||
        request.pattern.empty())
        return false;
    const std::string_view line = text.line(start.line);
    const std::string_view candidate = line.substr(start.column, request.pattern.size());
    return std::equal(candidate.begin(), candidate.end(), request.pattern.begin(),
                      request.pattern.end(),
                      [&](char a, char b) { return sameByte(a, b, request.matchCase); }) &&
           (!request.wholeWord || atWordEdges(line, start.column, request.pattern.size()));
}

} // namespace ledit
