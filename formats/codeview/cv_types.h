// The global type table (sstGlobalTypes) and its records decoded: pointers,
// arrays, structures, unions, enumerations, procedures, argument lists, field
// lists and bit fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace formats::cv {

// A numeric leaf: a number, or the text of an LF_VARSTRING.
struct NumericValue {
    std::variant<std::int64_t, std::string> value;
    std::size_t size = 0; // bytes the leaf took
};
std::optional<NumericValue> ReadNumeric(std::span<const std::uint8_t> bytes, std::size_t at);

struct TypeRecord {
    std::uint16_t leaf = 0;
    std::span<const std::uint8_t> body; // after the length and leaf
};

class TypeTable {
public:
    // False, with `error`, when the offsets or the records run past the subsection.
    bool parse(std::span<const std::uint8_t> subsection, std::string& error);

    std::size_t count() const { return offsets_.size(); }
    // The record of a type index (0x1000 and above); nothing for primitives and
    // indices past the table.
    std::optional<TypeRecord> record(std::uint16_t index) const;

private:
    std::span<const std::uint8_t> records_;
    std::vector<std::uint32_t> offsets_;
};

struct PointerType {
    std::uint16_t attributes = 0, target = 0;
};
struct ArrayType {
    std::uint16_t element = 0, index = 0;
    std::int64_t size = 0;
    std::string name;
};
struct RecordType { // LF_STRUCTURE and LF_UNION
    std::uint16_t count = 0, fieldList = 0, property = 0;
    std::int64_t size = 0;
    std::string name;
};
struct EnumType {
    std::uint16_t count = 0, underlying = 0, fieldList = 0, property = 0;
    std::string name;
};
struct ProcedureType {
    std::uint16_t returnType = 0;
    std::uint8_t callingConvention = 0;
    std::uint16_t parameterCount = 0, argumentList = 0;
};
struct BitfieldType {
    std::uint8_t length = 0, position = 0;
    std::uint16_t type = 0;
};
struct FieldMember { // LF_MEMBER
    std::uint16_t type = 0, attributes = 0;
    std::int64_t offset = 0;
    std::string name;
};
struct Enumerator { // LF_ENUMERATE
    std::uint16_t attributes = 0;
    std::int64_t value = 0;
    std::string name;
};

std::optional<PointerType> DecodePointer(const TypeRecord& record);
std::optional<ArrayType> DecodeArray(const TypeRecord& record);
std::optional<RecordType> DecodeRecord(const TypeRecord& record);
std::optional<EnumType> DecodeEnum(const TypeRecord& record);
std::optional<ProcedureType> DecodeProcedureType(const TypeRecord& record);
std::optional<std::vector<std::uint16_t>> DecodeArgumentList(const TypeRecord& record);
std::optional<BitfieldType> DecodeBitfield(const TypeRecord& record);
// The members of a field list; a leaf other than LF_MEMBER or LF_ENUMERATE, or a
// damaged member, ends the list with what was read before (and false).
bool DecodeFieldList(const TypeRecord& record, std::vector<FieldMember>& members,
                     std::vector<Enumerator>& enumerators);

} // namespace formats::cv
