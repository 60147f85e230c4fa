// The debugging information entries of DWARF compilation units (versions 2 to
// 5, 32-bit format), read from the sections a linked image carries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::dwarf {

using Bytes = std::span<const std::uint8_t>;

struct Sections {
    Bytes info, abbrev, str, lineStr, line, rngLists, ranges, macro, addr, strOffsets;
};

struct AttributeValue {
    std::uint16_t name = 0;
    std::uint16_t form = 0;
    std::uint64_t value = 0;      // constants, addresses, offsets, absolute references
    std::int64_t signedValue = 0; // sdata and implicit_const read as signed
    Bytes block;                  // exprloc and blocks
    std::string_view string;      // every string form, resolved
};

struct Die {
    std::uint64_t offset = 0; // in .debug_info
    std::uint16_t tag = 0;
    std::vector<AttributeValue> attributes;
    std::vector<std::uint32_t> children; // indices into the unit's entries
    std::uint32_t parent = 0;            // index; the unit entry is its own parent

    const AttributeValue* find(std::uint16_t name) const;
    bool has(std::uint16_t name) const { return find(name) != nullptr; }
    std::string_view name() const;
};

struct Unit {
    std::uint64_t offset = 0; // of the unit header
    std::uint64_t end = 0;
    std::uint16_t version = 0;
    std::uint8_t addressSize = 0;
    std::vector<Die> entries; // entries[0] is the compilation unit itself

    const Die& root() const { return entries.front(); }
    // The entry at an offset of .debug_info, searched in this unit; null when it is
    // elsewhere.
    const Die* entryAt(std::uint64_t offset) const;
};

// Reads the units whose headers lie in [begin, end) of .debug_info. False, with
// `error`, when the information is damaged; units read before stay in `units`.
bool ReadUnits(const Sections& sections, std::uint64_t begin, std::uint64_t end,
               std::vector<Unit>& units, std::string& error);

// The entry at an offset of .debug_info in any of the units (sorted by offset),
// with the unit that holds it; null when there is none.
const Die* FindEntry(const std::vector<Unit>& units, std::uint64_t offset,
                     const Unit** owner = nullptr);

// Values by the form they were written with.
std::optional<std::uint64_t> Constant(const AttributeValue& value);
std::optional<std::int64_t> SignedConstant(const AttributeValue& value);
bool IsReference(const AttributeValue& value);
bool IsBlock(const AttributeValue& value);

// An entry's code range: low_pc to high_pc (an address, or a length since DWARF 4).
struct CodeRange {
    std::uint64_t begin = 0, end = 0;
};
std::optional<CodeRange> LowHighRange(const Die& die);
// The ranges of DW_AT_ranges (.debug_ranges, or .debug_rnglists since DWARF 5),
// with `base` the unit's low_pc.
bool ReadRanges(const Sections& sections, const Unit& unit, const AttributeValue& ranges,
                std::vector<CodeRange>& out);

} // namespace toolchain::dwarf
