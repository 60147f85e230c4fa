/*
 * Registers the entries of a SystemLibrary. Each method fills one SystemEntry and appends it, and
 * the append order becomes the order of stubs and variables in the built image. Defaults supply
 * the rest: HostFunction kind, exported, no stack bytes and an Int result.
 */
#include "emulator/core/system_library.h"

namespace emulator {

// A cdecl entry leaves stackBytes at 0, so its stub ends in a plain ret.
void SystemLibrary::cdecl(const std::string& name, void (*handler)(ApiCall&), Returns returns) {
    SystemEntry entry;
    entry.name = name;
    entry.handler = handler;
    entry.returns = returns;
    entries_.push_back(std::move(entry));
}

// Routines set only routine; handler stays null and the result kind stays Int.
void SystemLibrary::cdeclRoutine(const std::string& name, GuestTask (*routine)(ApiCall&)) {
    SystemEntry entry;
    entry.name = name;
    entry.routine = routine;
    entries_.push_back(std::move(entry));
}

void SystemLibrary::stdcall(const std::string& name, int argumentCount, void (*handler)(ApiCall&),
                            Returns returns) {
    SystemEntry entry;
    entry.name = name;
    // Four bytes per argument: three arguments give 12, which the stub removes with ret 12.
    entry.stackBytes = static_cast<std::uint16_t>(argumentCount * 4);
    entry.handler = handler;
    entry.returns = returns;
    entries_.push_back(std::move(entry));
}

void SystemLibrary::stdcallRoutine(const std::string& name, int argumentCount,
                                   GuestTask (*routine)(ApiCall&)) {
    SystemEntry entry;
    entry.name = name;
    entry.stackBytes = static_cast<std::uint16_t>(argumentCount * 4);
    entry.routine = routine;
    entries_.push_back(std::move(entry));
}

void SystemLibrary::internal(const std::string& name, void (*handler)(ApiCall&)) {
    SystemEntry entry;
    entry.name = name;
    // Non-exported entries still get an RVA in entryRvas, which is how the emulator finds them.
    entry.exported = false;
    entry.handler = handler;
    entries_.push_back(std::move(entry));
}

void SystemLibrary::internalRoutine(const std::string& name, GuestTask (*routine)(ApiCall&)) {
    SystemEntry entry;
    entry.name = name;
    entry.exported = false;
    entry.routine = routine;
    entries_.push_back(std::move(entry));
}

void SystemLibrary::code(const std::string& name, std::vector<std::uint8_t> bytes, bool exported) {
    SystemEntry entry;
    entry.kind = SystemEntry::Kind::Code;
    entry.name = name;
    entry.exported = exported;
    entry.bytes = std::move(bytes);
    entries_.push_back(std::move(entry));
}

void SystemLibrary::variable(const std::string& name, std::uint32_t size,
                             std::vector<std::uint8_t> initial) {
    SystemEntry entry;
    entry.kind = SystemEntry::Kind::Variable;
    entry.name = name;
    // The initial bytes may be shorter than size; the image builder zero-fills the rest.
    entry.size = size;
    entry.bytes = std::move(initial);
    entries_.push_back(std::move(entry));
}

} // namespace emulator
