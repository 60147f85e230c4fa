// The description of a system DLL that the emulator serves (kernel32.dll,
// msvcrt.dll): its exports, each a host function, a few bytes of real code or a
// variable, and what to set up once it is mapped. system_dll_image.h turns it into
// a real PE image.
#pragma once

#include "emulator/core/guest_task.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace emulator {

class ApiCall;
class Process;
struct LoadedModule;

// How a host function hands back its result.
enum class Returns { Int, Int64, Double };

struct SystemEntry {
    enum class Kind { HostFunction, Code, Variable };
    Kind kind = Kind::HostFunction;
    std::string name;
    bool exported = true;
    // HostFunction: the bytes of arguments the function removes from the stack
    // (stdcall), its result, and either a plain handler or a routine that calls back
    // into the program.
    std::uint16_t stackBytes = 0;
    Returns returns = Returns::Int;
    void (*handler)(ApiCall&) = nullptr;
    GuestTask (*routine)(ApiCall&) = nullptr;
    // Code: the instructions. Variable: the initial bytes, zero-filled to `size`.
    std::vector<std::uint8_t> bytes;
    std::uint32_t size = 0;
};

class SystemLibrary {
public:
    SystemLibrary(std::string name, std::uint32_t base) : name_(std::move(name)), base_(base) {}

    const std::string& name() const { return name_; }
    std::uint32_t preferredBase() const { return base_; }
    const std::vector<SystemEntry>& entries() const { return entries_; }

    // A __cdecl function: the caller removes the arguments.
    void cdecl(const std::string& name, void (*handler)(ApiCall&), Returns returns = Returns::Int);
    void cdeclRoutine(const std::string& name, GuestTask (*routine)(ApiCall&));
    // A __stdcall function that removes `argumentCount` 32-bit arguments.
    void stdcall(const std::string& name, int argumentCount, void (*handler)(ApiCall&),
                 Returns returns = Returns::Int);
    void stdcallRoutine(const std::string& name, int argumentCount, GuestTask (*routine)(ApiCall&));
    // A host function the emulator itself jumps to; not exported.
    void internal(const std::string& name, void (*handler)(ApiCall&));
    void internalRoutine(const std::string& name, GuestTask (*routine)(ApiCall&));
    // Real instructions (DebugBreak's int3).
    void code(const std::string& name, std::vector<std::uint8_t> bytes, bool exported = true);
    // An exported variable of `size` bytes.
    void variable(const std::string& name, std::uint32_t size,
                  std::vector<std::uint8_t> initial = {});

    // Runs once the DLL is mapped into a process, to fill in its variables.
    std::function<void(Process&, const LoadedModule&)> initialize;
    // Runs when the process ends, however it ends (flushing buffered output).
    std::function<void(Process&)> finish;

private:
    std::string name_;
    std::uint32_t base_;
    std::vector<SystemEntry> entries_;
};

} // namespace emulator
