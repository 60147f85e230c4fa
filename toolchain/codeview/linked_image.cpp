/*
 * Loads what the converter needs from a linked PE image. open copies the raw bytes of each
 * recognised DWARF section into a Sections value and indexes COFF symbols in code sections by RVA.
 * The other methods use only the Image pointer saved by open, so open must run first and the Image
 * must outlive this object. They turn virtual addresses, image base included, into section and
 * offset pairs, file bytes, or the linker's name for a function.
 */
#include "toolchain/codeview/linked_image.h"

namespace toolchain::cv {

namespace pe = formats::pe;

// Strips one leading underscore and everything from the first '@', so "_f@8" becomes "f". A name
// with neither is returned unchanged.
std::string_view Undecorated(std::string_view name) {
    if (name.starts_with("_"))
        name.remove_prefix(1);
    return name.substr(0, name.find('@'));
}

bool LinkedImage::open(const pe::Image& image, std::string& error) {
    image_ = &image;
    for (const pe::SectionHeader& section : image.sections()) {
        const std::string name = pe::SectionFullName(image, section);
        // The slice is capped at the smaller of the raw size and the mapped size, so file padding
        // past the mapped part is left out. A section whose bytes the file cannot supply is
        // skipped.
        const auto bytes = image.file().slice(
            section.pointerToRawData, std::min(section.sizeOfRawData, section.mappedSize()));
        if (!bytes)
            continue;
        // Each wanted name maps to a pointer-to-member of dwarf::Sections, so one loop fills
        // whichever field matches. If a name appears twice, the later section's bytes are kept.
        static const std::pair<const char*, dwarf::Bytes dwarf::Sections::*> kNames[] = {
            {".debug_info", &dwarf::Sections::info},
            {".debug_abbrev", &dwarf::Sections::abbrev},
            {".debug_str", &dwarf::Sections::str},
            {".debug_line_str", &dwarf::Sections::lineStr},
            {".debug_line", &dwarf::Sections::line},
            {".debug_rnglists", &dwarf::Sections::rngLists},
            {".debug_ranges", &dwarf::Sections::ranges},
            {".debug_macro", &dwarf::Sections::macro},
            {".debug_addr", &dwarf::Sections::addr},
            {".debug_str_offsets", &dwarf::Sections::strOffsets},
        };
        for (const auto& [wanted, member] : kNames) {
            if (name == wanted)
                sections_.*member = *bytes;
        }
    }
    std::vector<pe::CoffSymbol> symbols;
    if (!pe::ReadCoffSymbols(image, symbols, error))
        return false;
    for (const pe::CoffSymbol& symbol : symbols) {
        // Section numbers are 1-based; zero, negative numbers and numbers past the last section
        // name no section and are skipped.
        if (symbol.sectionNumber < 1 ||
            static_cast<std::size_t>(symbol.sectionNumber) > image.sections().size())
            continue;
        const pe::SectionHeader& section = image.sections()[symbol.sectionNumber - 1];
        if (!(section.characteristics & pe::kSectionCode))
            continue;
        // A multimap, because several symbols may share one RVA; procedureName chooses among them
        // by name.
        namesByRva_.emplace(section.virtualAddress + symbol.value, symbol.name);
    }
    return true;
}

std::uint64_t LinkedImage::codeBase() const {
    return std::uint64_t{image_->optionalHeader().imageBase} + image_->optionalHeader().baseOfCode;
}

// Example: image base 0x400000, with section 1 mapped at RVA 0x1000 for 0x2000 bytes; address
// 0x401234 gives {1, 0x234}.
std::optional<SectionOffset> LinkedImage::sectionOffset(std::uint64_t address) const {
    const std::uint64_t base = image_->optionalHeader().imageBase;
    if (address < base)
        return std::nullopt;
    const std::uint64_t rva = address - base;
    const auto& sections = image_->sections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const pe::SectionHeader& section = sections[i];
        if (rva >= section.virtualAddress && rva < section.virtualAddress + section.mappedSize())
            return SectionOffset{static_cast<std::uint16_t>(i + 1),
                                 static_cast<std::uint32_t>(rva - section.virtualAddress)};
    }
    return std::nullopt;
}

std::span<const std::uint8_t> LinkedImage::bytesAt(std::uint64_t address,
                                                   std::uint64_t length) const {
    const std::uint64_t base = image_->optionalHeader().imageBase;
    // An address below the image base, or more than 4 GiB above it, cannot be an RVA and gives an
    // empty span.
    if (address < base || address - base > 0xFFFFFFFFu)
        return {};
    const auto rva = static_cast<std::uint32_t>(address - base);
    const std::optional<std::uint32_t> offset = image_->rvaToFileOffset(rva);
    if (!offset)
        return {};
    const pe::SectionHeader* section = image_->sectionForRva(rva);
    // The length is cut to the end of the file and, when a section holds the RVA, also to the end
    // of that section's raw data.
    std::uint64_t available = image_->fileBytes().size() - *offset;
    if (section)
        available = std::min<std::uint64_t>(available, section->pointerToRawData +
                                                           section->sizeOfRawData - *offset);
    return image_->fileBytes().subspan(*offset, std::min(length, available));
}

std::string LinkedImage::procedureName(std::uint64_t address, std::string_view name) const {
    const std::uint64_t base = image_->optionalHeader().imageBase;
    // Every symbol at this RVA is a candidate; the first whose undecorated form equals the DWARF
    // name wins, e.g. "_f@8" for "f".
    const auto [first, last] = namesByRva_.equal_range(static_cast<std::uint32_t>(address - base));
    for (auto candidate = first; candidate != last; ++candidate) {
        if (Undecorated(candidate->second) == name)
            return candidate->second;
    }
    // With no matching symbol, the underscore form is assumed, so "main" gives "_main".
    return "_" + std::string(name);
}

} // namespace toolchain::cv
