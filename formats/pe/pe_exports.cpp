/*
 * Reads the export directory of an Image into an ExportTable. The function address table, the
 * forwarder text for each function and the name list are each fetched by RVA and checked before
 * use. findName and findOrdinal then map a name or an ordinal to an index into functionRvas.
 */
#include "formats/pe/pe_exports.h"

namespace formats::pe {

namespace {

// Caps both counts so the tables stay small and count * 4 cannot overflow 32 bits.
constexpr std::uint32_t kMaxExports = 0x10000;

} // namespace

std::optional<std::uint32_t> ExportTable::findName(const std::string& name) const {
    // A linear scan that returns the first entry with an equal name.
    for (const Name& entry : names) {
        if (entry.name == name)
            return entry.index;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ExportTable::findOrdinal(std::uint32_t ordinal) const {
    // Checks before subtracting so a small ordinal cannot wrap. With base 1 and 3 functions,
    // ordinal 3 gives index 2, while ordinal 0 or 4 gives nullopt.
    if (ordinal < ordinalBase || ordinal - ordinalBase >= functionRvas.size())
        return std::nullopt;
    return ordinal - ordinalBase;
}

bool ReadExports(const Image& image, ExportTable& table, std::string& error) {
    table = {};
    const DataDirectory directory = image.directory(DirectoryIndex::Export);
    if (directory.virtualAddress == 0)
        return true;
    const auto bytes = image.rvaBytes(directory.virtualAddress, kExportDirectorySize);
    if (!bytes) {
        error = "damaged export directory: it lies outside the file";
        return false;
    }
    const ByteReader header(*bytes);
    const std::uint32_t nameRva = *header.u32(12);
    table.ordinalBase = *header.u32(16);
    const std::uint32_t functionCount = *header.u32(20);
    const std::uint32_t nameCount = *header.u32(24);
    const std::uint32_t functionsRva = *header.u32(28);
    const std::uint32_t namesRva = *header.u32(32);
    const std::uint32_t ordinalsRva = *header.u32(36);
    if (functionCount > kMaxExports || nameCount > kMaxExports) {
        error = "damaged export directory: implausible number of exports";
        return false;
    }
    // An unreadable DLL name leaves dllName empty instead of failing.
    if (const auto name = image.rvaString(nameRva, 255))
        table.dllName = *name;

    const auto functions = image.rvaBytes(functionsRva, functionCount * 4);
    if (!functions) {
        error = "damaged export directory: the function table is cut off";
        return false;
    }
    const ByteReader functionReader(*functions);
    // Computed in 64 bits so an RVA plus a size near 4 GB does not wrap.
    const std::uint64_t directoryEnd = std::uint64_t{directory.virtualAddress} + directory.size;
    for (std::uint32_t i = 0; i < functionCount; ++i) {
        const std::uint32_t rva = *functionReader.u32(i * 4);
        // forwarders gets exactly one entry per function, so both vectors share indices.
        table.functionRvas.push_back(rva);
        // An address inside the export directory names another DLL's function.
        if (rva >= directory.virtualAddress && rva < directoryEnd)
            table.forwarders.push_back(image.rvaString(rva, 255).value_or(std::string()));
        else
            table.forwarders.emplace_back();
    }

    const auto names = image.rvaBytes(namesRva, nameCount * 4);
    const auto ordinals = image.rvaBytes(ordinalsRva, nameCount * 2);
    // With no names the name tables are not needed, so missing ones are accepted.
    if (nameCount != 0 && (!names || !ordinals)) {
        error = "damaged export directory: the name table is cut off";
        return false;
    }
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        const std::uint32_t rva = *ByteReader(*names).u32(i * 4);
        const std::uint16_t index = *ByteReader(*ordinals).u16(i * 2);
        const auto name = image.rvaString(rva, 255);
        // Each name's ordinal-table value must index an existing function.
        if (!name || index >= functionCount) {
            error = "damaged export directory: export name " + std::to_string(i) +
                    " is unreadable or has no function";
            return false;
        }
        table.names.push_back({*name, index});
    }
    return true;
}

} // namespace formats::pe
