// libFuzzer target: PE images that are almost right. The input is a recipe: sections,
// imports, exports, relocations and directories given to the image writer, then a
// few bytes of the written image changed. Every table reader and peinfo's summary
// must read the result or report it, never read outside it.
#include "formats/bytes/byte_reader.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_builder.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_image.h"
#include "formats/pe/pe_imports.h"
#include "formats/pe/pe_relocations.h"
#include "toolchain/peinfo/reports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace pe = formats::pe;

// Reads the recipe in a fixed order (flags, base, sections, imports, exports, relocations, entry
// point, extra directories, then byte changes), so every earlier choice shifts which bytes feed
// the later ones.
std::vector<std::uint8_t> writeImage(formats::ByteReader& in) {
    const std::uint8_t flags = in.readU8();
    // The second recipe byte becomes bits 16 to 23 of the image base, so 0x37 gives 0x10370000;
    // bit 0 of the flags byte is the builder's second argument, the one BuildFixture sets to true
    // for its DLL.
    pe::ImageBuilder builder(0x10000000 | std::uint32_t{in.readU8()} << 16, flags & 1);

    static const char* const kNames[] = {".text", ".data", ".rdata", ".bss"};
    // Indexed by the same kind as kNames, so both arrays must keep the same length and order.
    static constexpr std::uint32_t kKinds[] = {
        pe::kSectionCode | pe::kSectionExecute | pe::kSectionRead,
        pe::kSectionInitializedData | pe::kSectionRead | pe::kSectionWrite,
        pe::kSectionInitializedData | pe::kSectionRead,
        pe::kSectionUninitializedData | pe::kSectionRead | pe::kSectionWrite};
    // One to three sections, of any kind and possibly the same kind more than once.
    for (int count = 1 + in.readU8() % 3; count > 0; --count) {
        const std::uint8_t kind = in.readU8() % 4;
        const std::uint16_t length = in.readU16() % 0x1800;
        // Up to 0x17FF bytes, all of one recipe byte.
        std::vector<std::uint8_t> data(length, in.readU8());
        // The last argument, below 0x2000, is the value BuildFixture uses to give .bss its
        // 0x800-byte extent.
        builder.addSection(kNames[kind], kKinds[kind], std::move(data), in.readU16() % 0x2000);
    }

    // Zero to two DLLs, named from one byte, such as "D42.dll".
    std::vector<pe::ImageBuilder::ImportDll> imports(in.readU8() % 3);
    for (pe::ImageBuilder::ImportDll& dll : imports) {
        dll.name = "D" + std::to_string(in.readU8()) + ".dll";
        for (int count = in.readU8() % 4; count > 0; --count) {
            const std::uint8_t function = in.readU8();
            // The top bit picks an ordinal import named from the low seven bits: 0x85 gives "#5",
            // 0x05 gives "f5".
            dll.functions.push_back(function & 0x80 ? "#" + std::to_string(function & 0x7F)
                                                    : "f" + std::to_string(function));
        }
    }
    // Each table is handed to the builder only when the recipe asks for at least one entry.
    if (!imports.empty())
        builder.addImports(imports);
    std::vector<pe::ImageBuilder::Export> exports(in.readU8() % 4);
    for (pe::ImageBuilder::Export& entry : exports)
        entry = {"e" + std::to_string(in.readU8()), in.readU16()};
    if (!exports.empty())
        builder.addExports("fuzz.dll", exports);
    // Up to five relocation RVAs, each below 0x10000.
    std::vector<std::uint32_t> relocations(in.readU8() % 6);
    for (std::uint32_t& rva : relocations)
        rva = in.readU16();
    if (!relocations.empty())
        builder.addRelocations(relocations);
    builder.setEntryPoint(in.readU16());
    // Directories the writer does not fill, pointed anywhere.
    for (int count = in.readU8() % 3; count > 0; --count) {
        // Any of sixteen directory slots, including ones the builder also fills.
        const auto index = static_cast<pe::DirectoryIndex>(in.readU8() % 16);
        const std::uint32_t rva = in.readU16();
        builder.setDirectory(index, {rva, in.readU16()});
    }

    // The changes come after build, so the parser sees headers the builder never wrote.
    std::vector<std::uint8_t> image = builder.build();
    // Stops early once the recipe runs out.
    for (int count = in.readU8() % 8; count > 0 && !in.failed(); --count) {
        // Mostly the headers and the section table, where the pointers are.
        const std::uint16_t at = in.readU16();
        // With the top bit clear the offset is folded into the first 0x400 bytes (0x1234 gives
        // 0x234); with it set it is used whole (0x9234); the final modulo keeps either inside the
        // image.
        image[(at & 0x8000 ? at : at % 0x400) % image.size()] = in.readU8();
    }
    return image;
}

// Calls every table reader whatever the others return; results and the shared error text are
// discarded, since only reading within bounds matters.
void readEverything(const pe::Image& image) {
    std::string error;
    std::vector<pe::ImportedDll> imports;
    pe::ExportTable exports;
    std::vector<pe::Relocation> relocations;
    std::vector<pe::DebugDirectoryEntry> debug;
    std::optional<pe::TlsDirectory> tls;
    std::vector<pe::CoffSymbol> symbols;
    pe::ReadImports(image, imports, error);
    pe::ReadExports(image, exports, error);
    pe::ReadRelocations(image, relocations, error);
    // Debug data is read only for entries of a debug directory that was itself read.
    if (pe::ReadDebugDirectory(image, debug, error)) {
        for (const pe::DebugDirectoryEntry& entry : debug)
            pe::DebugData(image, entry);
    }
    pe::ReadTlsDirectory(image, tls, error);
    pe::ReadCoffSymbols(image, symbols, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formats::ByteReader recipe({data, size});
    std::vector<std::uint8_t> bytes = writeImage(recipe);
    // The summary is made before parse, because the bytes are moved into parse next.
    toolchain::peinfo::MakeReport(toolchain::peinfo::Report::Summary, bytes, "fuzz.exe");
    std::string error;
    if (const auto image = pe::Image::parse(std::move(bytes), error))
        readEverything(*image);
    return 0;
}
