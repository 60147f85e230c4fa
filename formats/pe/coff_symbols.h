// The COFF symbol table that the linker keeps in a PE image, with its string table.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formats::pe {

struct CoffSymbol {
    std::uint32_t index = 0; // position in the table, counting auxiliary records
    std::string name;
    std::uint32_t value = 0;
    std::int16_t sectionNumber = 0; // 1-based; 0 undefined, -1 absolute, -2 debug
    std::uint16_t type = 0;
    std::uint8_t storageClass = 0;
    std::uint8_t auxiliaryCount = 0;
};

constexpr std::uint8_t kStorageClassExternal = 2;
constexpr std::uint8_t kStorageClassStatic = 3;
constexpr std::uint16_t kSymbolTypeFunction = 0x20;

// The symbols without their auxiliary records. An image without a symbol table
// gives an empty list and true; a cut-off table or string table gives false.
bool ReadCoffSymbols(const Image& image, std::vector<CoffSymbol>& symbols, std::string& error);

// A section's full name: a "/n" name (a long name such as ".debug_info") read from
// the string table, else the name as written.
std::string SectionFullName(const Image& image, const SectionHeader& section);

} // namespace formats::pe
