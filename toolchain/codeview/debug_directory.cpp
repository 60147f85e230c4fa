/*
 * Adds CodeView data to a linked PE file that is already on disk. The image is loaded, and the
 * reserved debug directory entry is found through its COFF symbol. A new copy of the file is then
 * built with the CodeView bytes placed at the old start of the symbol table, or at the end of the
 * file. The entry and the Debug data directory are patched in that copy, and the copy replaces the
 * file in one write. Every check runs before any write, so a false return before
 * WriteFileReplacing leaves the file as it was.
 */
#include "toolchain/codeview/debug_directory.h"

#include "base/replacing_file_writer.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_image.h"

#include <cerrno>
#include <cstring>

namespace toolchain::cv {

namespace pe = formats::pe;

namespace {

// Stores the value little-endian. The caller must keep at + 4 within the vector, because the
// indexing is unchecked.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

bool AttachCodeView(const std::string& imagePath, const std::vector<std::uint8_t>& codeView,
                    std::string& error) {
    const std::unique_ptr<pe::Image> image = pe::Image::load(imagePath, error);
    if (!image)
        return false;
    std::vector<pe::CoffSymbol> symbols;
    if (!pe::ReadCoffSymbols(*image, symbols, error))
        return false;
    const pe::CoffSymbol* slot = nullptr;
    // If the symbol appears more than once, the last match wins.
    for (const pe::CoffSymbol& symbol : symbols) {
        if (symbol.name == kDebugDirectorySymbol)
            slot = &symbol;
    }
    // COFF section numbers are one-based. Zero and negative values mark undefined, absolute or
    // debug symbols, which have no section to locate the entry in.
    if (!slot || slot->sectionNumber < 1 ||
        static_cast<std::size_t>(slot->sectionNumber) > image->sections().size()) {
        error = std::string("the image has no ") + kDebugDirectorySymbol +
                " (the compiler root's lib/moxcvdir.obj was not linked)";
        return false;
    }
    // The symbol's value is its offset inside its section. For example, a section at RVA 0x3000
    // and a value of 0x1A0 give RVA 0x31A0.
    const std::uint32_t rva =
        image->sections()[slot->sectionNumber - 1].virtualAddress + slot->value;
    const auto entryBytes = image->rvaBytes(rva, pe::kDebugDirectoryEntrySize);
    const std::optional<std::uint32_t> entryOffset = image->rvaToFileOffset(rva);
    // The Debug data directory is entry 6 of the PE data directory array, so the header must
    // declare more than six entries for the patch below to land inside it.
    if (!entryBytes || !entryOffset || image->optionalHeader().numberOfRvaAndSizes <= 6) {
        error = "the reserved debug directory entry is not in the file";
        return false;
    }

    // The data goes where the COFF symbol table starts, which moves up behind it:
    // the symbol and string tables stay the last thing in the file, as linkers
    // leave them.
    const std::span<const std::uint8_t> original = image->fileBytes();
    std::uint32_t insertAt = static_cast<std::uint32_t>(original.size());
    const std::uint32_t symbolTable = image->fileHeader().pointerToSymbolTable;
    // The tables count as last only if every section's raw data ends at or before them. Otherwise
    // the data is appended at the end of the file and the symbol table pointer is left alone.
    bool symbolsLast = symbolTable != 0 && symbolTable < original.size();
    for (const pe::SectionHeader& section : image->sections())
        symbolsLast =
            symbolsLast && section.pointerToRawData + section.sizeOfRawData <= symbolTable;
    if (symbolsLast)
        insertAt = symbolTable;
    std::vector<std::uint8_t> bytes(original.begin(), original.begin() + insertAt);
    while (bytes.size() % 4)
        bytes.push_back(0);
    // Taken after padding, so the debug entry records a 4-byte-aligned file offset for the data.
    const auto dataOffset = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), codeView.begin(), codeView.end());
    while (bytes.size() % 4)
        bytes.push_back(0);
    if (symbolsLast)
        put32(bytes, image->peHeaderOffset() + 4 + 8, static_cast<std::uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), original.begin() + insertAt, original.end());

    // The entry lies in section raw data, and all of that ends at or before insertAt, so its file
    // offset is the same in the new bytes.
    const std::size_t entry = *entryOffset;
    put32(bytes, entry + 0, 0);                                 // characteristics
    put32(bytes, entry + 4, image->fileHeader().timeDateStamp); // time stamp
    put32(bytes, entry + 8, 0);                                 // version
    put32(bytes, entry + 12, pe::kDebugTypeCodeView);           // type
    put32(bytes, entry + 16, static_cast<std::uint32_t>(codeView.size()));
    put32(bytes, entry + 20, 0); // not mapped: read from the file
    put32(bytes, entry + 24, dataOffset);
    // The data directories follow the optional header fields, each 8 bytes (RVA then size), so the
    // Debug slot is at 8 times its index.
    const std::size_t debugDirectory = image->peHeaderOffset() + 4 + pe::kFileHeaderSize +
                                       pe::kOptionalHeaderStandardSize +
                                       8 * static_cast<std::size_t>(pe::DirectoryIndex::Debug);
    // The directory covers just the one reserved entry at its RVA.
    put32(bytes, debugDirectory, rva);
    put32(bytes, debugDirectory + 4, pe::kDebugDirectoryEntrySize);

    if (!scrib::WriteFileReplacing(imagePath,
                                   {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        error = "cannot replace " + imagePath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace toolchain::cv
