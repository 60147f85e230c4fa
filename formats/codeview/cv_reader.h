// Reading CodeView 4 information from its bytes: the subsection directory, the
// modules, symbol blocks, line numbers and the global type table. Every read is
// bounds-checked; damaged data gives an error text, never a crash. The debugger's
// tables and the peinfo report are built on this.
#pragma once

#include "formats/codeview/cv_symbols.h"
#include "formats/codeview/cv_types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace formats::cv {

struct DirectoryEntry {
    std::uint16_t type = 0;
    std::uint16_t module = 0;
    std::uint32_t offset = 0; // from the start of the CodeView data
    std::uint32_t size = 0;
};

struct ModuleSegment {
    std::uint16_t segment = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct Module {
    std::uint16_t index = 0;
    std::uint16_t style = 0;
    std::vector<ModuleSegment> segments;
    std::string name;
};

struct LineBlock {
    std::uint16_t segment = 0;
    std::uint32_t start = 0, end = 0;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint16_t> lines;
};

struct SourceFile {
    std::string name;
    std::vector<LineBlock> blocks;
};

struct SourceModule {
    std::uint16_t module = 0;
    std::vector<std::uint32_t> starts, ends; // per segment
    std::vector<std::uint16_t> segments;
    std::vector<SourceFile> files;
};

class CodeViewInfo {
public:
    // Parses the directory and the subsections it names. Null, with `error`, when
    // the signature or the directory is damaged; a damaged subsection is an error
    // too, naming it.
    static std::unique_ptr<CodeViewInfo> parse(std::span<const std::uint8_t> data,
                                               std::string& error);

    std::string signature() const { return signature_; }
    const std::vector<DirectoryEntry>& directory() const { return directory_; }
    const std::vector<Module>& modules() const { return modules_; }
    // The symbol block of a module (sstAlignSym), empty when it has none.
    const SymbolBlock& moduleSymbols(std::uint16_t module) const;
    const std::vector<SourceModule>& sourceModules() const { return sourceModules_; }
    const SymbolBlock& globalSymbols() const { return globalSymbols_; }
    const SymbolBlock& staticSymbols() const { return staticSymbols_; }
    const TypeTable& types() const { return types_; }

private:
    CodeViewInfo() = default;
    bool parseSubsection(const DirectoryEntry& entry, std::span<const std::uint8_t> bytes,
                         std::string& error);

    std::string signature_;
    std::vector<DirectoryEntry> directory_;
    std::vector<Module> modules_;
    std::vector<std::pair<std::uint16_t, SymbolBlock>> moduleSymbols_;
    std::vector<SourceModule> sourceModules_;
    SymbolBlock globalSymbols_, staticSymbols_;
    TypeTable types_;
};

// The sstSrcModule subsection alone (exposed for the fuzz target and tests).
bool ParseSourceModule(std::span<const std::uint8_t> bytes, SourceModule& module,
                       std::string& error);

} // namespace formats::cv
