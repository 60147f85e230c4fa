/*
 * Reads the frame shape of a 32-bit x86 function from its bytes. The prologue is push ebp plus the
 * move into ebp, followed by up to six saved-register pushes or esp subtractions. The epilogue is
 * found independently: register pops, then leave or pop ebp, just before a final ret or ret imm16.
 * Offsets are relative to the span's start.
 */
#include "toolchain/codeview/machine_code.h"

namespace toolchain::cv {

namespace {

constexpr std::uint8_t kPushEbp = 0x55;
constexpr std::uint8_t kPopEbp = 0x5D;
constexpr std::uint8_t kLeave = 0xC9;
constexpr std::uint8_t kRet = 0xC3;
constexpr std::uint8_t kRetImmediate = 0xC2;

bool isSavedRegisterPush(std::uint8_t byte) {
    return byte == 0x53 || byte == 0x56 || byte == 0x57; // push ebx, esi, edi
}
bool isSavedRegisterPop(std::uint8_t byte) {
    return byte == 0x5B || byte == 0x5E || byte == 0x5F; // pop ebx, esi, edi
}

} // namespace

FrameShape AnalyseFrame(std::span<const std::uint8_t> code) {
    FrameShape shape;
    const std::size_t size = code.size();
    // Past the end, at returns -1, so pattern tests on short code fail instead of reading beyond
    // the span.
    auto at = [&](std::size_t i) -> int { return i < size ? code[i] : -1; };

    std::size_t i = 0;
    if (at(0) == kPushEbp &&
        ((at(1) == 0x89 && at(2) == 0xE5) || (at(1) == 0x8B && at(2) == 0xEC))) {
        shape.ebpFrame = true;
        i = 3;
        // Saved registers and the locals' space, in either order.
        for (int step = 0; step < 6; ++step) {
            // A -1 from at becomes 0xFF, which matches no push. Each sub form also checks its full
            // length, so prologueEnd never passes the end of the span.
            if (isSavedRegisterPush(static_cast<std::uint8_t>(at(i))))
                i += 1;
            else if (at(i) == 0x83 && at(i + 1) == 0xEC && i + 3 <= size) // sub esp, imm8
                i += 3;
            else if (at(i) == 0x81 && at(i + 1) == 0xEC && i + 6 <= size) // sub esp, imm32
                i += 6;
            else
                break;
        }
    }
    shape.prologueEnd = static_cast<std::uint32_t>(i);

    // If the last byte is neither ret nor the start of ret imm16, ret stays at size and no
    // epilogue is recorded.
    std::size_t ret = size;
    if (size >= 1 && code[size - 1] == kRet)
        ret = size - 1;
    else if (size >= 3 && code[size - 3] == kRetImmediate)
        ret = size - 3;
    if (ret < size && ret > 0 && (code[ret - 1] == kLeave || code[ret - 1] == kPopEbp)) {
        std::size_t start = ret - 1;
        // Example: a function ending in pop edi, pop esi, pop ebx, leave, ret with size n gives
        // ret n-1 and leave at n-2; the walk back over the three pops sets epilogueStart to n-5.
        while (start > 0 && isSavedRegisterPop(code[start - 1]))
            --start;
        shape.epilogueStart = static_cast<std::uint32_t>(start);
    }
    return shape;
}

} // namespace toolchain::cv
