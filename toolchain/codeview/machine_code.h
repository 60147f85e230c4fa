// What the converter needs to know of a function's machine code: where its
// frame is set up (the debugger stops after that) and where it is taken down.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace toolchain::cv {

struct FrameShape {
    bool ebpFrame = false;                      // push ebp; mov ebp, esp at the start
    std::uint32_t prologueEnd = 0;              // offset of the first instruction after the set-up
    std::optional<std::uint32_t> epilogueStart; // offset of the tear-down before the last ret
};

FrameShape AnalyseFrame(std::span<const std::uint8_t> code);

} // namespace toolchain::cv
