// The linked program as the converter sees it: the DWARF sections it carries,
// where an address lies (section number and offset), its code bytes, and the
// names the linker's COFF symbol table gives functions (_main, _f@8).
#pragma once

#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_image.h"
#include "toolchain/codeview/dwarf_info.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::cv {

struct SectionOffset {
    std::uint16_t section = 0; // 1-based
    std::uint32_t offset = 0;
};

class LinkedImage {
public:
    // False, with `error`, when the symbol table is damaged.
    bool open(const formats::pe::Image& image, std::string& error);

    dwarf::Sections dwarfSections() const { return sections_; }
    // The address procedures and lines are counted from: image base + BaseOfCode.
    std::uint64_t codeBase() const;

    std::optional<SectionOffset> sectionOffset(std::uint64_t address) const;
    // The file bytes at an address, cut to what the file holds.
    std::span<const std::uint8_t> bytesAt(std::uint64_t address, std::uint64_t length) const;
    // The COFF name of the function at an address whose DWARF name is given: the
    // symbol that undecorates to that name, else "_" and the name.
    std::string procedureName(std::uint64_t address, std::string_view name) const;

private:
    const formats::pe::Image* image_ = nullptr;
    dwarf::Sections sections_;
    std::multimap<std::uint32_t, std::string> namesByRva_;
};

// "_f@8" gives "f", "_main" gives "main".
std::string_view Undecorated(std::string_view name);

} // namespace toolchain::cv
