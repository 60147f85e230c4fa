// The base relocations of a PE image, and applying them to a mapped copy.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace formats::pe {

struct Relocation {
    std::uint32_t rva = 0;
    std::uint16_t type = 0;
    std::uint16_t parameter = 0; // the low half that a HIGHADJ entry carries
};

// An image without relocations gives an empty list and true.
bool ReadRelocations(const Image& image, std::vector<Relocation>& relocations, std::string& error);

// Adds `delta` (new base - preferred base) at each relocation of `mapped`, the image
// laid out at its RVAs. False with an error for a relocation outside the image or of
// a type 32-bit images do not use.
bool ApplyRelocations(std::span<std::uint8_t> mapped, const std::vector<Relocation>& relocations,
                      std::uint32_t delta, std::string& error);

} // namespace formats::pe
