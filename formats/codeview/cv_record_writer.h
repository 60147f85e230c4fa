// Building the byte form of CodeView records: little-endian fields, numeric
// leaves, length-prefixed names, and the closing length and padding.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace formats::cv {

using RecordBytes = std::vector<std::uint8_t>;

class RecordWriter {
public:
    // Starts a record of this kind (a symbol kind or a type leaf).
    explicit RecordWriter(std::uint16_t kind);

    RecordWriter& u8(std::uint8_t value);
    RecordWriter& u16(std::uint16_t value);
    RecordWriter& u32(std::uint32_t value);
    RecordWriter& numeric(std::int64_t value);
    // A name of at most 255 bytes behind its length byte; longer names are cut.
    RecordWriter& name(std::string_view text);
    RecordWriter& bytes(const RecordBytes& more);
    // A numeric leaf holding a text (LF_VARSTRING): 16-bit length, characters.
    RecordWriter& varString(std::string_view text);
    // Pads with 0xF3 0xF2 0xF1 to a multiple of 4: each member of a field list
    // ends aligned.
    RecordWriter& padMember();

    std::size_t size() const { return bytes_.size(); }

    // The finished record: its 16-bit length, then the kind and body, padded to a
    // multiple of 4 with zeros (symbols) or pad leaves (types). The writer is
    // spent afterwards.
    RecordBytes finishSymbol();
    RecordBytes finishType();

    // The body alone, without length: a field-list member.
    RecordBytes takeBody() { return std::move(bytes_); }

private:
    void padLeaves(std::size_t lengthBytes);
    // The 16-bit length, then the bytes so far.
    RecordBytes withLength() const;

    RecordBytes bytes_; // from the kind on
};

// Writes a 32-bit value into bytes already written.
void PatchU32(RecordBytes& bytes, std::size_t at, std::uint32_t value);

} // namespace formats::cv
