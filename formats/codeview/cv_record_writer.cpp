/*
 * Builds records byte by byte in little-endian order. The constructor writes the kind, and chained
 * calls append fields. A finish call then pads the bytes and prepends the 16-bit length. Symbols
 * pad with zeros; types and field-list members pad with pad leaves. PatchU32 rewrites a 32-bit
 * field already written, as SymbolStream does for scope links.
 */
#include "formats/codeview/cv_record_writer.h"

#include "formats/codeview/cv_format.h"

#include <algorithm>
#include <limits>

namespace formats::cv {

RecordWriter::RecordWriter(std::uint16_t kind) {
    u16(kind);
}

RecordWriter& RecordWriter::u8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

RecordWriter& RecordWriter::u16(std::uint16_t value) {
    return u8(static_cast<std::uint8_t>(value)).u8(static_cast<std::uint8_t>(value >> 8));
}

RecordWriter& RecordWriter::u32(std::uint32_t value) {
    return u16(static_cast<std::uint16_t>(value)).u16(static_cast<std::uint16_t>(value >> 16));
}

// Picks the smallest leaf that holds the value. Values 0 to 0x7FFF go in as a plain 16-bit word,
// so LF_CHAR and LF_SHORT are reached only by negatives. Examples: 5 gives 05 00; -1 gives LF_CHAR
// then FF; 40000 gives LF_USHORT; -40000 gives LF_LONG; 3,000,000,000 gives LF_ULONG. Anything
// outside the 32-bit ranges takes LF_QUADWORD and eight bytes.
RecordWriter& RecordWriter::numeric(std::int64_t value) {
    if (value >= 0 && value < LF_NUMERIC)
        return u16(static_cast<std::uint16_t>(value));
    if (value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max())
        return u16(LF_CHAR).u8(static_cast<std::uint8_t>(value));
    if (value >= std::numeric_limits<std::int16_t>::min() &&
        value <= std::numeric_limits<std::int16_t>::max())
        return u16(LF_SHORT).u16(static_cast<std::uint16_t>(value));
    if (value >= 0 && value <= std::numeric_limits<std::uint16_t>::max())
        return u16(LF_USHORT).u16(static_cast<std::uint16_t>(value));
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
        return u16(LF_LONG).u32(static_cast<std::uint32_t>(value));
    if (value >= 0 && value <= std::numeric_limits<std::uint32_t>::max())
        return u16(LF_ULONG).u32(static_cast<std::uint32_t>(value));
    u16(LF_QUADWORD);
    return u32(static_cast<std::uint32_t>(value)).u32(static_cast<std::uint32_t>(value >> 32));
}

RecordWriter& RecordWriter::name(std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    u8(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return *this;
}

RecordWriter& RecordWriter::bytes(const RecordBytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

RecordWriter& RecordWriter::varString(std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    u16(LF_VARSTRING).u16(static_cast<std::uint16_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return *this;
}

RecordWriter& RecordWriter::padMember() {
    padLeaves(0);
    return *this;
}

// lengthBytes counts the length word still to be prepended, so the finished record ends on a
// multiple of 4. Each pad byte is 0xF0 plus the bytes left to the boundary, so a body two short
// gets F2 F1.
void RecordWriter::padLeaves(std::size_t lengthBytes) {
    while ((bytes_.size() + lengthBytes) % 4 != 0) {
        const std::size_t missing = 4 - (bytes_.size() + lengthBytes) % 4;
        u8(static_cast<std::uint8_t>(kPadBase + missing));
    }
}

RecordBytes RecordWriter::finishSymbol() {
    // Zero padding; the + 2 counts the length word that withLength prepends.
    while ((bytes_.size() + 2) % 4 != 0)
        bytes_.push_back(0);
    return withLength();
}

RecordBytes RecordWriter::finishType() {
    padLeaves(2);
    return withLength();
}

// The length counts the kind and body but not the length word itself, which is why ReadSymbolBlock
// steps on by 2 + length.
RecordBytes RecordWriter::withLength() const {
    RecordBytes record;
    record.reserve(bytes_.size() + 2);
    record.push_back(static_cast<std::uint8_t>(bytes_.size()));
    record.push_back(static_cast<std::uint8_t>(bytes_.size() >> 8));
    record.insert(record.end(), bytes_.begin(), bytes_.end());
    return record;
}

// Writes little-endian; bytes.at throws std::out_of_range if the field would run past the end.
void PatchU32(RecordBytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace formats::cv
