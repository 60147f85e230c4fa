/*
 * Splits one line of C text at a time into runs of plain, bold and italic text for printing.
 * format expands tabs first, then scans left to right and hands each piece to append. append drops
 * empty pieces and merges a piece into the previous run when the styles match. The state carried
 * from one call to the next is inComment_, so the lines of one file must go through one CFormatter
 * in order.
 */
#include "frame/print/print_format.h"

#include <array>
#include <cctype>

namespace scrib::print {

namespace {

constexpr std::array kBoldWords{"do",  "if",     "else", "while",   "return",   "goto",
                                "for", "switch", "case", "default", "continue", "break"};

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isBoldWord(std::string_view word) {
    for (std::string_view bold : kBoldWords)
        if (word == bold)
            return true;
    return false;
}

void append(std::vector<StyledRun>& runs, std::string_view text, RunStyle style) {
    if (text.empty())
        return;
    if (!runs.empty() && runs.back().style == style)
        runs.back().text += text;
    else
        runs.push_back({std::string(text), style});
}

} // namespace

std::string ExpandTabs(std::string_view line, int tabSize) {
    // A tabSize below 1 is treated as 1. Tab stops are counted in the text expanded so far. With
    // width 4, the text ab followed by a tab has 2 characters before the tab, so 4 - 2 % 4 = 2
    // blanks are added; a tab at column 4 adds a full 4.
    const std::size_t width = tabSize < 1 ? 1 : static_cast<std::size_t>(tabSize);
    std::string expanded;
    expanded.reserve(line.size());
    for (char c : line) {
        if (c == '\t')
            expanded.append(width - expanded.size() % width, ' ');
        else
            expanded += c;
    }
    return expanded;
}

std::vector<StyledRun> CFormatter::format(std::string_view raw) {
    const std::string line = ExpandTabs(raw, tabSize_);
    std::vector<StyledRun> runs;
    std::size_t i = 0;
    while (i < line.size()) {
        if (inComment_) {
            const std::size_t end = line.find("*/", i);
            const std::size_t stop = end == std::string::npos ? line.size() : end + 2;
            append(runs, std::string_view(line).substr(i, stop - i), RunStyle::Italic);
            inComment_ = end == std::string::npos;
            i = stop;
            continue;
        }
        const char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            inComment_ = true;
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            append(runs, std::string_view(line).substr(i), RunStyle::Italic);
            break;
        }
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. An unclosed literal runs to the end of the line, and std::min keeps j
            // inside the line when a trailing backslash steps past it.
            while (j < line.size() && line[j] != c)
                j += line[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, line.size());
            append(runs, std::string_view(line).substr(i, j - i), RunStyle::Plain);
            i = j;
            continue;
        }
        if (isIdentifierStart(c)) {
            std::size_t j = i + 1;
            while (j < line.size() && isIdentifierChar(line[j]))
                ++j;
            const std::string_view word = std::string_view(line).substr(i, j - i);
            append(runs, word, isBoldWord(word) ? RunStyle::Bold : RunStyle::Plain);
            i = j;
            continue;
        }
        append(runs, std::string_view(line).substr(i, 1),
               c == '{' || c == '}' ? RunStyle::Bold : RunStyle::Plain);
        ++i;
    }
    return runs;
}

} // namespace scrib::print
