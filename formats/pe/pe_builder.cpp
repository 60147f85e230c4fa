/*
 * Assembles a 32-bit PE image in memory. Sections are placed one after another at page-aligned
 * RVAs as they are added. The export, import and relocation helpers each encode their table into
 * bytes with a local Writer, add those bytes as a section of their own and point the matching data
 * directory at it. Because each helper takes its RVA from nextRva_ before calling addSection, the
 * addresses inside a table match where its section lands. Nothing is written until build() runs,
 * and build() then lays out the DOS header, the file and optional headers, the section table and
 * the file-aligned section bytes in one vector.
 */
#include "formats/pe/pe_builder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace formats::pe {

namespace {

// Rounds up to a multiple of the alignment; the mask only works for a power of two. Example:
// alignUp(0x1234, 0x1000) is 0x2000, and alignUp(0x2000, 0x1000) stays 0x2000.
std::uint32_t alignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

// Stores values in host byte order at absolute offsets in a growing vector. A write past the end
// first enlarges the vector and zero-fills the gap, so fields may be filled in any order and
// untouched ones stay 0.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void u8(std::size_t at, std::uint8_t value) { put(at, &value, 1); }
    void u16(std::size_t at, std::uint16_t value) { put(at, &value, 2); }
    void u32(std::size_t at, std::uint32_t value) { put(at, &value, 4); }
    // Writes the characters followed by a terminating zero, using size() + 1 bytes.
    void text(std::size_t at, const std::string& value) {
        put(at, value.data(), value.size());
        u8(at + value.size(), 0);
    }
    void put(std::size_t at, const void* data, std::size_t size) {
        if (bytes_.size() < at + size)
            bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
    }

private:
    // A reference to the caller's vector, so the Writer must not outlive it.
    std::vector<std::uint8_t>& bytes_;
};

} // namespace

ImageBuilder::ImageBuilder(std::uint32_t imageBase, bool dll, std::uint16_t subsystem)
    : imageBase_(imageBase), dll_(dll), subsystem_(subsystem) {}

// The virtual size is the larger of virtualSize and the data size. A section of size 0 still takes
// a whole page, because a size of at least 1 is rounded up. Example: at RVA 0x1000 with 0x1234
// bytes, the section gets 0x1000 and the next one 0x3000.
std::uint32_t ImageBuilder::addSection(const std::string& name, std::uint32_t characteristics,
                                       std::vector<std::uint8_t> data, std::uint32_t virtualSize) {
    const std::uint32_t rva = nextRva_;
    const auto size = std::max<std::uint32_t>(virtualSize, static_cast<std::uint32_t>(data.size()));
    sections_.push_back({name, characteristics, rva, size, std::move(data)});
    nextRva_ = alignUp(rva + std::max<std::uint32_t>(size, 1), kSectionAlignment);
    return rva;
}

void ImageBuilder::setSectionData(std::uint32_t rva, std::vector<std::uint8_t> data) {
    for (Section& section : sections_) {
        if (section.rva == rva) {
            // Data may grow up to the page-rounded reserved size, not just the virtual size: a
            // section added with virtual size 0x1800 accepts up to 0x2000 bytes, and its virtual
            // size then grows to match.
            if (data.size() >
                alignUp(std::max<std::uint32_t>(section.virtualSize, 1), kSectionAlignment))
                throw std::logic_error("section data outgrows its reserved size");
            section.virtualSize = std::max<std::uint32_t>(section.virtualSize,
                                                          static_cast<std::uint32_t>(data.size()));
            section.data = std::move(data);
            return;
        }
    }
    // Only the exact start RVA matches; an RVA inside a section throws as well.
    throw std::logic_error("no section at that RVA");
}

void ImageBuilder::setDirectory(DirectoryIndex index, DataDirectory directory) {
    directories_[static_cast<std::uint32_t>(index)] = directory;
}

void ImageBuilder::setStackReserve(std::uint32_t reserve, std::uint32_t commit) {
    stackReserve_ = reserve;
    stackCommit_ = commit;
}

// The layout is the 40-byte header, the function table, the name pointer table, the ordinal table,
// then the strings. Example: 2 exports put functions at 40, names at 48, ordinals at 56 and
// strings from 60.
void ImageBuilder::addExports(const std::string& dllName, const std::vector<Export>& exports) {
    const std::uint32_t rva = nextRva_;
    const auto count = static_cast<std::uint32_t>(exports.size());
    const std::uint32_t functions = kExportDirectorySize;
    const std::uint32_t names = functions + count * 4;
    const std::uint32_t ordinals = names + count * 4;
    std::uint32_t strings = ordinals + count * 2;

    std::vector<std::uint8_t> data;
    Writer out(data);
    // Writing the first field sizes the buffer; fields that are never written, such as the time
    // stamp and versions, stay 0.
    out.u32(0, 0);
    // Offset 12 holds the RVA of the DLL name, which is the first string.
    out.u32(12, rva + strings);
    out.u32(16, 1); // ordinal base
    // Both counts equal the export count, because every function is given a name.
    out.u32(20, count);
    out.u32(24, count);
    out.u32(28, rva + functions);
    out.u32(32, rva + names);
    out.u32(36, rva + ordinals);
    out.text(strings, dllName);
    strings += static_cast<std::uint32_t>(dllName.size()) + 1;

    // Loaders search the name table by halves, so it is sorted by byte value.
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = i;
        // The function table keeps the given order, so export i gets ordinal i + 1.
        out.u32(functions + i * 4, exports[i].rva);
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return exports[a].name < exports[b].name; });
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        const std::uint32_t index = order[slot];
        out.u32(names + slot * 4, rva + strings);
        // The ordinal table holds an index into the function table, not an ordinal, so each name
        // slot stores the original position of its export.
        out.u16(ordinals + slot * 2, static_cast<std::uint16_t>(index));
        // Names follow the DLL name in sorted order, each ending in a zero byte.
        out.text(strings, exports[index].name);
        strings += static_cast<std::uint32_t>(exports[index].name.size()) + 1;
    }
    addSection(".edata", kSectionInitializedData | kSectionRead, std::move(data));
    // strings has advanced past the last name, so the directory size covers the whole section.
    setDirectory(DirectoryIndex::Export, {rva, strings});
}

std::vector<std::vector<std::uint32_t>>
ImageBuilder::addImports(const std::vector<ImportDll>& dlls) {
    // The layout is the descriptor array with its terminating entry, then for each DLL its lookup
    // table, its IAT, the hint/name entries of its named imports and its DLL name. Example: one
    // DLL with two functions puts descriptors at 0..39, the lookup table at 40, the IAT at 52 and
    // the first hint/name entry at 64.
    const std::uint32_t rva = nextRva_;
    std::vector<std::uint8_t> data;
    Writer out(data);
    std::uint32_t at = static_cast<std::uint32_t>(dlls.size() + 1) * kImportDescriptorSize;
    std::vector<std::vector<std::uint32_t>> slots;
    std::uint32_t iatStart = 0, iatEnd = 0;
    for (std::size_t d = 0; d < dlls.size(); ++d) {
        const ImportDll& dll = dlls[d];
        const auto count = static_cast<std::uint32_t>(dll.functions.size());
        const std::uint32_t lookup = at;
        // Each table holds one 4-byte thunk per function plus a zero terminator.
        const std::uint32_t iat = lookup + (count + 1) * 4;
        at = iat + (count + 1) * 4;
        // The IAT directory spans from the first DLL's IAT to the end of the last DLL's IAT, which
        // takes in whatever was laid out between them.
        if (d == 0)
            iatStart = iat;
        iatEnd = at;
        slots.emplace_back();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string& name = dll.functions[i];
            std::uint32_t thunk;
            // A name like "#12" imports by ordinal: the thunk is the top-bit flag plus the number,
            // with no hint/name entry. Non-digits after '#' make std::stoul throw.
            if (!name.empty() && name[0] == '#') {
                thunk =
                    kImportByOrdinalFlag | static_cast<std::uint32_t>(std::stoul(name.substr(1)));
            } else {
                // A named import points at a 2-byte hint of 0 followed by the name, and the next
                // entry starts on an even offset.
                thunk = rva + at;
                out.u16(at, 0);
                out.text(at + 2, name);
                at = alignUp(at + 2 + static_cast<std::uint32_t>(name.size()) + 1, 2);
            }
            out.u32(lookup + i * 4, thunk);
            // The lookup table and the IAT start out with the same thunks.
            out.u32(iat + i * 4, thunk);
            // Returns the RVA of this IAT slot, so callers can refer to the slot by address.
            slots.back().push_back(rva + iat + i * 4);
        }
        out.u32(lookup + count * 4, 0);
        out.u32(iat + count * 4, 0);
        const std::uint32_t descriptor = static_cast<std::uint32_t>(d) * kImportDescriptorSize;
        // Descriptor fields: the lookup table RVA at +0, the DLL name RVA at +12 and the IAT RVA
        // at +16. The name is written at the current end, right after the hint/name entries.
        out.u32(descriptor, rva + lookup);
        out.u32(descriptor + 12, rva + at);
        out.u32(descriptor + 16, rva + iat);
        out.text(at, dll.name);
        at += static_cast<std::uint32_t>(dll.name.size()) + 1;
    }
    // The descriptor list ends with an all-zero descriptor.
    data.resize(std::max<std::size_t>(data.size(), (dlls.size() + 1) * kImportDescriptorSize));
    // The section is writable so the IAT slots inside it can be overwritten at load time.
    addSection(".idata", kSectionInitializedData | kSectionRead | kSectionWrite, std::move(data));
    // The import directory covers only the descriptors and their terminator: n DLLs give (n + 1) *
    // 20 bytes.
    setDirectory(DirectoryIndex::Import,
                 {rva, static_cast<std::uint32_t>(dlls.size() + 1) * kImportDescriptorSize});
    // With no DLLs both bounds stay 0, so no IAT directory is set.
    if (iatEnd > iatStart)
        setDirectory(DirectoryIndex::ImportAddressTable, {rva + iatStart, iatEnd - iatStart});
    return slots;
}

// Groups targets by 4 KB page into blocks. Each block is an 8-byte header (page RVA, block size)
// followed by 16-bit entries holding the type in the top 4 bits and the page offset in the low 12.
// Example: target 0x1234 goes into the block for page 0x1000 as entry 0x3234.
void ImageBuilder::addRelocations(std::vector<std::uint32_t> rvas) {
    // Sorting keeps the entries ascending within each block, and std::map orders the blocks by
    // page. Duplicate RVAs are not merged.
    std::sort(rvas.begin(), rvas.end());
    std::map<std::uint32_t, std::vector<std::uint16_t>> pages;
    for (std::uint32_t target : rvas)
        pages[target & ~0xFFFu].push_back(
            static_cast<std::uint16_t>((kRelocHighLow << 12) | (target & 0xFFF)));
    std::vector<std::uint8_t> data;
    Writer out(data);
    std::uint32_t at = 0;
    for (auto& [page, entries] : pages) {
        if (entries.size() % 2)
            entries.push_back(0); // keeps blocks 32-bit aligned
        // Example: 3 entries are padded to 4, giving a block of 8 + 8 = 16 bytes.
        const auto size = static_cast<std::uint32_t>(8 + entries.size() * 2);
        out.u32(at, page);
        out.u32(at + 4, size);
        for (std::size_t i = 0; i < entries.size(); ++i)
            out.u16(at + 8 + i * 2, entries[i]);
        at += size;
    }
    // This is set even when there are no RVAs, so build() leaves the relocations-stripped flag off
    // although no .reloc section is added.
    hasRelocations_ = true;
    if (data.empty())
        return;
    const std::uint32_t rva = addSection(
        ".reloc", kSectionInitializedData | kSectionRead | kSectionDiscardable, std::move(data));
    setDirectory(DirectoryIndex::BaseRelocation, {rva, at});
}

// The first 0x400 bytes hold all the headers and start zero-filled. The PE signature sits at 0x80,
// followed by the file header, then the optional header, then the section table.
std::vector<std::uint8_t> ImageBuilder::build() const {
    std::vector<std::uint8_t> image(kHeadersSize);
    Writer out(image);
    constexpr std::uint32_t peOffset = 0x80;
    out.u16(0, kDosSignature);
    out.u32(kLfanewOffset, peOffset);
    out.u32(peOffset, kPeSignature);

    // The relocations-stripped flag is set only when addRelocations was never called.
    std::uint16_t characteristics = kFileExecutableImage | kFile32BitMachine;
    if (dll_)
        characteristics |= kFileDll;
    if (!hasRelocations_)
        characteristics |= kFileRelocsStripped;
    const std::uint32_t fh = peOffset + 4;
    out.u16(fh, kMachineI386);
    out.u16(fh + 2, static_cast<std::uint16_t>(sections_.size()));
    // The optional header size is 96 + 16 * 8 = 224 bytes.
    out.u16(fh + 16, kOptionalHeaderStandardSize + kDataDirectoryCount * 8);
    out.u16(fh + 18, characteristics);

    // Each category adds up its sections' virtual sizes rounded to the file alignment. A base is
    // the RVA of the first section in its category, and a section with neither the code nor the
    // uninitialized flag counts as initialized data.
    std::uint32_t sizeOfCode = 0, sizeOfData = 0, sizeOfBss = 0, baseOfCode = 0, baseOfData = 0;
    for (const Section& s : sections_) {
        const std::uint32_t size = alignUp(s.virtualSize, kFileAlignment);
        if (s.characteristics & kSectionCode) {
            sizeOfCode += size;
            if (!baseOfCode)
                baseOfCode = s.rva;
        } else if (s.characteristics & kSectionUninitializedData) {
            sizeOfBss += size;
        } else {
            sizeOfData += size;
            if (!baseOfData)
                baseOfData = s.rva;
        }
    }

    const std::uint32_t oh = fh + kFileHeaderSize;
    out.u16(oh, kOptionalMagicPe32);
    // These offsets match those Image::parseHeaders reads: +2 is the major linker version, and +40
    // and +48 are the major operating system and subsystem versions.
    out.u8(oh + 2, 2);
    out.u32(oh + 4, sizeOfCode);
    out.u32(oh + 8, sizeOfData);
    out.u32(oh + 12, sizeOfBss);
    out.u32(oh + 16, entryPoint_);
    out.u32(oh + 20, baseOfCode);
    out.u32(oh + 24, baseOfData);
    out.u32(oh + 28, imageBase_);
    out.u32(oh + 32, kSectionAlignment);
    out.u32(oh + 36, kFileAlignment);
    out.u16(oh + 40, 4);
    out.u16(oh + 48, 4);
    // SizeOfImage is nextRva_, which is already a multiple of the section alignment and lies past
    // the last section.
    out.u32(oh + 56, nextRva_);
    out.u32(oh + 60, kHeadersSize);
    out.u16(oh + 68, subsystem_);
    out.u16(oh + 70, dllCharacteristics_);
    out.u32(oh + 72, stackReserve_);
    out.u32(oh + 76, stackCommit_);
    // The heap reserve and commit are fixed at 0x100000 and 0x1000.
    out.u32(oh + 80, 0x100000);
    out.u32(oh + 84, 0x1000);
    out.u32(oh + 92, kDataDirectoryCount);
    for (std::uint32_t i = 0; i < kDataDirectoryCount; ++i) {
        out.u32(oh + kOptionalHeaderStandardSize + i * 8, directories_[i].virtualAddress);
        out.u32(oh + kOptionalHeaderStandardSize + i * 8 + 4, directories_[i].size);
    }

    // The section table starts at 0x98 + 96 + 128 = 0x178. That leaves room for 16 headers of 40
    // bytes below 0x400, so a 17th section throws.
    std::uint32_t table = oh + kOptionalHeaderStandardSize + kDataDirectoryCount * 8;
    if (table + sections_.size() * kSectionHeaderSize > kHeadersSize)
        throw std::logic_error("too many sections for the header room");
    std::uint32_t fileOffset = kHeadersSize;
    for (const Section& s : sections_) {
        // Names longer than 8 bytes are cut, and shorter ones are padded with zeros.
        std::string name = s.name.substr(0, 8);
        name.resize(8, '\0');
        out.put(table, name.data(), 8);
        out.u32(table + 8, s.virtualSize);
        out.u32(table + 12, s.rva);
        // The raw size comes from the data, not the virtual size. A section with no data, such as
        // one reserved only through virtualSize, takes no file bytes and gets a file pointer of 0.
        const auto raw = alignUp(static_cast<std::uint32_t>(s.data.size()), kFileAlignment);
        out.u32(table + 16, raw);
        out.u32(table + 20, raw ? fileOffset : 0);
        out.u32(table + 36, s.characteristics);
        if (raw) {
            // Resizing zero-fills the padding up to the file alignment; section bytes follow one
            // another from 0x400 in the order the sections were added.
            image.resize(fileOffset + raw);
            std::memcpy(image.data() + fileOffset, s.data.data(), s.data.size());
            fileOffset += raw;
        }
        table += kSectionHeaderSize;
    }
    return image;
}

} // namespace formats::pe
