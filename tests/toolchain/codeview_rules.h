// An independent reading of an image's debug information by the rules the
// debugger's reader follows (debug directory lookup in ".debug" or ".rdata",
// module numbering from the sstSrcModule indices, symbol records and locals,
// line blocks, the 1024-bucket name hash), written from the format's layout and
// sharing no code with the linker's writer nor the CodeView reader library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain_testing::rules {

std::uint32_t SymbolHash(std::string_view name);

struct Local {
    std::string name;
    std::int32_t offsetOrRegister = 0;
    std::uint16_t type = 0;
    std::uint16_t flags = 0; // 2: a register variable
};

struct Function {
    std::string name;
    std::uint16_t kind = 0;
    std::uint32_t start = 0, debugStart = 0, debugEnd = 0, end = 0;
    std::vector<Local> locals;
};

struct SymbolEntry {
    std::string name;
    std::uint16_t kind = 0, type = 0;
    std::uint32_t address = 0;
    std::string constantText;
    int function = -1; // index into the module's functions
    int module = 0;
};

class SymbolTable {
public:
    void enter(SymbolEntry entry);
    const SymbolEntry* find(std::string_view name) const;
    const std::vector<SymbolEntry>& bucket(std::uint32_t index) const { return buckets_[index]; }

private:
    std::array<std::vector<SymbolEntry>, 1024> buckets_;
};

struct LineBlock {
    std::uint32_t start = 0, end = 0;
    std::vector<std::uint32_t> addresses;
    std::vector<std::uint16_t> lines;
};

struct SourceFile {
    std::string name;
    std::vector<LineBlock> blocks;
};

struct Module {
    std::uint32_t codeStart = 0, codeEnd = 0;
    std::string name;
    std::vector<Function> functions;
    std::vector<SourceFile> files;
    SymbolTable localData, constants;
};

struct DebugImage {
    std::uint32_t loadBase = 0, baseOfCode = 0;
    std::uint32_t debugEntries = 0;
    bool hasCodeView = false;
    std::vector<Module> modules; // modules[0] is never used
    SymbolTable global;

    const SymbolEntry* findSymbol(std::string_view name, int currentModule) const;
    int moduleFromAddress(std::uint32_t address) const;
    const Function* functionFromAddress(int module, std::uint32_t address) const;
    // Exact matches only, as the reader's first rule; 0 when none.
    std::uint16_t lineFromAddress(std::uint32_t address) const;
    std::optional<std::pair<std::uint16_t, std::uint32_t>> addressFromLine(int module,
                                                                           int line) const;
};

// Reads by the rules; throws std::runtime_error when the image is malformed.
DebugImage ReadDebugImage(const std::vector<std::uint8_t>& file, std::uint32_t loadBase);

} // namespace toolchain_testing::rules
