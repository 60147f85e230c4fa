// The export directory of a PE image: its functions by ordinal and by name.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats::pe {

struct ExportTable {
    std::string dllName;
    std::uint32_t ordinalBase = 0;
    // Indexed by ordinal - ordinalBase; 0 for an unused slot.
    std::vector<std::uint32_t> functionRvas;
    // Forwarder texts ("DLL.Function") by the same index, empty when not forwarded.
    std::vector<std::string> forwarders;
    struct Name {
        std::string name;
        std::uint32_t index; // into functionRvas
    };
    std::vector<Name> names; // in file order

    // Index into functionRvas of an exported name, or nullopt.
    std::optional<std::uint32_t> findName(const std::string& name) const;
    std::optional<std::uint32_t> findOrdinal(std::uint32_t ordinal) const;
};

// An image without an export directory gives an empty table and true; a damaged
// directory gives false and an error text.
bool ReadExports(const Image& image, ExportTable& table, std::string& error);

} // namespace formats::pe
