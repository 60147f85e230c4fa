#include "debugger/debug/stack_walk.h"

namespace scrib::dbg {

bool FollowsCall(std::uint32_t address, const CodeReader& readCode) {
    if (address < 7)
        return false;
    const std::vector<std::uint8_t> bytes = readCode(address - 7, 7);
    if (bytes.size() < 7)
        return false;
    const auto callAt = [&](std::size_t back) {
        const std::uint8_t modrm = bytes[7 - back + 1];
        return bytes[7 - back] == 0xFF && ((modrm >> 3) & 7) == 2;
    };
    return bytes[2] == 0xE8 ||                    // call rel32
           (callAt(2) && (bytes[6] >> 6) == 3) || // call reg
           (callAt(3) && (bytes[5] >> 6) == 1) || // call [reg + disp8]
           (callAt(6) && (bytes[2] >> 6) == 0) || // call [disp32]
           (callAt(7) && (bytes[1] >> 6) == 2);   // call [reg + disp32]
}

namespace {

StackFrame frameAt(DebugInfo& info, std::uint32_t address, std::uint32_t frame, bool returned) {
    StackFrame result{address, frame, info.functionAt(address), {}};
    // A return address belongs to the line of its call.
    result.place = info.lineFromAddress(returned ? address - 1 : address);
    return result;
}

bool hasLines(const FunctionRecord* function) {
    return function && !function->fromCoff;
}

// A DLL that called back into the program keeps no frame of its own: the
// program's caller is found among the words between the call-back's frame and
// the next saved frame pointer, as a return address that follows a call.
std::optional<std::uint32_t> callerAbove(DebugInfo& info, std::uint32_t from, std::uint32_t to,
                                         const WordReader& readWord, const CodeReader& readCode) {
    constexpr std::uint32_t kMaxScan = 4096;
    for (std::uint32_t at = from; at + 4 <= to && at - from < kMaxScan; at += 4) {
        const auto word = readWord(at);
        if (!word)
            return std::nullopt;
        if (!info.dllFromAddress(*word) && hasLines(info.functionAt(*word)) &&
            FollowsCall(*word, readCode))
            return word;
    }
    return std::nullopt;
}

} // namespace

std::vector<StackFrame> WalkStack(DebugInfo& info, const platform::debugapi::Context& context,
                                  std::uint32_t stackTop, const WordReader& readWord,
                                  const CodeReader& readCode, std::size_t maxFrames) {
    std::vector<StackFrame> frames;
    std::uint32_t ebp = context.ebp;
    frames.push_back(frameAt(info, context.eip, ebp, false));
    const FunctionRecord* function = frames.back().function;
    const bool withFrame = function && !function->fromCoff;

    // Where the first return address is: before the frame is made, on top of
    // the stack; in frameless code, on top of the stack when it looks like one.
    std::optional<std::uint32_t> firstReturn;
    if (context.esp >= stackTop) {
        // Nothing of the stack can be read: no callers.
    } else if (withFrame && context.eip == function->start) {
        firstReturn = readWord(context.esp);
    } else if (withFrame && context.eip < function->start + 3) {
        firstReturn = readWord(context.esp + 4); // after push ebp
        ebp = readWord(context.esp).value_or(0);
    } else if (!withFrame && context.esp + 4 <= stackTop) {
        const auto top = readWord(context.esp);
        if (top && FollowsCall(*top, readCode))
            firstReturn = top;
    }
    if (firstReturn) {
        if (*firstReturn == 0)
            return frames;
        frames.push_back(frameAt(info, *firstReturn, ebp, true));
    }
    while (frames.size() < maxFrames && ebp != 0 && ebp + 8 <= stackTop) {
        const auto savedEbp = readWord(ebp);
        const auto returnAddress = readWord(ebp + 4);
        if (!savedEbp || !returnAddress || *returnAddress == 0)
            break;
        frames.back().frame = ebp;
        frames.push_back(frameAt(info, *returnAddress, *savedEbp, true));
        if (*savedEbp <= ebp)
            break;
        if (info.dllFromAddress(*returnAddress) && frames.size() < maxFrames) {
            if (const auto caller =
                    callerAbove(info, ebp + 8, std::min(*savedEbp, stackTop), readWord, readCode))
                frames.push_back(frameAt(info, *caller, *savedEbp, true));
        }
        ebp = *savedEbp;
    }
    return frames;
}

} // namespace scrib::dbg
