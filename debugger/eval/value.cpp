/*
 * Reads a debuggee value as a number: bytes come from memory at the value's address or from its
 * held bytes, bit fields are cut out of their underlying integer, and the result is sign-extended,
 * left unsigned or reinterpreted as floating point by the type's kind.
 */
#include "debugger/eval/value.h"

#include "formats/codeview/cv_format.h"

namespace scrib::dbg {

namespace cv = formats::cv;

namespace {

// A held value has only eight bytes, so a longer read fails instead of copying past them.
bool readBytes(const Value& value, const ReadMemory& read, void* buffer, std::size_t size) {
    if (value.address)
        return read(*value.address, buffer, size);
    if (size > value.held.size())
        return false;
    std::memcpy(buffer, value.held.data(), size);
    return true;
}

// Treats the low bits of raw as a two's complement field: bits 4 and raw 12 give sign 8, then (12
// ^ 8) - 8 = -4.
std::uint64_t signExtended(std::uint64_t raw, unsigned bits) {
    if (bits == 0 || bits >= 64)
        return raw;
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    raw &= (sign << 1) - 1;
    return (raw ^ sign) - sign;
}

} // namespace

std::optional<Scalar> ReadScalar(const Value& value, const ReadMemory& read) {
    // A function name reads as its start address.
    if (value.function)
        return Scalar{Scalar::Kind::Unsigned, *value.function, 0};
    const TypeView& types = value.types;
    std::uint16_t type = value.type;
    unsigned position = 0, length = 0;
    if (types.kind(type) == TypeKind::Bitfield) {
        const auto bits = cv::DecodeBitfield(*types.record(type));
        if (!bits || bits->length == 0 || bits->length > 64)
            return std::nullopt;
        position = bits->position;
        length = bits->length;
        type = bits->type;
    }
    const TypeKind kind = types.kind(type);
    // Enumerations are always read as four bytes, whatever size the table records.
    const std::uint32_t size = kind == TypeKind::Enumeration ? 4 : types.size(type);
    std::uint64_t raw = 0;
    if (size == 0 || size > 8 || !readBytes(value, read, &raw, size))
        return std::nullopt;
    // Position 3, length 4 and raw 0x78 give 0xF, which a signed underlying type then extends to
    // -1.
    if (length) {
        raw >>= position;
        if (length < 64)
            raw &= (std::uint64_t{1} << length) - 1;
    }
    const unsigned width = length ? length : 8 * size;
    switch (kind) {
    case TypeKind::Float: {
        Scalar scalar{Scalar::Kind::Float, 0, 0};
        if (size == 4) {
            float single = 0;
            std::memcpy(&single, &raw, 4);
            scalar.real = single;
        } else if (size == 8) {
            std::memcpy(&scalar.real, &raw, 8);
        } else {
            return std::nullopt;
        }
        return scalar;
    }
    case TypeKind::Signed:
    case TypeKind::Enumeration:
        return Scalar{Scalar::Kind::Signed, signExtended(raw, width), 0};
    case TypeKind::Character:
        return type == cv::T_UCHAR ? Scalar{Scalar::Kind::Unsigned, raw, 0}
                                   : Scalar{Scalar::Kind::Signed, signExtended(raw, width), 0};
    case TypeKind::Unsigned:
    case TypeKind::Pointer:
        return Scalar{Scalar::Kind::Unsigned, raw, 0};
    default:
        return std::nullopt;
    }
}

} // namespace scrib::dbg
