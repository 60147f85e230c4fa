// What the stepping rules need to know of the instruction at EIP: its length
// when it is one to step over (a call, an interrupt, a loop, a repeated string
// instruction), and where an indirect call goes. Everything else is "not a
// step-over instruction" and is single-stepped. Pure decoding: no debuggee
// access except through the reader given for indirect call targets.
#pragma once

#include "platform/debugapi/debug_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace scrib::dbg {

// Bytes read at EIP for decoding.
inline constexpr std::size_t kDecodeBytes = 16;

enum class StepKind {
    Other,        // single-step it
    DirectCall,   // E8 rel32 (or rel16)
    IndirectCall, // FF /2, FF /3
    FarCall,      // 9A
    Interrupt,    // CD n, CC, CE
    Loop,         // E0-E2
    RepeatString, // a string instruction with a repeat prefix
};

struct StepInstruction {
    StepKind kind = StepKind::Other;
    int length = -1; // prefixes included; -1 for Other
    // Direct calls: EIP + length + displacement. Indirect calls: the target when
    // the operand can be worked out (a register, [disp32], [base + disp8], the
    // table entry of an absolute address with a scaled index).
    std::optional<std::uint32_t> target;
    // An indirect call through a memory slot at a fixed address (FF 15 disp32):
    // the slot, as import calls name their import address table entry.
    std::optional<std::uint32_t> slot;
};

// Reads a 32-bit word of debuggee memory.
using WordReader = std::function<std::optional<std::uint32_t>(std::uint32_t address)>;

StepInstruction DecodeStepInstruction(std::span<const std::uint8_t> bytes, std::uint32_t eip,
                                      const platform::debugapi::Context& context,
                                      const WordReader& readWord);

// The register of a ModRM/SIB number: 0 EAX, 1 ECX, 2 EDX, 3 EBX, 4 ESP, 5 EBP, 6 ESI, 7 EDI.
std::uint32_t RegisterByNumber(const platform::debugapi::Context& context, unsigned number);

// A `jmp [slot]` import stub (FF 25 slot): the slot.
std::optional<std::uint32_t> ImportStubSlot(std::span<const std::uint8_t> bytes);

} // namespace scrib::dbg
