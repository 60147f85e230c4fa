/*
 * Loads a 32-bit x86 PE file into memory and checks its headers once, at parse time. Image::load
 * reads the whole file and passes it to parse, which stores the bytes, points reader_ at them and
 * runs parseHeaders. parseHeaders fills the file and optional headers and the section list, and
 * rejects the image with an error text at the first inconsistency. The rva accessors then turn an
 * RVA into file bytes through sectionForRva, fall back to the header bytes, and return nullopt
 * whenever the requested bytes are not all in the file.
 */
#include "formats/pe/pe_image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace formats::pe {

namespace {

// Larger images than this are refused before anything is allocated for them.
constexpr std::uint32_t kMaxImageSize = 0x10000000;
// Images declaring more sections than this are rejected before the section table is read.
constexpr std::uint16_t kMaxSections = 96;

// Formats a value as 0x followed by at least `digits` uppercase hex digits; for example,
// hex(0x14C, 4) gives "0x014C".
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

std::unique_ptr<Image> Image::parse(std::vector<std::uint8_t> file, std::string& error) {
    std::unique_ptr<Image> image(new Image);
    image->file_ = std::move(file);
    // The reader must be made after the move so that it views the bytes the Image owns.
    image->reader_ = ByteReader(image->file_);
    if (!image->parseHeaders(error))
        return nullptr;
    return image;
}

std::unique_ptr<Image> Image::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    // One read of the whole file: programs are loaded at every start.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, and the check below reports that as unreadable.
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::string reason;
    auto image = parse(std::move(bytes), reason);
    if (!image)
        error = path + ": " + reason;
    return image;
}

bool Image::parseHeaders(std::string& error) {
    const ByteReader& in = reader_;
    // u16 returns an optional, and an empty one from a file shorter than 2 bytes also fails this
    // comparison.
    if (in.u16(0) != kDosSignature) {
        error = "not an executable image (no MZ signature)";
        return false;
    }
    const auto lfanew = in.u32(kLfanewOffset);
    // A value of 0 is refused. The signature and the 20-byte file header must lie in the file
    // before any of them is read.
    if (!lfanew || !in.contains(*lfanew, 4 + kFileHeaderSize)) {
        error = "truncated image: the PE header is missing";
        return false;
    }
    peOffset_ = *lfanew;
    if (in.u32(peOffset_) != kPeSignature) {
        error = "not a PE image (no PE signature)";
        return false;
    }

    const std::uint32_t fh = peOffset_ + 4;
    // These dereferences rely on the contains check above covering all 24 bytes.
    fileHeader_.machine = *in.u16(fh);
    fileHeader_.numberOfSections = *in.u16(fh + 2);
    fileHeader_.timeDateStamp = *in.u32(fh + 4);
    fileHeader_.pointerToSymbolTable = *in.u32(fh + 8);
    fileHeader_.numberOfSymbols = *in.u32(fh + 12);
    fileHeader_.sizeOfOptionalHeader = *in.u16(fh + 16);
    fileHeader_.characteristics = *in.u16(fh + 18);
    if (fileHeader_.machine != kMachineI386) {
        error = "not a 32-bit x86 image (machine " + hex(fileHeader_.machine, 4) + ")";
        return false;
    }

    const std::uint32_t oh = fh + kFileHeaderSize;
    // The standard 96 bytes are required so that every field read below is present.
    if (fileHeader_.sizeOfOptionalHeader < kOptionalHeaderStandardSize ||
        !in.contains(oh, fileHeader_.sizeOfOptionalHeader)) {
        error = "truncated image: the optional header is missing or too short";
        return false;
    }
    OptionalHeader& o = optional_;
    o.magic = *in.u16(oh);
    if (o.magic == kOptionalMagicPe32Plus) {
        error = "a 64-bit image; only 32-bit images are supported";
        return false;
    }
    if (o.magic != kOptionalMagicPe32) {
        error = "unknown optional header magic " + hex(o.magic, 4);
        return false;
    }
    o.majorLinkerVersion = *in.u8(oh + 2);
    o.minorLinkerVersion = *in.u8(oh + 3);
    o.sizeOfCode = *in.u32(oh + 4);
    o.sizeOfInitializedData = *in.u32(oh + 8);
    o.sizeOfUninitializedData = *in.u32(oh + 12);
    o.addressOfEntryPoint = *in.u32(oh + 16);
    o.baseOfCode = *in.u32(oh + 20);
    o.baseOfData = *in.u32(oh + 24);
    o.imageBase = *in.u32(oh + 28);
    o.sectionAlignment = *in.u32(oh + 32);
    o.fileAlignment = *in.u32(oh + 36);
    o.majorOperatingSystemVersion = *in.u16(oh + 40);
    o.minorOperatingSystemVersion = *in.u16(oh + 42);
    o.majorImageVersion = *in.u16(oh + 44);
    o.minorImageVersion = *in.u16(oh + 46);
    o.majorSubsystemVersion = *in.u16(oh + 48);
    o.minorSubsystemVersion = *in.u16(oh + 50);
    o.win32VersionValue = *in.u32(oh + 52);
    o.sizeOfImage = *in.u32(oh + 56);
    o.sizeOfHeaders = *in.u32(oh + 60);
    o.checkSum = *in.u32(oh + 64);
    o.subsystem = *in.u16(oh + 68);
    o.dllCharacteristics = *in.u16(oh + 70);
    o.sizeOfStackReserve = *in.u32(oh + 72);
    o.sizeOfStackCommit = *in.u32(oh + 76);
    o.sizeOfHeapReserve = *in.u32(oh + 80);
    o.sizeOfHeapCommit = *in.u32(oh + 84);
    o.loaderFlags = *in.u32(oh + 88);
    o.numberOfRvaAndSizes = *in.u32(oh + 92);
    // Directories beyond what the declared header size holds are ignored: a 224-byte optional
    // header leaves room for (224 - 96) / 8 = 16.
    const std::uint32_t directoryRoom =
        (fileHeader_.sizeOfOptionalHeader - kOptionalHeaderStandardSize) / 8;
    // A numberOfRvaAndSizes of 10 reads 10 entries, and the rest stay zero.
    const std::uint32_t directories =
        std::min({o.numberOfRvaAndSizes, kDataDirectoryCount, directoryRoom});
    for (std::uint32_t i = 0; i < directories; ++i) {
        const std::uint32_t at = oh + kOptionalHeaderStandardSize + i * 8;
        o.dataDirectories[i] = {*in.u32(at), *in.u32(at + 4)};
    }

    // x & (x - 1) is zero only for powers of two; for example, 0x200 & 0x1FF is 0.
    if (o.sectionAlignment == 0 || (o.sectionAlignment & (o.sectionAlignment - 1)) != 0 ||
        o.fileAlignment == 0 || (o.fileAlignment & (o.fileAlignment - 1)) != 0) {
        error = "damaged image: section or file alignment is not a power of two";
        return false;
    }
    // SizeOfImage bounds every section, so an oversized value is refused before anything depends
    // on it.
    if (o.sizeOfImage == 0 || o.sizeOfImage > kMaxImageSize) {
        error = "damaged image: SizeOfImage " + hex(o.sizeOfImage, 8) + " is not usable";
        return false;
    }
    // The low 16 bits must be zero.
    if (o.imageBase & 0xFFFF) {
        error = "damaged image: ImageBase " + hex(o.imageBase, 8) + " is not 64K-aligned";
        return false;
    }

    if (fileHeader_.numberOfSections > kMaxSections) {
        error = "damaged image: too many sections (" +
                std::to_string(fileHeader_.numberOfSections) + ")";
        return false;
    }
    sectionTableOffset_ = oh + fileHeader_.sizeOfOptionalHeader;
    // The size is computed in 64 bits so the product cannot wrap.
    if (!in.contains(sectionTableOffset_,
                     std::uint64_t{fileHeader_.numberOfSections} * kSectionHeaderSize)) {
        error = "truncated image: the section table is cut off";
        return false;
    }
    // Sections must be ascending and must not overlap in RVA space; previousEnd is the end of the
    // last accepted one.
    std::uint64_t previousEnd = 0;
    for (std::uint16_t i = 0; i < fileHeader_.numberOfSections; ++i) {
        const std::uint32_t at = sectionTableOffset_ + i * kSectionHeaderSize;
        SectionHeader s;
        // The contains check on the whole table means this slice is always present.
        const auto nameBytes = *in.slice(at, 8);
        // The name ends at the first zero byte or after 8 bytes.
        s.name.assign(nameBytes.begin(),
                      std::find(nameBytes.begin(), nameBytes.end(), std::uint8_t{0}));
        s.virtualSize = *in.u32(at + 8);
        s.virtualAddress = *in.u32(at + 12);
        s.sizeOfRawData = *in.u32(at + 16);
        s.pointerToRawData = *in.u32(at + 20);
        s.pointerToRelocations = *in.u32(at + 24);
        s.pointerToLinenumbers = *in.u32(at + 28);
        s.numberOfRelocations = *in.u16(at + 32);
        s.numberOfLinenumbers = *in.u16(at + 34);
        s.characteristics = *in.u32(at + 36);

        // A section with no raw data needs no file bytes; otherwise all of its raw bytes must be
        // in the file.
        if (s.sizeOfRawData != 0 && !in.contains(s.pointerToRawData, s.sizeOfRawData)) {
            error = "truncated image: section " + s.name + " extends past the end of the file";
            return false;
        }
        const std::uint64_t end = std::uint64_t{s.virtualAddress} + s.mappedSize();
        // Example: a section at 0x1000 with a mapped size of 0x800 ends at 0x1800, so the next
        // section must start at 0x1800 or later.
        if (s.virtualAddress < previousEnd || end > o.sizeOfImage) {
            error = "damaged image: section " + s.name +
                    " overlaps another or lies outside SizeOfImage";
            return false;
        }
        previousEnd = end;
        sections_.push_back(std::move(s));
    }
    if (o.sizeOfHeaders > o.sizeOfImage) {
        error = "damaged image: SizeOfHeaders exceeds SizeOfImage";
        return false;
    }
    return true;
}

DataDirectory Image::directory(DirectoryIndex index) const {
    return optional_.dataDirectories[static_cast<std::uint32_t>(index)];
}

// Returns the first section whose mapped range holds the RVA; subtracting before comparing avoids
// wrapping at the top of the address space.
const SectionHeader* Image::sectionForRva(std::uint32_t rva) const {
    for (const SectionHeader& s : sections_) {
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.mappedSize())
            return &s;
    }
    return nullptr;
}

const SectionHeader* Image::sectionNamed(const std::string& name) const {
    for (const SectionHeader& s : sections_) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// The offset is the distance from the start of the file to the slice that rvaTail returns.
std::optional<std::uint32_t> Image::rvaToFileOffset(std::uint32_t rva) const {
    const auto tail = rvaTail(rva);
    if (!tail)
        return std::nullopt;
    return static_cast<std::uint32_t>(tail->data() - file_.data());
}

std::optional<std::span<const std::uint8_t>> Image::rvaTail(std::uint32_t rva) const {
    if (const SectionHeader* s = sectionForRva(rva)) {
        const std::uint32_t delta = rva - s->virtualAddress;
        // Only raw bytes present in the file count, since past sizeOfRawData the section is
        // zero-fill with no file bytes. Example: a section at 0x1000 with 0x200 raw bytes gives
        // 0x100 bytes for RVA 0x1100 and nullopt for RVA 0x1300.
        const std::uint32_t present = std::min(s->sizeOfRawData, s->mappedSize());
        if (delta >= present)
            return std::nullopt;
        return reader_.slice(std::uint64_t{s->pointerToRawData} + delta, present - delta);
    }
    // An RVA outside every section maps to the same file offset while it falls inside the headers,
    // bounded by both SizeOfHeaders and the file size.
    const std::uint64_t headers = std::min<std::uint64_t>(optional_.sizeOfHeaders, file_.size());
    if (rva >= headers)
        return std::nullopt;
    return reader_.slice(rva, headers - rva);
}

std::optional<std::span<const std::uint8_t>> Image::rvaBytes(std::uint32_t rva,
                                                             std::uint32_t length) const {
    const auto tail = rvaTail(rva);
    // Fails rather than shortening the result when fewer than length bytes remain in the section
    // or the headers.
    if (!tail || tail->size() < length)
        return std::nullopt;
    return tail->first(length);
}

std::optional<std::uint16_t> Image::rvaU16(std::uint32_t rva) const {
    const auto bytes = rvaBytes(rva, 2);
    if (!bytes)
        return std::nullopt;
    return ByteReader(*bytes).u16(0);
}

std::optional<std::uint32_t> Image::rvaU32(std::uint32_t rva) const {
    const auto bytes = rvaBytes(rva, 4);
    if (!bytes)
        return std::nullopt;
    return ByteReader(*bytes).u32(0);
}

std::optional<std::string> Image::rvaString(std::uint32_t rva, std::size_t maxLength) const {
    const auto tail = rvaTail(rva);
    if (!tail)
        return std::nullopt;
    // The string search sees only the bytes from the RVA to the end of its section's raw data or
    // of the headers.
    return ByteReader(*tail).cString(0, maxLength);
}

} // namespace formats::pe
