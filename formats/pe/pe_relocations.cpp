/*
 * ReadRelocations flattens the base relocation directory into a list: each block starts with an
 * 8-byte header (page RVA, block size), followed by 16-bit entries whose top 4 bits give the type
 * and whose low 12 bits give the offset in the page. Padding entries are dropped, and a HIGHADJ
 * entry takes the following entry as its parameter. ApplyRelocations then patches a mapped copy of
 * the image with that list, adding `delta` at each entry's RVA.
 */
#include "formats/pe/pe_relocations.h"

#include <cstring>

namespace formats::pe {

bool ReadRelocations(const Image& image, std::vector<Relocation>& relocations, std::string& error) {
    relocations.clear();
    const DataDirectory directory = image.directory(DirectoryIndex::BaseRelocation);
    // Either a zero RVA or a zero size means there are no relocations.
    if (directory.virtualAddress == 0 || directory.size == 0)
        return true;
    // The whole directory must lie in one piece of the file, so each block is read from this
    // single span.
    const auto bytes = image.rvaBytes(directory.virtualAddress, directory.size);
    if (!bytes) {
        error = "damaged relocation directory: it lies outside the file";
        return false;
    }
    const ByteReader in(*bytes);
    std::uint32_t at = 0;
    // Fewer than 8 bytes left at the end are ignored rather than treated as damage.
    while (at + 8 <= in.size()) {
        const std::uint32_t pageRva = *in.u32(at);
        const std::uint32_t blockSize = *in.u32(at + 4);
        // A size under 8 would stop `at` from advancing and underflow the entry count; contains()
        // keeps the block inside the directory.
        if (blockSize < 8 || !in.contains(at, blockSize)) {
            error = "damaged relocation directory: block at page " + std::to_string(pageRva) +
                    " has an impossible size";
            return false;
        }
        // An odd leftover byte is dropped: a block size of 13 gives 2 entries.
        const std::uint32_t count = (blockSize - 8) / 2;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint16_t entry = *in.u16(at + 8 + i * 2);
            Relocation relocation;
            relocation.type = entry >> 12;
            // With page 0x1000, entry 0x3A24 gives type 3 and RVA 0x1A24.
            relocation.rva = pageRva + (entry & 0x0FFF);
            // Absolute entries are skipped and never listed.
            if (relocation.type == kRelocAbsolute)
                continue;
            if (relocation.type == kRelocHighAdj) {
                // The low half sits in the next entry and is consumed with it, so it never becomes
                // a relocation of its own.
                if (++i >= count) {
                    error = "damaged relocation directory: HIGHADJ without its low half";
                    return false;
                }
                relocation.parameter = *in.u16(at + 8 + i * 2);
            }
            relocations.push_back(relocation);
        }
        at += blockSize;
    }
    return true;
}

bool ApplyRelocations(std::span<std::uint8_t> mapped, const std::vector<Relocation>& relocations,
                      std::uint32_t delta, std::string& error) {
    for (const Relocation& relocation : relocations) {
        // Types other than HIGHLOW are checked at width 2, including unknown ones, before the
        // switch rejects them.
        const std::size_t width = relocation.type == kRelocHighLow ? 4 : 2;
        // The size is compared first, so the subtraction cannot wrap for an RVA past the end.
        if (relocation.rva > mapped.size() || mapped.size() - relocation.rva < width) {
            error = "relocation outside the image at RVA " + std::to_string(relocation.rva);
            return false;
        }
        std::uint8_t* target = mapped.data() + relocation.rva;
        switch (relocation.type) {
        case kRelocHighLow: {
            std::uint32_t value;
            std::memcpy(&value, target, 4);
            value += delta;
            std::memcpy(target, &value, 4);
            break;
        }
        case kRelocHigh:
        case kRelocLow:
        case kRelocHighAdj: {
            std::uint16_t half;
            std::memcpy(&half, target, 2);
            // HIGHADJ rebuilds the 32-bit value from the stored half and its low half, adds delta,
            // and rounds by 0x8000: half 0x1234, parameter 0x8000, delta 0x10000 gives 0x12360000
            // >> 16 = 0x1236.
            if (relocation.type == kRelocHigh)
                half = static_cast<std::uint16_t>(half + (delta >> 16));
            else if (relocation.type == kRelocLow)
                half = static_cast<std::uint16_t>(half + (delta & 0xFFFF));
            else
                half = static_cast<std::uint16_t>(
                    ((std::uint32_t{half} << 16) + relocation.parameter + delta + 0x8000) >> 16);
            std::memcpy(target, &half, 2);
            break;
        }
        // Relocations applied before the failing one stay applied, so `mapped` is left partly
        // patched.
        default:
            error = "relocation of unsupported type " + std::to_string(relocation.type);
            return false;
        }
    }
    return true;
}

} // namespace formats::pe
