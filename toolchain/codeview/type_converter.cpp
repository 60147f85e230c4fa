/*
 * Converts DWARF type entries into CodeView type indices. Each result is either a primitive index
 * or a record appended to the shared TypeTableBuilder. Callers enter through typeOf, typeAt,
 * procedureType or sizeOfTypeOf. typeAt looks the .debug_info offset up in converted_, and on a
 * miss finds the entry and dispatches on its tag in convert, whose builders call back into typeOf
 * and typeAt for the types they refer to. Structures and unions reserve and cache their index
 * before converting members, so a member pointing back at its own structure gets that index
 * instead of recursing. Once any table insertion fails, full_ stays set and the failing type
 * becomes T_NOTYPE.
 */
#include "toolchain/codeview/type_converter.h"

#include "formats/codeview/cv_format.h"
#include "toolchain/codeview/dwarf_constants.h"

namespace toolchain::cv {

namespace format = formats::cv;
using namespace toolchain::dwarf;

namespace {

// Field lists stay below the 16-bit record length; members past that are left out.
constexpr std::size_t kMaxFieldListBytes = 0xFF00;
// Bounds the chain of typedefs, qualifiers and arrays that sizeAt follows, so a cycle among them
// ends with size 0 instead of unbounded recursion.
constexpr int kMaxTypeDepth = 64;

// Yields fallback both when the attribute is absent and when its form is not a constant.
std::uint64_t constantOr(const Die& die, std::uint16_t attribute, std::uint64_t fallback) {
    const AttributeValue* value = die.find(attribute);
    if (!value)
        return fallback;
    return Constant(*value).value_or(fallback);
}

// The offset of a member: a constant, or the expression DW_OP_plus_uconst N.
std::uint64_t memberOffset(const Die& member) {
    // A member without a location, as in a union, sits at offset 0; any other expression form also
    // gives 0.
    const AttributeValue* location = member.find(DW_AT_data_member_location);
    if (!location)
        return 0;
    if (const std::optional<std::uint64_t> constant = Constant(*location))
        return *constant;
    // The operand of DW_OP_plus_uconst is ULEB128: seven bits per byte, low group first, high bit
    // set on all but the last byte; operand bytes 0x90 0x01 give 0x10 + (1 << 7) = 144, and shift
    // < 64 stops an unterminated operand.
    if (IsBlock(*location) && !location->block.empty() && location->block[0] == DW_OP_plus_uconst) {
        std::uint64_t value = 0;
        unsigned shift = 0;
        for (std::size_t i = 1; i < location->block.size() && shift < 64; ++i, shift += 7) {
            value |= std::uint64_t{location->block[i] & 0x7Fu} << shift;
            if (!(location->block[i] & 0x80))
                break;
        }
        return value;
    }
    return 0;
}

// The element counts of an array's dimensions, outermost first; 0 for a
// dimension without bounds (a flexible or incomplete array).
std::vector<std::uint64_t> dimensions(const Unit& unit, const Die& array) {
    std::vector<std::uint64_t> counts;
    for (std::uint32_t child : array.children) {
        const Die& range = unit.entries[child];
        if (range.tag != DW_TAG_subrange_type)
            continue;
        // A count of 0 stands for an unknown size. DW_AT_count wins over bounds, and the lower
        // bound defaults to 0 as in C: upper bound 9 gives 10 elements, bounds 1 to 9 give 9.
        std::uint64_t count = 0;
        if (const AttributeValue* given = range.find(DW_AT_count)) {
            count = Constant(*given).value_or(0);
        } else if (const AttributeValue* upper = range.find(DW_AT_upper_bound)) {
            if (const std::optional<std::uint64_t> bound = Constant(*upper))
                count = *bound + 1 - constantOr(range, DW_AT_lower_bound, 0);
        }
        counts.push_back(count);
    }
    // An array entry with no subrange children still gets one unbounded dimension, so array()
    // always emits at least one LF_ARRAY record.
    if (counts.empty())
        counts.push_back(0);
    return counts;
}

// Qualifiers get no record of their own; convert and sizeAt look straight through them to the type
// they qualify.
bool isQualifier(std::uint16_t tag) {
    return tag == DW_TAG_const_type || tag == DW_TAG_volatile_type || tag == DW_TAG_restrict_type ||
           tag == DW_TAG_atomic_type;
}

} // namespace

TypeConverter::TypeConverter(const std::vector<Unit>& units, format::TypeTableBuilder& table)
    : units_(units), table_(table) {
    // Named non-declaration structures, unions and enumerations from all units, so a declaration
    // in one unit can resolve to a definition in another; emplace keeps the first definition met
    // for a tag and name.
    for (const Unit& unit : units) {
        for (const Die& die : unit.entries) {
            if ((die.tag == DW_TAG_structure_type || die.tag == DW_TAG_union_type ||
                 die.tag == DW_TAG_enumeration_type) &&
                !die.has(DW_AT_declaration) && !die.name().empty())
                definitions_.emplace(std::pair(die.tag, die.name()), die.offset);
        }
    }
}

// A function entry without DW_AT_type thus gets T_VOID as its return type.
std::uint16_t TypeConverter::typeOf(const Die& entry) {
    const AttributeValue* type = entry.find(DW_AT_type);
    if (!type || !IsReference(*type))
        return format::T_VOID;
    return typeAt(type->value);
}

std::uint16_t TypeConverter::typeAt(std::uint64_t offset, std::string_view nameHint) {
    // Each entry converts once, so every reference to a structure shares one record, and a name
    // hint counts only on the first conversion.
    if (const auto found = converted_.find(offset); found != converted_.end())
        return found->second;
    const Unit* unit = nullptr;
    const Die* die = FindEntry(units_, offset, &unit);
    // An offset matching no entry returns T_NOTYPE and is not cached.
    if (!die)
        return format::T_NOTYPE;
    const std::uint16_t index = convert(*unit, *die, nameHint);
    // For a declaration resolved by record(), this maps the declaration's offset to the
    // definition's index.
    converted_[offset] = index;
    return index;
}

std::uint16_t TypeConverter::convert(const Unit& unit, const Die& die, std::string_view nameHint) {
    switch (die.tag) {
    case DW_TAG_base_type:
        return basicType(die);
    case DW_TAG_typedef: {
        const AttributeValue* type = die.find(DW_AT_type);
        // A typedef makes no record: it becomes the type it names, passing its own name as hint,
        // so typedef struct { ... } point; names the anonymous structure point.
        return type && IsReference(*type) ? typeAt(type->value, die.name()) : format::T_VOID;
    }
    case DW_TAG_pointer_type:
        return pointerTo(typeOf(die));
    case DW_TAG_array_type:
        return array(unit, die);
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
        return record(unit, die, die.name().empty() ? nameHint : die.name());
    case DW_TAG_enumeration_type:
        return enumeration(unit, die, die.name().empty() ? nameHint : die.name());
    case DW_TAG_subroutine_type:
        return procedureType(die, format::kCallNearC);
    default:
        // Qualified types pass through with the same hint; any other tag, such as a reference
        // type, becomes T_NOTYPE.
        if (isQualifier(die.tag)) {
            const AttributeValue* type = die.find(DW_AT_type);
            return type && IsReference(*type) ? typeAt(type->value, nameHint) : format::T_VOID;
        }
        return format::T_NOTYPE;
    }
}

std::uint16_t TypeConverter::basicType(const Die& die) {
    const std::uint64_t encoding = constantOr(die, DW_AT_encoding, 0);
    const std::uint64_t size = constantOr(die, DW_AT_byte_size, 0);
    const std::string_view name = die.name();
    // On 32-bit Windows long and int are both 4 bytes, so the name decides: "long unsigned int"
    // gives T_ULONG, "unsigned int" T_UINT4, and "long long int" of size 8 T_INT8.
    const bool isLong = name.find("long") != std::string_view::npos;
    switch (encoding) {
    case DW_ATE_signed_char:
    case DW_ATE_unsigned_char:
    case DW_ATE_signed:
    case DW_ATE_unsigned: {
        const bool isUnsigned = encoding == DW_ATE_unsigned || encoding == DW_ATE_unsigned_char;
        switch (size) {
        case 1:
            // Only the name "char" gets the real-char type; "signed char" and "unsigned char" take
            // T_CHAR and T_UCHAR by encoding.
            if (name == "char")
                return format::T_RCHAR;
            return isUnsigned ? format::T_UCHAR : format::T_CHAR;
        case 2:
            return isUnsigned ? format::T_UINT2 : format::T_INT2;
        case 4:
            if (isLong && name.find("long long") == std::string_view::npos)
                return isUnsigned ? format::T_ULONG : format::T_LONG;
            return isUnsigned ? format::T_UINT4 : format::T_INT4;
        case 8:
            return isUnsigned ? format::T_UINT8 : format::T_INT8;
        default:
            return format::T_NOTYPE;
        }
    }
    case DW_ATE_UTF:
        // Any UTF character size other than 2 or 4 falls to T_UCHAR.
        return size == 2 ? format::T_WCHAR : size == 4 ? format::T_UINT4 : format::T_UCHAR;
    case DW_ATE_float:
        // Every float size other than 4 or 8, such as a 12-byte long double, becomes T_REAL80.
        return size == 4 ? format::T_REAL32 : size == 8 ? format::T_REAL64 : format::T_REAL80;
    case DW_ATE_complex_float:
        return size == 8 ? format::T_CPLX32 : size == 16 ? format::T_CPLX64 : format::T_NOTYPE;
    case DW_ATE_boolean:
        return format::T_BOOL08;
    default:
        return format::T_NOTYPE;
    }
}

std::uint16_t TypeConverter::pointerTo(std::uint16_t target) {
    // A primitive with no pointer mode yet becomes a near 32-bit pointer by OR-ing the mode into
    // its index, with no record; T_NOTYPE, record indices and primitives already carrying a mode
    // get an LF_POINTER record.
    if (target != format::T_NOTYPE && target < format::kFirstRecord &&
        (target & format::kPointerModeMask) == 0)
        return static_cast<std::uint16_t>(target | format::kNear32PointerMode);
    return add(format::RecordWriter(format::LF_POINTER)
                   .u16(format::kPointerNear32)
                   .u16(target)
                   .finishType());
}

std::uint16_t TypeConverter::array(const Unit& unit, const Die& die) {
    std::uint16_t type = typeOf(die);
    // size starts at the element size and multiplies outward, so each level's record carries its
    // own byte size: for int a[2][3] the inner record holds 12 and the outer 24; an unbounded
    // dimension makes that level and all outer ones 0.
    std::uint64_t size = sizeOfTypeOf(die);
    const std::vector<std::uint64_t> counts = dimensions(unit, die);
    // int a[2][3] is an array of 2 arrays of 3: built from the innermost out.
    for (auto count = counts.rbegin(); count != counts.rend(); ++count) {
        size *= *count;
        type = add(format::RecordWriter(format::LF_ARRAY)
                       .u16(type)
                       .u16(format::T_INT4)
                       .numeric(static_cast<std::int64_t>(size))
                       .name("")
                       .finishType());
    }
    return type;
}

std::uint16_t TypeConverter::record(const Unit& unit, const Die& die, std::string_view name) {
    // A declaration becomes the definition of the same tag and name; an unnamed one, or one
    // defined nowhere, becomes a forward reference under the given name.
    if (die.has(DW_AT_declaration)) {
        const auto definition = definitions_.find({die.tag, die.name()});
        if (!die.name().empty() && definition != definitions_.end())
            return typeAt(definition->second);
        return forwardReference(die, name);
    }
    // Reserving first gives the structure a fixed index while its field list and member types are
    // added after it; the record is filled in only at the end.
    const std::optional<std::uint16_t> index = table_.reserve();
    if (!index) {
        full_ = true;
        return format::T_NOTYPE;
    }
    converted_[die.offset] = *index; // members may point back at it
    // An anonymous structure with no typedef reserved at index 0x1005 is named "4101".
    const std::string madeUpName = std::to_string(*index);
    if (name.empty())
        name = madeUpName; // a leading digit marks a name the compiler made up

    format::RecordWriter fields(format::LF_FIELDLIST);
    std::uint16_t count = 0;
    // Only DW_TAG_member children are listed; nested types and other children are skipped.
    for (std::uint32_t child : die.children) {
        const Die& member = unit.entries[child];
        if (member.tag != DW_TAG_member)
            continue;
        std::uint16_t type = typeOf(member);
        std::uint64_t offset = memberOffset(member);
        if (const AttributeValue* bits = member.find(DW_AT_bit_size)) {
            const std::uint64_t length = Constant(*bits).value_or(0);
            const std::uint64_t storage = constantOr(member, DW_AT_byte_size, sizeOfTypeOf(member));
            std::uint64_t position = 0;
            if (const AttributeValue* dataBitOffset = member.find(DW_AT_data_bit_offset)) {
                const std::uint64_t bit = Constant(*dataBitOffset).value_or(0);
                // DW_AT_data_bit_offset counts from the start of the structure and is split into
                // the offset of an aligned storage unit and a bit position in it: a 3-bit field at
                // bit 37 of an int gets offset 37 / 32 * 4 = 4 and position 37 - 32 = 5.
                offset = storage ? bit / (8 * storage) * storage : bit / 8;
                position = bit - 8 * offset;
                if (position + length > 8 * storage) { // straddles its storage unit
                    // A 5-bit int field at bit 30 straddles, since 30 + 5 > 32, and gets offset 3
                    // and position 6.
                    offset = bit / 8;
                    position = bit % 8;
                }
            } else if (const AttributeValue* bitOffset = member.find(DW_AT_bit_offset)) {
                // Counted from the most significant bit of the storage unit.
                position = 8 * storage - Constant(*bitOffset).value_or(0) - length;
            }
            // With DW_AT_bit_offset 24 on a 3-bit field in 4 bytes, position is 32 - 24 - 3 = 5.
            // The member then refers to its own LF_BITFIELD record instead of the base type.
            type = add(format::RecordWriter(format::LF_BITFIELD)
                           .u8(static_cast<std::uint8_t>(length))
                           .u8(static_cast<std::uint8_t>(position))
                           .u16(type)
                           .finishType());
        }
        format::RecordBytes entry = format::RecordWriter(format::LF_MEMBER)
                                        .u16(type)
                                        .u16(format::kAccessPublic)
                                        .numeric(static_cast<std::int64_t>(offset))
                                        .name(member.name())
                                        .padMember()
                                        .takeBody();
        // The first member that would carry the list past kMaxFieldListBytes ends the loop, so
        // count matches the entries actually written.
        if (fields.size() + entry.size() > kMaxFieldListBytes)
            break;
        fields.bytes(entry);
        ++count;
    }
    const std::uint16_t fieldList = add(fields.finishType());
    const auto size = static_cast<std::int64_t>(constantOr(die, DW_AT_byte_size, 0));
    format::RecordWriter writer(die.tag == DW_TAG_union_type ? format::LF_UNION
                                                             : format::LF_STRUCTURE);
    // Member count, field list and a property word of 0, which leaves out the forward-reference
    // flag that forwardReference sets.
    writer.u16(count).u16(fieldList).u16(0);
    if (die.tag == DW_TAG_structure_type)
        writer.u16(0).u16(0); // no derivation list, no virtual function table shape
    writer.numeric(size).name(name);
    table_.fill(*index, writer.finishType());
    return *index;
}

std::uint16_t TypeConverter::enumeration(const Unit& unit, const Die& die, std::string_view name) {
    if (die.has(DW_AT_declaration)) {
        const auto definition = definitions_.find({die.tag, die.name()});
        if (!die.name().empty() && definition != definitions_.end())
            return typeAt(definition->second);
        return forwardReference(die, name);
    }
    // Unlike record(), nothing is reserved: enumerators refer to no types, so the field list and
    // LF_ENUM are simply added in order.
    format::RecordWriter fields(format::LF_FIELDLIST);
    std::uint16_t count = 0;
    for (std::uint32_t child : die.children) {
        const Die& enumerator = unit.entries[child];
        if (enumerator.tag != DW_TAG_enumerator)
            continue;
        const AttributeValue* value = enumerator.find(DW_AT_const_value);
        format::RecordBytes entry = format::RecordWriter(format::LF_ENUMERATE)
                                        .u16(format::kAccessPublic)
                                        .numeric(value ? SignedConstant(*value).value_or(0) : 0)
                                        .name(enumerator.name())
                                        .padMember()
                                        .takeBody();
        if (fields.size() + entry.size() > kMaxFieldListBytes)
            break;
        fields.bytes(entry);
        ++count;
    }
    const std::uint16_t fieldList = add(fields.finishType());
    const std::uint16_t underlying = die.has(DW_AT_type) ? typeOf(die) : format::T_INT4;
    // An unnamed enumeration without a hint is named by its decimal .debug_info offset, with a
    // leading digit as in record().
    const std::string madeUpName = std::to_string(die.offset);
    return add(format::RecordWriter(format::LF_ENUM)
                   .u16(count)
                   .u16(underlying)
                   .u16(fieldList)
                   .u16(0)
                   .name(name.empty() ? std::string_view(madeUpName) : name)
                   .finishType());
}

std::uint16_t TypeConverter::forwardReference(const Die& die, std::string_view name) {
    format::RecordWriter writer(die.tag == DW_TAG_union_type       ? format::LF_UNION
                                : die.tag == DW_TAG_structure_type ? format::LF_STRUCTURE
                                                                   : format::LF_ENUM);
    // Forward references carry no members, no field list and, for structures and unions, size 0;
    // enumerations get T_INT4 as underlying type.
    if (die.tag == DW_TAG_enumeration_type) {
        writer.u16(0).u16(format::T_INT4).u16(0).u16(format::kPropertyForwardReference);
    } else {
        writer.u16(0).u16(0).u16(format::kPropertyForwardReference);
        if (die.tag == DW_TAG_structure_type)
            writer.u16(0).u16(0);
        writer.numeric(0);
    }
    return add(writer.name(name).finishType());
}

std::uint16_t TypeConverter::procedureType(const Die& entry, std::uint8_t callingConvention) {
    const Unit* unit = nullptr;
    // Children are indices into their own unit's entries, so the unit is found through the entry's
    // offset; if none is found the procedure has no arguments.
    FindEntry(units_, entry.offset, &unit);
    const std::uint16_t returnType = typeOf(entry);
    std::vector<std::uint16_t> arguments;
    if (unit) {
        for (std::uint32_t child : entry.children) {
            const Die& argument = unit->entries[child];
            // Parameters keep their order; an unspecified-parameters entry adds T_NOTYPE for a
            // variadic function's "...".
            if (argument.tag == DW_TAG_formal_parameter)
                arguments.push_back(typeOf(argument));
            else if (argument.tag == DW_TAG_unspecified_parameters)
                arguments.push_back(format::T_NOTYPE); // "..."
        }
    }
    format::RecordWriter list(format::LF_ARGLIST);
    list.u16(static_cast<std::uint16_t>(arguments.size()));
    for (std::uint16_t argument : arguments)
        list.u16(argument);
    const std::uint16_t argumentList = add(list.finishType());
    // The argument count appears both in LF_ARGLIST and here, each cast to 16 bits.
    return add(format::RecordWriter(format::LF_PROCEDURE)
                   .u16(returnType)
                   .u8(callingConvention)
                   .u8(0)
                   .u16(static_cast<std::uint16_t>(arguments.size()))
                   .u16(argumentList)
                   .finishType());
}

std::uint64_t TypeConverter::sizeOfTypeOf(const Die& entry) {
    const AttributeValue* type = entry.find(DW_AT_type);
    return type && IsReference(*type) ? sizeAt(type->value) : 0;
}

std::uint64_t TypeConverter::sizeAt(std::uint64_t offset, int depth) {
    const Unit* unit = nullptr;
    const Die* die = FindEntry(units_, offset, &unit);
    // An unknown offset, or a chain deeper than kMaxTypeDepth, has size 0.
    if (!die || depth > kMaxTypeDepth)
        return 0;
    // An explicit byte size wins over every rule below, for any tag.
    if (const AttributeValue* size = die->find(DW_AT_byte_size))
        return Constant(*size).value_or(0);
    const AttributeValue* type = die->find(DW_AT_type);
    if (die->tag == DW_TAG_pointer_type)
        return unit->addressSize;
    if (die->tag == DW_TAG_typedef || isQualifier(die->tag))
        return type && IsReference(*type) ? sizeAt(type->value, depth + 1) : 0;
    // Element size times every dimension: int[2][3] is 4 * 2 * 3 = 24, and any unbounded dimension
    // makes the total 0.
    if (die->tag == DW_TAG_array_type && type && IsReference(*type)) {
        std::uint64_t size = sizeAt(type->value, depth + 1);
        for (std::uint64_t count : dimensions(*unit, *die))
            size *= count;
        return size;
    }
    // Structures, unions and enumerations without DW_AT_byte_size, and all other tags, are 0.
    return 0;
}

std::uint16_t TypeConverter::add(format::RecordBytes record) {
    const std::optional<std::uint16_t> index = table_.add(std::move(record));
    // A full table turns the type into T_NOTYPE and sets full_, which nothing clears.
    if (!index) {
        full_ = true;
        return format::T_NOTYPE;
    }
    return *index;
}

} // namespace toolchain::cv
