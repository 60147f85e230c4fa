// DWARF types turned into CodeView type indices: C's base types become the
// primitive indices (char * is 0x470), typedefs and qualifiers resolve to what
// they name, and pointers, arrays, structures, unions, enumerations, bit fields
// and procedure types become records of the type table.
#pragma once

#include "formats/codeview/cv_type_table_builder.h"
#include "toolchain/codeview/dwarf_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::cv {

class TypeConverter {
public:
    // `units` are every unit of the image, sorted by offset; a structure only
    // declared in one unit resolves to its definition in another.
    TypeConverter(const std::vector<dwarf::Unit>& units, formats::cv::TypeTableBuilder& table);

    // The type an entry's DW_AT_type names (void when it has none).
    std::uint16_t typeOf(const dwarf::Die& entry);
    // The type of the entry at an offset of .debug_info.
    std::uint16_t typeAt(std::uint64_t offset, std::string_view nameHint = {});
    // A procedure type (LF_PROCEDURE with its argument list) for a subprogram or
    // a subroutine type entry.
    std::uint16_t procedureType(const dwarf::Die& entry, std::uint8_t callingConvention);

    // Size in bytes of the type an entry's DW_AT_type names, 0 when unknown.
    std::uint64_t sizeOfTypeOf(const dwarf::Die& entry);

    // Set when the type table ran out of indices; later types are T_NOTYPE.
    bool full() const { return full_; }

private:
    std::uint16_t convert(const dwarf::Unit& unit, const dwarf::Die& die,
                          std::string_view nameHint);
    std::uint16_t basicType(const dwarf::Die& die);
    std::uint16_t pointerTo(std::uint16_t target);
    std::uint16_t array(const dwarf::Unit& unit, const dwarf::Die& die);
    std::uint16_t record(const dwarf::Unit& unit, const dwarf::Die& die, std::string_view name);
    std::uint16_t enumeration(const dwarf::Unit& unit, const dwarf::Die& die,
                              std::string_view name);
    std::uint16_t forwardReference(const dwarf::Die& die, std::string_view name);
    std::uint16_t add(formats::cv::RecordBytes record);
    std::uint64_t sizeAt(std::uint64_t offset, int depth = 0);

    const std::vector<dwarf::Unit>& units_;
    formats::cv::TypeTableBuilder& table_;
    std::map<std::uint64_t, std::uint16_t> converted_; // by entry offset
    // Structure and union definitions by tag and name, for declarations.
    std::map<std::pair<std::uint16_t, std::string_view>, std::uint64_t> definitions_;
    bool full_ = false;
};

} // namespace toolchain::cv
