/*
 * Decodes the debug and TLS directories of a parsed Image. Each reader finds its directory through
 * the data directory entry, fetches the bytes with Image::rvaBytes and decodes fixed offsets into
 * the plain records of pe_format.h. DebugData fetches an entry's payload by file offset instead.
 */
#include "formats/pe/pe_directories.h"

namespace formats::pe {

bool ReadDebugDirectory(const Image& image, std::vector<DebugDirectoryEntry>& entries,
                        std::string& error) {
    entries.clear();
    const DataDirectory directory = image.directory(DirectoryIndex::Debug);
    if (directory.virtualAddress == 0)
        return true;
    // Trailing bytes that do not fill a whole entry are ignored: a size of 60 gives 2 entries.
    const std::uint32_t count = directory.size / kDebugDirectoryEntrySize;
    const auto bytes = image.rvaBytes(directory.virtualAddress, count * kDebugDirectoryEntrySize);
    if (!bytes) {
        error = "damaged debug directory: it lies outside the file";
        return false;
    }
    // The span holds exactly count entries, so every offset read below lies inside it.
    const ByteReader in(*bytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = i * kDebugDirectoryEntrySize;
        DebugDirectoryEntry entry;
        entry.characteristics = *in.u32(at);
        entry.timeDateStamp = *in.u32(at + 4);
        entry.majorVersion = *in.u16(at + 8);
        entry.minorVersion = *in.u16(at + 10);
        entry.type = *in.u32(at + 12);
        entry.sizeOfData = *in.u32(at + 16);
        entry.addressOfRawData = *in.u32(at + 20);
        entry.pointerToRawData = *in.u32(at + 24);
        entries.push_back(entry);
    }
    return true;
}

std::optional<std::span<const std::uint8_t>> DebugData(const Image& image,
                                                       const DebugDirectoryEntry& entry) {
    // This uses the file offset rather than addressOfRawData, so data kept outside every section
    // is still found.
    return image.file().slice(entry.pointerToRawData, entry.sizeOfData);
}

bool ReadTlsDirectory(const Image& image, std::optional<TlsDirectory>& tls, std::string& error) {
    tls.reset();
    const DataDirectory directory = image.directory(DirectoryIndex::Tls);
    if (directory.virtualAddress == 0)
        return true;
    // Exactly 24 bytes are read, whatever size the directory entry states.
    const auto bytes = image.rvaBytes(directory.virtualAddress, kTlsDirectorySize);
    if (!bytes) {
        error = "damaged TLS directory: it lies outside the file";
        return false;
    }
    const ByteReader in(*bytes);
    TlsDirectory value;
    value.startAddressOfRawData = *in.u32(0);
    value.endAddressOfRawData = *in.u32(4);
    value.addressOfIndex = *in.u32(8);
    value.addressOfCallBacks = *in.u32(12);
    value.sizeOfZeroFill = *in.u32(16);
    value.characteristics = *in.u32(20);
    // An equal start and end is accepted as a template with no bytes.
    if (value.endAddressOfRawData < value.startAddressOfRawData) {
        error = "damaged TLS directory: its data ends before it starts";
        return false;
    }
    tls = value;
    return true;
}

} // namespace formats::pe
