/*
 * Reads the global type subsection and decodes its records. TypeTable::parse checks that the
 * offset table and every record's length field lie inside the subsection, then keeps the offsets.
 * record turns a type index into a leaf and a body, relying on those checks. Each Decode function
 * checks its leaf and the bytes it needs before reading. ReadNumeric decodes the variable-length
 * numbers that sit before names, so each name is found only after its number's size is known.
 * Field lists are walked entry by entry, skipping pad bytes.
 */
#include "formats/codeview/cv_types.h"

#include "formats/bytes/byte_reader.h"
#include "formats/codeview/cv_format.h"

namespace formats::cv {

std::optional<NumericValue> ReadNumeric(std::span<const std::uint8_t> bytes, std::size_t at) {
    const ByteReader in(bytes);
    const std::optional<std::uint16_t> leaf = in.u16(at);
    if (!leaf)
        return std::nullopt;
    // Below LF_NUMERIC the leaf itself is the value: leaf 8 gives value 8, size 2.
    if (*leaf < LF_NUMERIC)
        return NumericValue{std::int64_t{*leaf}, 2};
    // Shared by the unsigned leaves: zero-extends the value, and the size counts the 2-byte leaf
    // plus the payload.
    auto number = [&](auto value, std::size_t size) -> std::optional<NumericValue> {
        if (!value)
            return std::nullopt;
        return NumericValue{static_cast<std::int64_t>(*value), 2 + size};
    };
    switch (*leaf) {
    // Signed leaves are cast to their signed width first so they sign-extend: an LF_CHAR byte 0xFF
    // gives -1, size 3.
    case LF_CHAR: {
        const auto value = in.u8(at + 2);
        return value ? std::optional(NumericValue{static_cast<std::int8_t>(*value), 3})
                     : std::nullopt;
    }
    case LF_SHORT: {
        const auto value = in.u16(at + 2);
        return value ? std::optional(NumericValue{static_cast<std::int16_t>(*value), 4})
                     : std::nullopt;
    }
    case LF_USHORT:
        return number(in.u16(at + 2), 2);
    case LF_LONG: {
        const auto value = in.u32(at + 2);
        return value ? std::optional(NumericValue{static_cast<std::int32_t>(*value), 6})
                     : std::nullopt;
    }
    case LF_ULONG:
        return number(in.u32(at + 2), 4);
    case LF_QUADWORD:
    case LF_UQUADWORD: {
        const auto low = in.u32(at + 2);
        const auto high = in.u32(at + 6);
        if (!low || !high)
            return std::nullopt;
        // Built from the low half at +2 and the high half at +6; size 10 is the leaf plus 8 bytes.
        return NumericValue{static_cast<std::int64_t>(std::uint64_t{*high} << 32 | *low), 10};
    }
    case LF_VARSTRING: {
        const auto length = in.u16(at + 2);
        // The text is read only when its length field exists; the size counts leaf, length field
        // and text.
        const auto text = length ? in.slice(at + 4, *length) : std::nullopt;
        if (!text)
            return std::nullopt;
        return NumericValue{std::string(text->begin(), text->end()), std::size_t{4} + *length};
    }
    default:
        return std::nullopt;
    }
}

bool TypeTable::parse(std::span<const std::uint8_t> subsection, std::string& error) {
    const ByteReader in(subsection);
    const auto count = in.u32(4);
    // The offset table, count * 4 bytes, must fit after the 8-byte flags and count; the product is
    // taken in 64 bits so it cannot overflow.
    if (!count || !in.contains(8, std::uint64_t{*count} * 4)) {
        error = "damaged type table: the record offsets run past its end";
        return false;
    }
    offsets_.clear();
    // Records begin right after the offset table, and every offset counts from here.
    const std::size_t recordsAt = 8 + std::size_t{*count} * 4;
    records_ = subsection.subspan(recordsAt);
    const ByteReader records(records_);
    for (std::uint32_t i = 0; i < *count; ++i) {
        // The dereference cannot fail, because the whole offset table was checked above.
        const std::uint32_t offset = *in.u32(8 + std::size_t{i} * 4);
        const auto length = records.u16(offset);
        // A length below 2 could not even hold the leaf that the length counts.
        if (!length || !records.contains(offset + 2, *length) || *length < 2) {
            error = "damaged type table: record " + std::to_string(i) + " runs past its end";
            return false;
        }
        offsets_.push_back(offset);
    }
    return true;
}

std::optional<TypeRecord> TypeTable::record(std::uint16_t index) const {
    // Indices below kFirstRecord are primitives with no record; with 3 records only kFirstRecord
    // through kFirstRecord + 2 are accepted.
    if (index < kFirstRecord || std::size_t{index} - kFirstRecord >= offsets_.size())
        return std::nullopt;
    const std::uint32_t offset = offsets_[index - kFirstRecord];
    const ByteReader in(records_);
    // parse checked this length and its bytes, so these unchecked reads stay inside records_. The
    // body is length - 2 bytes, starting after the 2-byte leaf.
    const std::uint16_t length = *in.u16(offset);
    return TypeRecord{*in.u16(offset + 2), records_.subspan(offset + 4, length - 2)};
}

std::optional<PointerType> DecodePointer(const TypeRecord& record) {
    const ByteReader in(record.body);
    if (record.leaf != LF_POINTER || !in.contains(0, 4))
        return std::nullopt;
    return PointerType{*in.u16(0), *in.u16(2)};
}

std::optional<ArrayType> DecodeArray(const TypeRecord& record) {
    const ByteReader in(record.body);
    if (record.leaf != LF_ARRAY || !in.contains(0, 4))
        return std::nullopt;
    ArrayType array{*in.u16(0), *in.u16(2), 0, {}};
    // The size starts after the element and index types; a string-valued size is rejected.
    const auto size = ReadNumeric(record.body, 4);
    if (!size || !std::holds_alternative<std::int64_t>(size->value))
        return std::nullopt;
    array.size = std::get<std::int64_t>(size->value);
    // The name follows the numeric leaf, whose width varies: an LF_USHORT size takes 4 bytes,
    // which puts the name at body offset 8.
    const auto name = in.lengthPrefixedString(4 + size->size);
    if (!name)
        return std::nullopt;
    array.name = *name;
    return array;
}

std::optional<RecordType> DecodeRecord(const TypeRecord& record) {
    const ByteReader in(record.body);
    const bool structure = record.leaf == LF_STRUCTURE;
    if ((!structure && record.leaf != LF_UNION) || !in.contains(0, structure ? 10 : 6))
        return std::nullopt;
    // Read in field order: count, field list, property. For structures, bytes 6 to 9 are skipped.
    RecordType type{*in.u16(0), *in.u16(2), *in.u16(4), 0, {}};
    const std::size_t sizeAt =
        structure ? 10 : 6; // structures also have a derivation list and shape
    const auto size = ReadNumeric(record.body, sizeAt);
    if (!size || !std::holds_alternative<std::int64_t>(size->value))
        return std::nullopt;
    type.size = std::get<std::int64_t>(size->value);
    const auto name = in.lengthPrefixedString(sizeAt + size->size);
    if (!name)
        return std::nullopt;
    type.name = *name;
    return type;
}

std::optional<EnumType> DecodeEnum(const TypeRecord& record) {
    const ByteReader in(record.body);
    if (record.leaf != LF_ENUM || !in.contains(0, 8))
        return std::nullopt;
    // Count, underlying type, field list and property, in that order; the name starts at 8.
    EnumType type{*in.u16(0), *in.u16(2), *in.u16(4), *in.u16(6), {}};
    const auto name = in.lengthPrefixedString(8);
    if (!name)
        return std::nullopt;
    type.name = *name;
    return type;
}

std::optional<ProcedureType> DecodeProcedureType(const TypeRecord& record) {
    const ByteReader in(record.body);
    if (record.leaf != LF_PROCEDURE || !in.contains(0, 8))
        return std::nullopt;
    // The calling convention is the single byte at 2; byte 3 is not read.
    return ProcedureType{*in.u16(0), *in.u8(2), *in.u16(4), *in.u16(6)};
}

std::optional<std::vector<std::uint16_t>> DecodeArgumentList(const TypeRecord& record) {
    const ByteReader in(record.body);
    const auto count = in.u16(0);
    // The count is read before the leaf is checked. A missing count, or an argument array running
    // past the body, gives nothing.
    if (record.leaf != LF_ARGLIST || !count || !in.contains(2, std::size_t{*count} * 2))
        return std::nullopt;
    std::vector<std::uint16_t> arguments;
    for (std::uint16_t i = 0; i < *count; ++i)
        arguments.push_back(*in.u16(2 + std::size_t{i} * 2));
    return arguments;
}

std::optional<BitfieldType> DecodeBitfield(const TypeRecord& record) {
    const ByteReader in(record.body);
    if (record.leaf != LF_BITFIELD || !in.contains(0, 4))
        return std::nullopt;
    return BitfieldType{*in.u8(0), *in.u8(1), *in.u16(2)};
}

bool DecodeFieldList(const TypeRecord& record, std::vector<FieldMember>& members,
                     std::vector<Enumerator>& enumerators) {
    if (record.leaf != LF_FIELDLIST)
        return false;
    const ByteReader in(record.body);
    std::size_t at = 0;
    while (at < record.body.size()) {
        // The dereference cannot fail while at is below the body's size.
        const std::uint8_t first = *in.u8(at);
        if (first >= kPadBase) { // pad bytes: the low bits say how many
            // The low four bits give how many bytes to skip, so a low nibble of 3 skips 3. A zero
            // nibble still skips 1, so the loop always moves forward.
            at += first & 0x0F ? first & 0x0F : 1;
            continue;
        }
        const auto leaf = in.u16(at);
        if (!leaf)
            return false;
        if (*leaf == LF_MEMBER) {
            const auto type = in.u16(at + 2);
            const auto attributes = in.u16(at + 4);
            const auto offset = ReadNumeric(record.body, at + 6);
            if (!type || !attributes || !offset ||
                !std::holds_alternative<std::int64_t>(offset->value))
                return false;
            // The name follows the offset's numeric leaf, wherever that leaf ends.
            const std::size_t nameAt = at + 6 + offset->size;
            const auto name = in.lengthPrefixedString(nameAt);
            if (!name)
                return false;
            members.push_back({*type, *attributes, std::get<std::int64_t>(offset->value), *name});
            // Steps past the name's length byte and its text to the next entry.
            at = nameAt + 1 + name->size();
        } else if (*leaf == LF_ENUMERATE) {
            const auto attributes = in.u16(at + 2);
            const auto value = ReadNumeric(record.body, at + 4);
            if (!attributes || !value || !std::holds_alternative<std::int64_t>(value->value))
                return false;
            const std::size_t nameAt = at + 4 + value->size;
            const auto name = in.lengthPrefixedString(nameAt);
            if (!name)
                return false;
            enumerators.push_back({*attributes, std::get<std::int64_t>(value->value), *name});
            at = nameAt + 1 + name->size();
        } else {
            // Any other leaf stops the walk; entries already pushed stay in both vectors.
            return false;
        }
    }
    return true;
}

} // namespace formats::cv
