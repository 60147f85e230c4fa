// The instructions the stepping rules treat specially: their lengths with
// prefixes, the targets of direct and indirect calls, import stubs.
#include "debugger/debug/step_decoder.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace scrib::dbg {
namespace {

using platform::debugapi::Context;

// Each row gives the bytes at eip, the expected kind, the length (-1 for Other), the call target
// if the decoder can work it out, and the slot the target was read from; all rows share one
// register context and one memory map.
TEST(StepDecoder, LengthsKindsAndTargets) {
    Context context{};
    // Only "call eax" reads eax, and only "call [ebp+8]" reads ebp: 0x0022FF00 + 8 = 0x0022FF08, a
    // key of the map below.
    context.eax = 0x7C801234;
    context.ebp = 0x0022FF00;
    // Words of the debuggee by address; a missing address stands for memory that cannot be read.
    const std::map<std::uint32_t, std::uint32_t> memory = {
        {0x0040E148, 0x7C805678}, // an import address table slot
        {0x0022FF08, 0x00401500}, // [ebp + 8]
        {0x00403010, 0x00401600}, // a table entry
    };
    // For "call [ebp+disp32]" the operand is 0x0022FF00 + 0x100 = 0x00230000, which is not in the
    // map, so the reader returns nullopt and the expected target stays empty.
    const WordReader read = [&](std::uint32_t address) -> std::optional<std::uint32_t> {
        const auto found = memory.find(address);
        if (found == memory.end())
            return std::nullopt;
        return found->second;
    };
    // Relative targets count from the end of the instruction: 0x00401000 + 5 + 0x10 = 0x00401015;
    // rel -5 gives back 0x00401000; with the 0x66 prefix the length is 4, so 0x00401000 + 4 + 0x10
    // = 0x00401014.
    const std::uint32_t eip = 0x00401000;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        StepKind kind;
        int length;
        std::optional<std::uint32_t> target;
        // Only the "call [slot]" row expects a slot; the SIB form with the same kind of absolute
        // address expects none.
        std::optional<std::uint32_t> slot;
    } cases[] = {
        {"call rel32", {0xE8, 0x10, 0x00, 0x00, 0x00}, StepKind::DirectCall, 5, 0x00401015, {}},
        {"call backwards", {0xE8, 0xFB, 0xFF, 0xFF, 0xFF}, StepKind::DirectCall, 5, 0x00401000, {}},
        {"call rel16", {0x66, 0xE8, 0x10, 0x00}, StepKind::DirectCall, 4, 0x00401014, {}},
        {"call eax", {0xFF, 0xD0}, StepKind::IndirectCall, 2, 0x7C801234, {}},
        {"call [slot]", {0xFF, 0x15, 0x48, 0xE1, 0x40, 0x00}, StepKind::IndirectCall, 6,
         0x7C805678, 0x0040E148},
        {"call [ebp+8]", {0xFF, 0x55, 0x08}, StepKind::IndirectCall, 3, 0x00401500, {}},
        {"call [disp32] through a SIB byte without index",
         {0xFF, 0x14, 0x25, 0x10, 0x30, 0x40, 0x00}, StepKind::IndirectCall, 7, 0x00401600, {}},
        {"call [ebp+disp32]: target unknown", {0xFF, 0x95, 0x00, 0x01, 0x00, 0x00},
         StepKind::IndirectCall, 6, {}, {}},
        {"far call [mem]: target unknown", {0xFF, 0x1D, 0x00, 0x30, 0x40, 0x00},
         StepKind::IndirectCall, 6, {}, {}},
        {"far call", {0x9A, 1, 2, 3, 4, 5, 6}, StepKind::FarCall, 7, {}, {}},
        {"int 2Eh", {0xCD, 0x2E}, StepKind::Interrupt, 2, {}, {}},
        {"int3", {0xCC}, StepKind::Interrupt, 1, {}, {}},
        {"loop", {0xE2, 0xFE}, StepKind::Loop, 2, {}, {}},
        {"rep movsd", {0xF3, 0xA5}, StepKind::RepeatString, 2, {}, {}},
        {"rep stosb with a segment override", {0x26, 0xF3, 0xAA}, StepKind::RepeatString, 3, {}, {}},
        {"movsd without repeat", {0xA5}, StepKind::Other, -1, {}, {}},
        {"jmp [slot] is no call", {0xFF, 0x25, 0x48, 0xE1, 0x40, 0x00}, StepKind::Other, -1, {}, {}},
        {"push [mem] is no call", {0xFF, 0x35, 0x00, 0x30, 0x40, 0x00}, StepKind::Other, -1, {}, {}},
        {"mov", {0x89, 0xE5}, StepKind::Other, -1, {}, {}},
        {"prefixes only", {0x66, 0x67}, StepKind::Other, -1, {}, {}},
        {"cut-off ModRM", {0xFF}, StepKind::Other, -1, {}, {}},
    };
    for (const auto& c : cases) {
        // Names the row in any failure message, since the loop runs every row in one test.
        SCOPED_TRACE(c.what);
        const StepInstruction decoded = DecodeStepInstruction(c.bytes, eip, context, read);
        EXPECT_EQ(decoded.kind, c.kind);
        EXPECT_EQ(decoded.length, c.length);
        EXPECT_EQ(decoded.target, c.target);
        EXPECT_EQ(decoded.slot, c.slot);
    }
}

// A jmp through an absolute memory operand (FF 25) yields the address of its slot; a call with the
// same operand, and a stub cut short after three bytes, yield nothing.
TEST(StepDecoder, ImportStubsNameTheirSlot) {
    const std::vector<std::uint8_t> stub = {0xFF, 0x25, 0x48, 0xE1, 0x40, 0x00};
    EXPECT_EQ(ImportStubSlot(stub), 0x0040E148u);
    const std::vector<std::uint8_t> call = {0xFF, 0x15, 0x48, 0xE1, 0x40, 0x00};
    EXPECT_EQ(ImportStubSlot(call), std::nullopt);
    EXPECT_EQ(ImportStubSlot(std::vector<std::uint8_t>{0xFF, 0x25, 0x48}), std::nullopt);
}

} // namespace
} // namespace scrib::dbg
