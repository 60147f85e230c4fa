// What the cross binutils say about an image, read from their text output: the
// symbols of nm, the decoded DWARF line table and the DWARF entries of objdump.
// The CodeView the linker writes is checked against these readings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace toolchain_testing {

struct NmSymbol {
    std::uint32_t address = 0;
    char kind = 0; // T/t code, D/d/B/b data
    std::string name;
};
std::vector<NmSymbol> ReadNm(const std::filesystem::path& image);

struct DecodedLine {
    std::string file; // as objdump shows it: the base name
    std::uint32_t line = 0;
    std::uint32_t address = 0;
    bool statement = false;
    bool sequenceEnd = false;
};
// The rows of the units whose heading names `unit` (a source file).
std::vector<DecodedLine> ReadDecodedLines(const std::filesystem::path& image,
                                          const std::string& unit);

struct Instruction {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
    std::string text; // "call   408140 <___set_app_type>"
};
// objdump's disassembly of the code between two addresses.
std::vector<Instruction> ReadDisassembly(const std::filesystem::path& image, std::uint32_t start,
                                         std::uint32_t stop);

struct DwarfEntry {
    int depth = 0;
    std::string tag;                               // "DW_TAG_subprogram"
    std::map<std::string, std::string> attributes; // "DW_AT_name" -> "main"
    std::optional<std::string> attribute(const std::string& name) const;
};
std::vector<DwarfEntry> ReadDwarfEntries(const std::filesystem::path& image);

// "DW_OP_fbreg: -12" gives -12 with `op` "DW_OP_fbreg".
std::optional<long> LocationOperand(const DwarfEntry& entry, const std::string& op);
// "DW_OP_reg3 (ebx)" gives 3.
std::optional<int> RegisterOperand(const DwarfEntry& entry);

} // namespace toolchain_testing
