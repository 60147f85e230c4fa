/*
 * Formats a byte span as memory-window rows, each labelled with the base address plus the row's
 * offset; a short last row is padded so its character column lines up with full rows.
 */
#include "debugger/eval/memory_rows.h"

#include "base/format.h"

#include <cassert>

namespace scrib::dbg {

std::vector<std::string> MemoryRows(std::uint32_t address, std::span<const std::uint8_t> bytes,
                                    std::size_t bytesPerRow) {
    assert(bytesPerRow > 0);
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < bytes.size(); start += bytesPerRow) {
        const auto row = bytes.subspan(start, std::min(bytesPerRow, bytes.size() - start));
        std::string text = Format(" %6X ", address + static_cast<std::uint32_t>(start));
        for (const std::uint8_t byte : row)
            text += Format("%02x ", byte);
        // With 20 bytes at 16 per row, the second row holds 4 bytes and gets 3 * 12 = 36 spaces in
        // place of the missing hex cells.
        text.append(3 * (bytesPerRow - row.size()), ' ');
        for (const std::uint8_t byte : row)
            text += byte >= 32 && byte < 127 ? static_cast<char>(byte) : '.';
        rows.push_back(text);
    }
    return rows;
}

} // namespace scrib::dbg
