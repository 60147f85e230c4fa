// The DWARF line-number program of one unit (versions 2 to 5), run into rows.
#pragma once

#include "toolchain/codeview/dwarf_info.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::dwarf {

struct LineRow {
    std::uint64_t address = 0;
    std::uint32_t file = 0; // index into LineTable::files
    std::uint32_t line = 0;
    bool isStatement = false;
    bool endSequence = false; // the address is one past the sequence's last byte
};

struct LineTable {
    std::vector<std::string> files; // full paths, at the indices the rows use
    std::vector<LineRow> rows;      // in program order
};

// Runs the program at `offset` of .debug_line. Relative file names are made full
// with the unit's compilation directory. False, with `error`, when it is damaged.
bool ReadLineTable(const Sections& sections, std::uint64_t offset, std::string_view compDir,
                   LineTable& table, std::string& error);

} // namespace toolchain::dwarf
