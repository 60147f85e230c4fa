// Line numbers per source file, as sstSrcModule keeps them: for each file one
// block of (code offset, line) pairs in address order. Offsets count from the
// image's BaseOfCode.
#pragma once

#include "toolchain/codeview/dwarf_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolchain::cv {

struct LinePair {
    std::uint32_t offset = 0;
    std::uint16_t line = 0;
};

struct FileLines {
    std::string name;
    std::vector<LinePair> pairs;
    std::uint32_t start = 0, end = 0; // the code the pairs cover
};

// Rows become pairs where a statement's line begins: rows at one address keep
// the last, rows that repeat the line before them are dropped, line 0 (code of
// no line) only ends the line before. Rows outside [codeBegin, codeEnd) are
// left out (code of other modules, of discarded functions).
std::vector<FileLines> BuildFileLines(const dwarf::LineTable& table, std::uint64_t codeBase,
                                      std::uint64_t codeBegin, std::uint64_t codeEnd);

// The sstSrcModule subsection for a module whose code, in section `segment`,
// covers [start, end); ends are one past the last byte.
std::vector<std::uint8_t> SourceModuleSubsection(const std::vector<FileLines>& files,
                                                 std::uint16_t segment, std::uint32_t start,
                                                 std::uint32_t end);

} // namespace toolchain::cv
