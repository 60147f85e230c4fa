// Where the bytes of a line go across the window: the advance of every byte
// value, tab stops every `tabWidth` pixels from the start of a row, and the
// rows a line breaks into when words wrap. Plain arithmetic over the bytes of
// one row, so it costs the row's length.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace ledit {

struct Advances {
    std::array<int, 256> width{};
    int tabWidth = 32;
    // The advance every byte but the tab has in a fixed-pitch font, else 0:
    // then x is column arithmetic between tabs.
    int uniform = 0;

    // Sets `uniform` from the widths.
    void findUniformWidth();

    // The pixel offset of the byte at `column` of `row` (or of the row's end).
    int x(std::string_view row, std::size_t column) const;
    // The column whose left edge is nearest to `x`.
    std::size_t columnAt(std::string_view row, int x) const;
    // The advance of the byte at `column`, a tab included.
    int advanceAt(std::string_view row, std::size_t column, int atX) const {
        const auto byte = static_cast<unsigned char>(row[column]);
        return byte == '\t' ? tabWidth - atX % tabWidth : width[byte];
    }
    // The first column whose right edge lies beyond `x`, with its left edge in
    // `left` (the row's end when none does).
    std::size_t firstColumnPast(std::string_view row, int x, int& left) const;
};

// The columns at which the rows of a line start, the first always 0. A row
// breaks after its last blank that fits, or where it is full when it has none.
std::vector<std::size_t> WrapRows(std::string_view line, int width, const Advances& advances);

} // namespace ledit
