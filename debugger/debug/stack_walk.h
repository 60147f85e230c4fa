// The frames of the stopped main thread, innermost first: the EBP chain of the
// program's functions, with a start in the prologue or in frameless code (a
// system DLL's stub, code without debug information) taken from the return
// address on top of the stack. Reads end at the stack top and at the first
// frame pointer that does not move up the stack.
#pragma once

#include "debugger/dbginfo/debug_info.h"
#include "debugger/debug/step_decoder.h"

#include <cstdint>
#include <vector>

namespace scrib::dbg {

struct StackFrame {
    std::uint32_t address = 0; // EIP, or a return address
    std::uint32_t frame = 0;   // the frame's EBP when known, else 0
    FunctionRecord* function = nullptr;
    // The line of the address; for a return address, the line of its call.
    SourcePlace place;
};

// `code` reads a few bytes of code (breakpoints hidden), for telling return
// addresses from other words.
using CodeReader = std::function<std::vector<std::uint8_t>(std::uint32_t, std::size_t)>;

std::vector<StackFrame> WalkStack(DebugInfo& info, const platform::debugapi::Context& context,
                                  std::uint32_t stackTop, const WordReader& readWord,
                                  const CodeReader& readCode, std::size_t maxFrames = 256);

// True when the bytes before `address` end with a call instruction.
bool FollowsCall(std::uint32_t address, const CodeReader& readCode);

} // namespace scrib::dbg
