// Writing CodeView 4 information: the subsections in the order they are added,
// each aligned to 4 bytes, behind the "NB09" signature and followed by the
// directory that names them, as CodeViewInfo::parse (cv_reader.h) reads it. The
// records themselves come from cv_record_writer.h, cv_symbol_stream.h and
// cv_type_table_builder.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace formats::cv {

class CodeViewWriter {
public:
    CodeViewWriter();

    // `module` is the module's index from 1, or kNoModule for image-wide subsections.
    void add(std::uint16_t type, std::uint16_t module, std::span<const std::uint8_t> data);
    // The bytes with the directory; the writer is spent afterwards.
    std::vector<std::uint8_t> finish();

private:
    struct Entry {
        std::uint16_t type, module;
        std::uint32_t offset, size;
    };
    std::vector<std::uint8_t> bytes_;
    std::vector<Entry> directory_;
};

// sstModule of a module with one code segment; names past 255 bytes are cut.
std::vector<std::uint8_t> ModuleSubsection(std::uint16_t segment, std::uint32_t start,
                                           std::uint32_t size, std::string_view name);
// sstGlobalSym or sstStaticSym: the symbol records behind a hash header that
// offers no hashes.
std::vector<std::uint8_t> SymbolSubsection(std::span<const std::uint8_t> symbols);

} // namespace formats::cv
