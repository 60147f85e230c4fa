// The import directory of a PE image: the DLLs it needs and the functions it
// takes from each, with the import address table slots the loader fills.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formats::pe {

struct ImportedFunction {
    std::string name; // empty when imported by ordinal
    std::uint16_t hint = 0;
    std::uint16_t ordinal = 0; // when byOrdinal
    bool byOrdinal = false;
    std::uint32_t iatRva = 0; // the slot of the import address table the loader fills
};

struct ImportedDll {
    std::string name;
    std::uint32_t firstThunkRva = 0;
    std::vector<ImportedFunction> functions;
};

// An image without an import directory gives an empty list and true; a damaged
// directory gives false and an error text.
bool ReadImports(const Image& image, std::vector<ImportedDll>& dlls, std::string& error);

} // namespace formats::pe
