/*
 * Computes where each byte of a row sits in pixels and where a line wraps. Tabs advance to the
 * next multiple of tabWidth, counted from the row's start. When every other byte has the same
 * width, x and firstColumnPast count whole runs between tabs instead of walking bytes. WrapRows
 * measures each row afresh from its start column.
 */
#include "ledit/line_layout.h"

#include <algorithm>

namespace ledit {

// Starts from byte 0's width and drops to 0 at the first other byte, the tab excepted, whose width
// differs.
void Advances::findUniformWidth() {
    uniform = width[0];
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\t' && width[byte] != uniform)
            uniform = 0;
}

// With uniform 8 and tabWidth 32, the end of "ab\tc" is at 16 after "ab", 32 after the tab and 40
// after "c".
int Advances::x(std::string_view row, std::size_t column) const {
    const std::size_t end = std::min(column, row.size());
    int at = 0;
    if (uniform) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = row.substr(0, end).find('\t', from);
            if (tab == std::string_view::npos)
                return at + static_cast<int>(end - from) * uniform;
            at += static_cast<int>(tab - from) * uniform;
            at += tabWidth - at % tabWidth;
            from = tab + 1;
        }
    }
    for (std::size_t i = 0; i < end; ++i)
        at += advanceAt(row, i, at);
    return at;
}

std::size_t Advances::firstColumnPast(std::string_view row, int x, int& left) const {
    int at = 0;
    std::size_t i = 0;
    if (uniform) {
        // Whole runs between tabs at once.
        for (;;) {
            const std::size_t tab = row.find('\t', i);
            const std::size_t runEnd = tab == std::string_view::npos ? row.size() : tab;
            const int runRight = at + static_cast<int>(runEnd - i) * uniform;
            if (runRight > x) {
                // A negative `x` counts as 0. With uniform 8 and x 20 in a run starting at 0, skip
                // is 2 and left is 16: the byte covering 16 to 24.
                const std::size_t skip = static_cast<std::size_t>(std::max(0, x - at) / uniform);
                left = at + static_cast<int>(skip) * uniform;
                return i + skip;
            }
            at = runRight;
            i = runEnd;
            if (tab == std::string_view::npos)
                break;
            const int advance = tabWidth - at % tabWidth;
            if (at + advance > x)
                break;
            at += advance;
            ++i;
        }
        left = at;
        return i;
    }
    for (; i < row.size(); ++i) {
        const int advance = advanceAt(row, i, at);
        if (at + advance > x)
            break;
        at += advance;
    }
    left = at;
    return i;
}

std::size_t Advances::columnAt(std::string_view row, int x) const {
    int at = 0;
    std::size_t i = firstColumnPast(row, x, at);
    if (i < row.size()) {
        const int advance = advanceAt(row, i, at);
        // Rounds to the nearer edge: for a byte 7 wide at 16, the answer moves past it from x 20
        // on, its left edge plus half the advance rounded up.
        if (x >= at + advance / 2 + advance % 2)
            ++i;
    }
    return i;
}

std::vector<std::size_t> WrapRows(std::string_view line, int width, const Advances& advances) {
    std::vector<std::size_t> starts{0};
    width = std::max(width, 1);
    std::size_t rowStart = 0;
    std::size_t afterBlank = 0; // the column after the row's last blank, 0 for none
    int at = 0;
    auto breakAt = [&](std::size_t column, std::size_t i) {
        rowStart = column;
        starts.push_back(rowStart);
        afterBlank = 0;
        // The carried-over bytes are measured again from the new row start, since tab advances
        // depend on it.
        at = advances.x(line.substr(rowStart), i - rowStart);
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto advance = [&] {
            return advances.advanceAt(line.substr(rowStart), i - rowStart, at);
        };
        // The `i > rowStart` test keeps at least one byte per row, so a byte wider than the window
        // still moves the wrap on.
        if (at + advance() > width && i > rowStart) {
            breakAt(afterBlank > rowStart ? afterBlank : i, i);
            // A word carried over that still does not fit is cut where the row is full.
            if (at + advance() > width && i > rowStart)
                breakAt(i, i);
        }
        at += advance();
        if (line[i] == ' ' || line[i] == '\t')
            afterBlank = i + 1;
    }
    return starts;
}

} // namespace ledit
