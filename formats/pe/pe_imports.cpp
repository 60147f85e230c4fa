/*
 * Reads the import directory into one ImportedDll per descriptor, walking descriptors from the
 * directory's RVA until one has both its name and first-thunk RVAs at zero. For each DLL it walks
 * a thunk list (the lookup table, or the address table when there is none) until a zero thunk.
 * Each thunk becomes an ordinal import or a hint-and-name import. Any unreadable descriptor, name
 * or thunk aborts with an error text, and `dlls` then holds only the DLLs finished so far.
 */
#include "formats/pe/pe_imports.h"

namespace formats::pe {

namespace {

// The length limit passed to rvaString for both DLL and function names.
constexpr std::uint32_t kMaxNameLength = 255;

} // namespace

bool ReadImports(const Image& image, std::vector<ImportedDll>& dlls, std::string& error) {
    dlls.clear();
    const DataDirectory directory = image.directory(DirectoryIndex::Import);
    // Only the RVA decides absence; the directory size is never read, so the descriptor walk
    // relies on the zero terminator alone.
    if (directory.virtualAddress == 0)
        return true;
    // Every step below reads within one section, so the walks end with the section.
    for (std::uint32_t index = 0;; ++index) {
        const std::uint32_t at = directory.virtualAddress + index * kImportDescriptorSize;
        const auto bytes = image.rvaBytes(at, kImportDescriptorSize);
        if (!bytes) {
            error = "damaged import directory: descriptor " + std::to_string(index) +
                    " lies outside the file";
            return false;
        }
        const ByteReader descriptor(*bytes);
        // The lookup table RVA is at offset 0, the name RVA at 12 and the first thunk RVA at 16;
        // the bytes in between are not used.
        const std::uint32_t lookupRva = *descriptor.u32(0);
        const std::uint32_t nameRva = *descriptor.u32(12);
        const std::uint32_t firstThunkRva = *descriptor.u32(16);
        // A descriptor with only a lookup RVA set still counts as a DLL and fails on its name.
        if (nameRva == 0 && firstThunkRva == 0)
            break;

        ImportedDll dll;
        dll.firstThunkRva = firstThunkRva;
        const auto name = image.rvaString(nameRva, kMaxNameLength);
        if (!name || name->empty()) {
            error = "damaged import directory: the name of DLL " + std::to_string(index) +
                    " cannot be read";
            return false;
        }
        dll.name = *name;

        // The lookup table keeps the names after binding; without one the address table
        // still holds them in the file.
        const std::uint32_t thunks = lookupRva ? lookupRva : firstThunkRva;
        for (std::uint32_t slot = 0;; ++slot) {
            // Thunks are 32-bit, so slot 3 is read at thunks + 12; only a zero thunk or a failed
            // read ends this walk.
            const auto thunk = image.rvaU32(thunks + slot * 4);
            if (!thunk) {
                error = "damaged import directory: the import list of " + dll.name + " is cut off";
                return false;
            }
            if (*thunk == 0)
                break;
            ImportedFunction function;
            // The slot always comes from the address table even when names come from the lookup
            // table: slot 2 is firstThunkRva + 8.
            function.iatRva = firstThunkRva + slot * 4;
            if (*thunk & kImportByOrdinalFlag) {
                function.byOrdinal = true;
                // Only the low 16 bits hold the ordinal; the flag and any other high bits are
                // dropped.
                function.ordinal = static_cast<std::uint16_t>(*thunk & 0xFFFF);
            } else {
                // A name thunk is the RVA of a 16-bit hint followed directly by the NUL-terminated
                // name at +2.
                const auto hint = image.rvaU16(*thunk);
                const auto functionName = image.rvaString(*thunk + 2, kMaxNameLength);
                if (!hint || !functionName) {
                    error = "damaged import directory: import " + std::to_string(slot) + " of " +
                            dll.name + " has no readable name";
                    return false;
                }
                function.hint = *hint;
                function.name = *functionName;
            }
            dll.functions.push_back(std::move(function));
        }
        dlls.push_back(std::move(dll));
    }
    return true;
}

} // namespace formats::pe
