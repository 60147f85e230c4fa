// The few DWARF location expressions a C compiler writes for unoptimised
// variables, decoded; anything else is reported as not expressible.
#pragma once

#include "toolchain/codeview/dwarf_info.h"

#include <cstdint>
#include <optional>

namespace toolchain::dwarf {

struct Location {
    enum class Kind {
        FrameOffset,    // DW_OP_fbreg N: N bytes from the frame base
        Register,       // DW_OP_regN: the value lives in register N
        RegisterOffset, // DW_OP_bregN M: M bytes from register N
        Address,        // DW_OP_addr A: static storage
        CallFrameCfa,   // DW_OP_call_frame_cfa (a frame base)
    };
    Kind kind;
    std::int64_t offset = 0;     // FrameOffset, RegisterOffset; Address: the address
    unsigned registerNumber = 0; // Register, RegisterOffset
};

std::optional<Location> DecodeLocation(Bytes expression, std::uint8_t addressSize);

} // namespace toolchain::dwarf
