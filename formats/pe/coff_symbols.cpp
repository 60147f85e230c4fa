/*
 * Reads a PE image's COFF symbol table and resolves long section names. ReadCoffSymbols first
 * checks that the table, and the string table right after it, lie inside the file. It then decodes
 * each 18-byte record, taking the name either from the string table or from the record's own 8
 * bytes, and skips auxiliary records. SectionFullName parses a "/n" section name as a decimal
 * offset into that same string table.
 */
#include "formats/pe/coff_symbols.h"

#include <algorithm>

namespace formats::pe {

bool ReadCoffSymbols(const Image& image, std::vector<CoffSymbol>& symbols, std::string& error) {
    symbols.clear();
    const FileHeader& header = image.fileHeader();
    if (header.pointerToSymbolTable == 0 || header.numberOfSymbols == 0)
        return true;
    const ByteReader& file = image.file();
    const std::uint64_t tableSize = std::uint64_t{header.numberOfSymbols} * kCoffSymbolSize;
    if (!file.contains(header.pointerToSymbolTable, tableSize)) {
        error = "damaged symbol table: it extends past the end of the file";
        return false;
    }
    const std::uint64_t stringsAt = header.pointerToSymbolTable + tableSize;
    // The string table starts with its own length, which counts the length field.
    std::span<const std::uint8_t> strings;
    // When no length field can be read, strings stays empty, and any symbol with a long name then
    // fails.
    if (const auto length = file.u32(stringsAt)) {
        // The length counts its own 4-byte field, so anything smaller cannot be valid.
        if (*length < 4 || !file.contains(stringsAt, *length)) {
            error = "damaged symbol table: the string table is longer than the file";
            return false;
        }
        strings = *file.slice(stringsAt, *length);
    }
    const ByteReader stringReader(strings);

    for (std::uint32_t index = 0; index < header.numberOfSymbols; ++index) {
        const std::uint64_t at =
            header.pointerToSymbolTable + std::uint64_t{index} * kCoffSymbolSize;
        CoffSymbol symbol;
        symbol.index = index;
        // The unchecked reads in this loop cannot fail, because the whole table was checked above.
        if (*file.u32(at) == 0) {
            const std::uint32_t offset = *file.u32(at + 4);
            // Offsets count from the length field's start, like the string table's own offsets;
            // the read is capped at 4096 bytes.
            const auto name = stringReader.cString(offset, 4096);
            if (!name) {
                error = "damaged symbol table: symbol " + std::to_string(index) +
                        " names a string outside the string table";
                return false;
            }
            symbol.name = *name;
        } else {
            const auto bytes = *file.slice(at, 8);
            symbol.name.assign(bytes.begin(),
                               std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
        }
        symbol.value = *file.u32(at + 8);
        symbol.sectionNumber = static_cast<std::int16_t>(*file.u16(at + 12));
        symbol.type = *file.u16(at + 14);
        symbol.storageClass = *file.u8(at + 16);
        symbol.auxiliaryCount = *file.u8(at + 17);
        symbols.push_back(std::move(symbol));
        // Together with ++index this steps over the auxiliary records, so index stays the record's
        // position in the table.
        index += symbols.back().auxiliaryCount;
    }
    return true;
}

std::string SectionFullName(const Image& image, const SectionHeader& section) {
    if (section.name.size() < 2 || section.name[0] != '/')
        return section.name;
    std::uint32_t offset = 0;
    // Any character other than a digit keeps the name as written; "/4" gives offset 4.
    for (std::size_t i = 1; i < section.name.size(); ++i) {
        const char c = section.name[i];
        if (c < '0' || c > '9')
            return section.name;
        offset = offset * 10 + static_cast<std::uint32_t>(c - '0');
    }
    const FileHeader& header = image.fileHeader();
    const std::uint64_t strings =
        header.pointerToSymbolTable + std::uint64_t{header.numberOfSymbols} * kCoffSymbolSize;
    // Offsets below 4 would land in the string table's length field.
    if (header.pointerToSymbolTable == 0 || offset < 4)
        return section.name;
    const auto length = image.file().u32(strings);
    if (!length || offset >= *length)
        return section.name;
    // Reads at most 256 bytes and falls back to the written name when the read fails.
    return image.file().cString(strings + offset, 256).value_or(section.name);
}

} // namespace formats::pe
