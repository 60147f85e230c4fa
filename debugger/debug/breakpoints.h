// The engine's breakpoints for one debugging run, and the 0xCC bytes that make
// them. Several breakpoints may share an address (a user's and a step's): the
// byte is patched while any of them is armed and restored when the last one is
// disarmed, so the program's code is never left with a stray 0xCC nor loses
// its own byte. New breakpoints go to the front of the list.
#pragma once

#include "debugger/dbginfo/debug_records.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <span>

namespace scrib::dbg {

// Breakpoint flags.
inline constexpr std::uint32_t kBreakTemporary = 0x01; // removed when hit
inline constexpr std::uint32_t kBreakUser = 0x02;      // the user's: listed and toggled
inline constexpr std::uint32_t kBreakAtAddress = 0x08; // set at an address, not a line
inline constexpr std::uint32_t kBreakReturn = 0x10;    // return of a stepped-over call
inline constexpr std::uint32_t kBreakStepOut = 0x40;   // single-step on after the hit
// A hit shows its line unless one of these is set.
inline constexpr std::uint32_t kBreakNoLine = kBreakAtAddress | kBreakStepOut;

struct Breakpoint {
    int number = 0; // for the user: 1, 2, ... in the order made
    LineNumber line = 0;
    std::uint32_t address = 0;
    int module = 0;
    int file = -1;
    std::uint32_t flags = 0;
    bool armed = false;
    // The frame a step's breakpoint belongs to: a return breakpoint counts
    // only when ESP is back at or above this (deeper calls of a recursion come
    // back to the same address first), a step-out breakpoint only when EBP is
    // this. 0: any frame.
    std::uint32_t frame = 0;
};

// One byte of debuggee memory read or written; false when it fails.
struct ByteAccess {
    std::function<std::optional<std::uint8_t>(std::uint32_t)> read;
    std::function<bool(std::uint32_t, std::uint8_t)> write;
};

class CodePatches {
public:
    explicit CodePatches(ByteAccess access) : access_(std::move(access)) {}

    // Writes 0xCC at the address unless a breakpoint there already did.
    bool arm(std::uint32_t address);
    // Gives the address its own byte back when no other breakpoint holds it.
    bool disarm(std::uint32_t address);
    bool patched(std::uint32_t address) const { return patches_.contains(address); }
    // Forgets every patch (a new run).
    void clear() { patches_.clear(); }
    // Code read from the debuggee, with the program's own bytes in place of
    // the patches that fall within it.
    void showOriginal(std::uint32_t address, std::span<std::uint8_t> bytes) const;

private:
    struct Patch {
        std::uint8_t original = 0;
        int holders = 0;
    };
    ByteAccess access_;
    std::map<std::uint32_t, Patch> patches_;
};

class BreakpointTable {
public:
    Breakpoint& add(Breakpoint breakpoint);
    void remove(const Breakpoint& breakpoint);
    // The newest breakpoint at an address, or null.
    Breakpoint* at(std::uint32_t address);
    // The newest breakpoint at an address whose flags include all of `flags`.
    Breakpoint* at(std::uint32_t address, std::uint32_t flags);

    std::list<Breakpoint>& all() { return list_; }
    const std::list<Breakpoint>& all() const { return list_; }

private:
    std::list<Breakpoint> list_;
    int nextNumber_ = 1;
};

} // namespace scrib::dbg
