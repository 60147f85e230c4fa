/*
 * Decodes just enough of the x86 instruction at EIP for stepping decisions. Prefixes are skipped
 * while their operand-size, address-size and repeat effects are noted. The opcode then picks a
 * StepKind, and the length is prefixes plus opcode plus operand bytes. For FF /2 calls the target
 * is worked out from the context's registers and, for memory operands, from a word read through
 * readWord.
 */
#include "debugger/debug/step_decoder.h"

namespace scrib::dbg {

namespace {

// Gives 0 when fewer than four bytes remain, so a truncated buffer yields a zero displacement.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 4 > bytes.size())
        return 0;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool isPrefix(std::uint8_t byte) {
    switch (byte) {
    case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:
        return true;
    default:
        return false;
    }
}

bool isString(std::uint8_t opcode) {
    return (opcode >= 0x6C && opcode <= 0x6F) || (opcode >= 0xA4 && opcode <= 0xA7) ||
           (opcode >= 0xAA && opcode <= 0xAF);
}

// The bytes a ModRM operand takes (ModRM, SIB, displacement), from `at`.
int operandLength(std::span<const std::uint8_t> bytes, std::size_t at, bool address16) {
    if (at >= bytes.size())
        return -1;
    const unsigned mod = bytes[at] >> 6, rm = bytes[at] & 7;
    if (mod == 3)
        return 1;
    if (address16) {
        if (mod == 0)
            return rm == 6 ? 3 : 1;
        return mod == 1 ? 2 : 3;
    }
    // With 32-bit addressing, rm 4 adds a SIB byte, and a SIB base of 5 under mod 0 means a bare
    // disp32. Example: FF 15 with ModRM 0x15 (mod 0, rm 5) gives 1 + 4 = 5 operand bytes, 6 in
    // all.
    int length = 1;
    unsigned base = rm;
    if (rm == 4) {
        if (at + 1 >= bytes.size())
            return -1;
        base = bytes[at + 1] & 7;
        ++length;
    }
    if (mod == 0)
        return length + (base == 5 ? 4 : 0);
    return length + (mod == 1 ? 1 : 4);
}

} // namespace

std::uint32_t RegisterByNumber(const platform::debugapi::Context& c, unsigned number) {
    // Only the low three bits pick the register, in ModRM order.
    switch (number & 7) {
    case 0: return c.eax;
    case 1: return c.ecx;
    case 2: return c.edx;
    case 3: return c.ebx;
    case 4: return c.esp;
    case 5: return c.ebp;
    case 6: return c.esi;
    default: return c.edi;
    }
}

std::optional<std::uint32_t> ImportStubSlot(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6 || bytes[0] != 0xFF || bytes[1] != 0x25)
        return std::nullopt;
    return u32At(bytes, 2);
}

StepInstruction DecodeStepInstruction(std::span<const std::uint8_t> bytes, std::uint32_t eip,
                                      const platform::debugapi::Context& context,
                                      const WordReader& readWord) {
    StepInstruction result;
    bool operand16 = false, address16 = false, repeat = false;
    std::size_t at = 0;
    while (at < bytes.size() && isPrefix(bytes[at])) {
        // Each 66 or 67 prefix flips its flag, so a pair of the same prefix cancels. F2 and F3
        // both count as a repeat.
        operand16 ^= bytes[at] == 0x66;
        address16 ^= bytes[at] == 0x67;
        repeat |= bytes[at] == 0xF2 || bytes[at] == 0xF3;
        ++at;
    }
    if (at >= bytes.size())
        return result;
    const std::uint8_t opcode = bytes[at];
    // length counts the prefixes, the opcode and operandBytes. The E8 and FF cases call finish for
    // this before filling in target.
    const auto finish = [&](StepKind kind, int operandBytes) {
        result.kind = kind;
        result.length = static_cast<int>(at) + 1 + operandBytes;
        return result;
    };
    switch (opcode) {
    case 0xE8: {
        finish(StepKind::DirectCall, operand16 ? 2 : 4);
        const std::uint32_t displacement =
            operand16 ? static_cast<std::uint32_t>(static_cast<std::int16_t>(
                            bytes.size() > at + 2 ? bytes[at + 1] | bytes[at + 2] << 8 : 0))
                      : u32At(bytes, at + 1);
        // The displacement counts from the end of the call: at EIP 0x401000, E8 10 00 00 00 is 5
        // bytes long and goes to 0x401015.
        result.target = eip + static_cast<std::uint32_t>(result.length) + displacement;
        return result;
    }
    case 0x9A:
        return finish(StepKind::FarCall, operand16 ? 4 : 6);
    case 0xCD:
        return finish(StepKind::Interrupt, 1);
    case 0xCC:
    case 0xCE:
        return finish(StepKind::Interrupt, 0);
    case 0xE0:
    case 0xE1:
    case 0xE2:
        return finish(StepKind::Loop, 1);
    case 0xFF: {
        if (at + 1 >= bytes.size())
            return result;
        const std::uint8_t modrm = bytes[at + 1];
        const unsigned reg = (modrm >> 3) & 7;
        // Only /2 (near) and /3 (far) are calls. INC, DEC, JMP and PUSH under FF are stepped as
        // Other.
        if (reg != 2 && reg != 3)
            return result;
        const int operand = operandLength(bytes, at + 1, address16);
        if (operand < 0)
            return result;
        finish(StepKind::IndirectCall, operand);
        if (address16 || reg == 3)
            return result; // far or 16-bit addressed calls: target unknown
        const unsigned mod = modrm >> 6, rm = modrm & 7;
        if (mod == 3) {
            result.target = RegisterByNumber(context, rm);
            return result;
        }
        std::optional<std::uint32_t> address;
        // Three forms are worked out: [disp32], [disp32 + index << scale] where SIB index 4 means
        // no index, and [reg + disp8]. Mod 2 and other SIB bases leave target empty.
        if (mod == 0 && rm == 5) {
            address = u32At(bytes, at + 2);
            result.slot = address;
        } else if (mod == 0 && rm == 4 && (bytes[at + 2] & 7) == 5) {
            const std::uint8_t sib = bytes[at + 2];
            const unsigned index = (sib >> 3) & 7;
            std::uint32_t base = u32At(bytes, at + 3);
            if (index != 4)
                base += RegisterByNumber(context, index) << (sib >> 6);
            address = base;
        } else if (mod == 1 && rm != 4) {
            const auto displacement = static_cast<std::int8_t>(bytes[at + 2]);
            address = RegisterByNumber(context, rm) + static_cast<std::uint32_t>(displacement);
        }
        if (address)
            result.target = readWord(*address);
        return result;
    }
    default:
        if (repeat && isString(opcode))
            return finish(StepKind::RepeatString, 0);
        return result;
    }
}

} // namespace scrib::dbg
