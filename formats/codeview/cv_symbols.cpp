/*
 * Splits a symbol block into records and converts single kinds to and from plain structures.
 * ReadSymbolBlock only frames records: each gets its offset, kind and a body span into the given
 * block. Each Decode function checks the kind and its fixed-size prefix, reads fields at fixed
 * offsets, and ends with the length-prefixed name. It returns nullopt when the kind is wrong or
 * the data is cut off. The Encode functions write the same layouts through RecordWriter.
 */
#include "formats/codeview/cv_symbols.h"

#include "formats/bytes/byte_reader.h"
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_record_writer.h"
#include "formats/codeview/cv_types.h"

#include <cassert>

namespace formats::cv {

bool ReadSymbolBlock(std::span<const std::uint8_t> block, std::size_t start, SymbolBlock& out,
                     std::string& error) {
    const ByteReader in(block);
    std::size_t at = start;
    // A record is a 16-bit length counting the kind and body, then the kind, then the body.
    // Example: length 6 at offset 4 gives a 4-byte body at 8 and the next record at 12. Records
    // are appended to out without clearing it, and a single trailing byte fails the length read.
    while (at < block.size()) {
        const auto length = in.u16(at);
        const auto kind = in.u16(at + 2);
        // A length below 2 would leave no room for the kind and would make the body size wrap.
        if (!length || !kind || *length < 2 || !in.contains(at + 2, *length)) {
            error = "damaged symbol record at offset " + std::to_string(at) +
                    ": its length runs past the block";
            return false;
        }
        out.records.push_back(
            {static_cast<std::uint32_t>(at), *kind, block.subspan(at + 4, *length - 2)});
        at += 2 + std::size_t{*length};
    }
    return true;
}

std::optional<ProcedureSymbol> DecodeProcedure(const SymbolRecord& record) {
    const ByteReader in(record.body);
    // The fixed part is 33 bytes: seven 32-bit fields, the segment and type, and one flag byte;
    // the name follows. EncodeProcedure writes the same order.
    if ((record.kind != S_GPROC32 && record.kind != S_LPROC32) || !in.contains(0, 33))
        return std::nullopt;
    ProcedureSymbol symbol{*in.u32(0),  *in.u32(4),  *in.u32(8),  *in.u32(12),
                           *in.u32(16), *in.u32(20), *in.u32(24), *in.u16(28),
                           *in.u16(30), *in.u8(32),  {}};
    const auto name = in.lengthPrefixedString(33);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

std::vector<std::uint8_t> EncodeProcedure(const ProcedureSymbol& symbol, std::uint16_t kind) {
    assert(kind == S_GPROC32 || kind == S_LPROC32);
    return RecordWriter(kind)
        .u32(symbol.parent)
        .u32(symbol.end)
        .u32(symbol.next)
        .u32(symbol.length)
        .u32(symbol.debugStart)
        .u32(symbol.debugEnd)
        .u32(symbol.offset)
        .u16(symbol.segment)
        .u16(symbol.type)
        .u8(symbol.flags)
        .name(symbol.name)
        .finishSymbol();
}

std::optional<BlockSymbol> DecodeBlock(const SymbolRecord& record) {
    const ByteReader in(record.body);
    // 18 bytes: parent, end, length and offset, then the 16-bit segment.
    if (record.kind != S_BLOCK32 || !in.contains(0, 18))
        return std::nullopt;
    BlockSymbol symbol{*in.u32(0), *in.u32(4), *in.u32(8), *in.u32(12), *in.u16(16), {}};
    const auto name = in.lengthPrefixedString(18);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

std::optional<DataSymbol> DecodeData(const SymbolRecord& record) {
    const ByteReader in(record.body);
    if ((record.kind != S_LDATA32 && record.kind != S_GDATA32 && record.kind != S_PUB32) ||
        !in.contains(0, 8))
        return std::nullopt;
    DataSymbol symbol{*in.u32(0), *in.u16(4), *in.u16(6), {}};
    const auto name = in.lengthPrefixedString(8);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

std::optional<FrameSymbol> DecodeFrame(const SymbolRecord& record) {
    const ByteReader in(record.body);
    if (record.kind != S_BPREL32 || !in.contains(0, 6))
        return std::nullopt;
    // The offset is read as signed, so a stored 0xFFFFFFF8 becomes -8.
    FrameSymbol symbol{static_cast<std::int32_t>(*in.u32(0)), *in.u16(4), {}};
    const auto name = in.lengthPrefixedString(6);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

std::optional<RegisterSymbol> DecodeRegister(const SymbolRecord& record) {
    const ByteReader in(record.body);
    if (record.kind != S_REGISTER || !in.contains(0, 4))
        return std::nullopt;
    RegisterSymbol symbol{*in.u16(0), *in.u16(2), {}};
    const auto name = in.lengthPrefixedString(4);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

// Layout: offset (32 bits), type (16), register (16), name.
std::optional<RegisterRelativeSymbol> DecodeRegisterRelative(const SymbolRecord& record) {
    const ByteReader in(record.body);
    if (record.kind != S_REGREL32 || !in.contains(0, 8))
        return std::nullopt;
    RegisterRelativeSymbol symbol{static_cast<std::int32_t>(*in.u32(0)), *in.u16(4), *in.u16(6),
                                  {}};
    const auto name = in.lengthPrefixedString(8);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

// Mirrors DecodeRegisterRelative's layout; the signed offset is stored as its 32-bit
// two's-complement pattern.
std::vector<std::uint8_t> EncodeRegisterRelative(const RegisterRelativeSymbol& symbol) {
    return RecordWriter(S_REGREL32)
        .u32(static_cast<std::uint32_t>(symbol.offset))
        .u16(symbol.type)
        .u16(symbol.registerNumber)
        .name(symbol.name)
        .finishSymbol();
}

std::optional<ConstantSymbol> DecodeConstant(const SymbolRecord& record) {
    const ByteReader in(record.body);
    const auto type = in.u16(0);
    if (record.kind != S_CONSTANT || !type)
        return std::nullopt;
    // The value is a numeric leaf of variable size starting at byte 2; the name starts right after
    // it, whichever form the leaf took.
    const auto value = ReadNumeric(record.body, 2);
    if (!value)
        return std::nullopt;
    ConstantSymbol symbol;
    symbol.type = *type;
    // A text leaf fills text and any other fills number, so a returned symbol has exactly one of
    // them set.
    if (const auto* text = std::get_if<std::string>(&value->value))
        symbol.text = *text;
    else
        symbol.number = std::get<std::int64_t>(value->value);
    const auto name = in.lengthPrefixedString(2 + value->size);
    if (!name)
        return std::nullopt;
    symbol.name = *name;
    return symbol;
}

std::optional<CompileSymbol> DecodeCompile(const SymbolRecord& record) {
    const ByteReader in(record.body);
    if (record.kind != S_COMPILE || !in.contains(0, 4))
        return std::nullopt;
    // Machine at byte 0 and language at byte 1; bytes 2 and 3 are skipped, and the version string
    // starts at 4.
    CompileSymbol symbol{*in.u8(0), *in.u8(1), {}};
    const auto version = in.lengthPrefixedString(4);
    if (!version)
        return std::nullopt;
    symbol.version = *version;
    return symbol;
}

} // namespace formats::cv
