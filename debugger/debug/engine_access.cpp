// The engine's reads and writes of the debuggee: registers of the event's
// thread, memory, and the breakpoints' bytes.
#include "debugger/debug/engine.h"
#include "debugger/debugger_messages.h"

#include <algorithm>

namespace scrib::dbg {

using namespace platform::debugapi;

// Reads the full and floating-point registers of the thread of the current event (eventThread_,
// set by the event loop for each event) into context_. The context starts empty, so only the flags
// asked for are set before the read, and a failed read is reported.
bool DebugEngine::readContext() {
    context_ = {};
    context_.contextFlags = kContextFull | kContextFloatingPoint;
    if (api_.getThreadContext(eventThread_, context_))
        return true;
    reportCallFailed("GetThreadContext");
    return false;
}

// Writes back only the control registers (EIP, ESP, EBP, EFLAGS and the segments that go with
// them) from a copy. context_ keeps its full flags for the code that reads it later.
bool DebugEngine::writeControl() {
    Context control = context_;
    control.contextFlags = kContextControl;
    if (api_.setThreadContext(eventThread_, control))
        return true;
    reportCallFailed("SetThreadContext");
    return false;
}

void DebugEngine::setTrap(bool on) {
    // The registers are written only when the trap flag actually changes, so setTrap(false) on a
    // thread that has no trap flag costs no SetThreadContext. A failure is reported only when
    // setting the flag, since only then would a step be lost.
    const std::uint32_t flags = on ? context_.eFlags | kTrapFlag : context_.eFlags & ~kTrapFlag;
    if (flags == context_.eFlags)
        return;
    context_.eFlags = flags;
    if (!writeControl() && on)
        report(std::string(MessageText(Msg::ImpossibleSingleStep)));
}

// A failed read gives nullopt rather than a zero byte, so callers can tell an unreadable address
// from a zero.
std::optional<std::uint8_t> DebugEngine::readByte(std::uint32_t address) const {
    std::uint8_t value = 0;
    if (!api_.readProcessMemory(process_, address, &value, 1, nullptr))
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> DebugEngine::readWord(std::uint32_t address) const {
    // Four bytes in the host's byte order; nullopt when any of them cannot be read.
    std::uint32_t value = 0;
    if (!api_.readProcessMemory(process_, address, &value, 4, nullptr))
        return std::nullopt;
    return value;
}

// Raw bytes with no cache. Unlike readCode, armed 0xCC patches show as they are in the debuggee.
bool DebugEngine::readMemory(std::uint32_t address, void* buffer, std::size_t size) const {
    return api_.readProcessMemory(process_, address, buffer, size, nullptr);
}

// Code pages are read-only: the page is made writable for the one byte.
bool DebugEngine::writeByte(std::uint32_t address, std::uint8_t value) {
    // old receives the page's earlier protection, which is put back after the write; a failure to
    // restore it is not checked.
    std::uint32_t old = 0, ignored = 0;
    std::size_t written = 0;
    if (!api_.virtualProtectEx(process_, address, 1, kPageReadWrite, &old) ||
        !api_.writeProcessMemory(process_, address, &value, 1, &written) || written != 1) {
        report(MessageFormat(Msg::ErrorInSource, static_cast<int>(api_.lastError()), "debug",
                             __LINE__));
        return false;
    }
    api_.virtualProtectEx(process_, address, 1, old, &ignored);
    std::lock_guard lock(codeMutex_);
    // Only a block already cached is patched, so readCode sees the new byte. For example, address
    // 0x401043 falls in block 0x401040 at index 3. A block that is not cached is read fresh later.
    if (const auto block = code_.find(address & ~(kCodeBlock - 1)); block != code_.end())
        block->second[address % kCodeBlock] = value;
    return true;
}

// Each instruction of a step is decoded from code read out of the debuggee;
// the blocks read are kept, so a line's instructions cost one read.
std::vector<std::uint8_t> DebugEngine::readCode(std::uint32_t address, std::size_t size) const {
    std::vector<std::uint8_t> bytes(size);
    std::size_t got = 0;
    {
        std::lock_guard lock(codeMutex_);
        while (got < size) {
            const std::uint32_t at = address + static_cast<std::uint32_t>(got);
            // For example, reading 8 bytes at 0x40107E: the block starts at 0x401040, the offset
            // is 0x3E, and the first pass copies 2 bytes. The next pass starts at block 0x401080.
            const std::uint32_t start = at & ~(kCodeBlock - 1);
            auto block = code_.find(start);
            if (block == code_.end()) {
                // A block lies within one page: near the end of a region, the
                // bytes before it are what there is.
                CodeBlock read{};
                // A block that cannot be read ends the copy; the bytes gathered so far are kept
                // and the result is shortened to them.
                if (!readMemory(start, read.data(), read.size()))
                    break;
                // The cache is emptied whole rather than trimmed, which keeps it to at most 256
                // blocks of 64 bytes.
                if (code_.size() >= kMaxCodeBlocks)
                    code_.clear();
                block = code_.emplace(start, read).first;
            }
            const std::size_t offset = at - start;
            const std::size_t count = std::min(size - got, kCodeBlock - offset);
            std::copy_n(block->second.begin() + static_cast<std::ptrdiff_t>(offset), count,
                        bytes.begin() + static_cast<std::ptrdiff_t>(got));
            got += count;
        }
    }
    bytes.resize(got);
    // Armed breakpoint bytes are swapped back for the program's own, so the decoder never sees an
    // engine's 0xCC.
    patches_.showOriginal(address, bytes);
    return bytes;
}

void DebugEngine::forgetCode() {
    std::lock_guard lock(codeMutex_);
    code_.clear();
}

bool DebugEngine::arm(Breakpoint& breakpoint) {
    // Arming twice is harmless; armed mirrors whether the patch took.
    if (breakpoint.armed)
        return true;
    breakpoint.armed = patches_.arm(breakpoint.address);
    return breakpoint.armed;
}

void DebugEngine::disarm(Breakpoint& breakpoint) {
    if (!breakpoint.armed)
        return;
    breakpoint.armed = false;
    patches_.disarm(breakpoint.address);
}

// The breakpoint leaves the one-step re-arm list first, so that list never points at a breakpoint
// taken out of the table.
void DebugEngine::removeBreakpoint(Breakpoint& breakpoint) {
    std::erase(rearm_, &breakpoint);
    disarm(breakpoint);
    breakpoints_.remove(breakpoint);
}

bool DebugEngine::temporaryAt(std::uint32_t address, std::uint32_t flags, LineNumber line,
                              std::uint32_t frame) {
    // A breakpoint with the same flags at this address is reused and only its frame is updated, so
    // repeating a command adds no duplicate.
    if (Breakpoint* existing = breakpoints_.at(address, flags)) {
        existing->frame = frame;
        return arm(*existing);
    }
    Breakpoint& added = breakpoints_.add({0, line, address, 0, -1, flags, false, frame});
    if (arm(added))
        return true;
    // A new breakpoint that cannot be armed is dropped, so the table holds no temporary breakpoint
    // that could never fire.
    breakpoints_.remove(added);
    return false;
}

void DebugEngine::dropTemporaryBreakpoints() {
    for (auto it = breakpoints_.all().begin(); it != breakpoints_.all().end();) {
        // The iterator moves on before the breakpoint may be removed, so the removal does not
        // disturb the loop.
        Breakpoint& breakpoint = *it++;
        if (breakpoint.flags & kBreakTemporary)
            removeBreakpoint(breakpoint);
        else
            breakpoint.flags &= ~kBreakStepOut; // a step out added to a user's breakpoint
    }
}

void DebugEngine::liftBreakpointAtEip() {
    // A quick check against the patches; then every armed breakpoint at EIP is disarmed and
    // queued, and onSingleStep arms them again after the one step.
    if (!patches_.patched(context_.eip))
        return;
    for (Breakpoint& breakpoint : breakpoints_.all()) {
        if (breakpoint.address == context_.eip && breakpoint.armed) {
            disarm(breakpoint);
            rearm_.push_back(&breakpoint);
        }
    }
}

} // namespace scrib::dbg
