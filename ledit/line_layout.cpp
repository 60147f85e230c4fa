#include "ledit/line_layout.h"

#include <algorithm>

namespace ledit {

int Advances::advanceAt(std::string_view row, std::size_t column, int atX) const {
    const auto byte = static_cast<unsigned char>(row[column]);
    if (byte == '\t')
        return tabWidth - atX % tabWidth;
    return width[byte];
}

int Advances::x(std::string_view row, std::size_t column) const {
    int at = 0;
    const std::size_t end = std::min(column, row.size());
    for (std::size_t i = 0; i < end; ++i)
        at += advanceAt(row, i, at);
    return at;
}

std::size_t Advances::columnAt(std::string_view row, int x) const {
    int at = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int advance = advanceAt(row, i, at);
        if (x < at + advance / 2 + advance % 2)
            return i;
        at += advance;
    }
    return row.size();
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
        at = advances.x(line.substr(rowStart), i - rowStart);
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto advance = [&] {
            return advances.advanceAt(line.substr(rowStart), i - rowStart, at);
        };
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
