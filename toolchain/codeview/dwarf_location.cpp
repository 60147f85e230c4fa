/*
 * Decodes a location expression that is exactly one operation (fbreg, regN, bregN, addr or
 * call_frame_cfa) into a Location; any other first operation, a trailing operation or a truncated
 * operand gives nullopt.
 */
#include "toolchain/codeview/dwarf_location.h"

#include "formats/bytes/byte_reader.h"
#include "toolchain/codeview/dwarf_constants.h"

namespace toolchain::dwarf {

using formats::ByteReader;

std::optional<Location> DecodeLocation(Bytes expression, std::uint8_t addressSize) {
    ByteReader in(expression);
    const std::uint8_t op = in.readU8();
    // Every accepted branch replaces this value, so the initial kind never survives.
    Location location{Location::Kind::Address};
    if (op == DW_OP_fbreg) {
        location = {Location::Kind::FrameOffset, in.readSleb()};
    } else if (op >= DW_OP_reg0 && op <= DW_OP_reg31) {
        location = {Location::Kind::Register, 0, static_cast<unsigned>(op - DW_OP_reg0)};
    } else if (op >= DW_OP_breg0 && op <= DW_OP_breg31) {
        location = {Location::Kind::RegisterOffset, 0, static_cast<unsigned>(op - DW_OP_breg0)};
        location.offset = in.readSleb();
    } else if (op == DW_OP_addr) {
        // The operand is addressSize bytes and is stored in offset as a signed value.
        location = {Location::Kind::Address,
                    static_cast<std::int64_t>(in.readUnsigned(addressSize))};
    } else if (op == DW_OP_call_frame_cfa) {
        location = {Location::Kind::CallFrameCfa};
    } else {
        return std::nullopt;
    }
    // A single operation only: pieces and computed values are not expressible.
    if (in.failed() || !in.atEnd())
        return std::nullopt;
    return location;
}

} // namespace toolchain::dwarf
