// Variables by name at a stop, and the values of the simple types (integers,
// characters, pointers) as text: what the batch front end's `print` shows until
// the evaluator formats every type.
#pragma once

#include "debugger/dbginfo/debug_info.h"
#include "debugger/debug/stack_walk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace scrib::dbg {

// Where a variable's value is: in memory, or in a register (its value then).
struct VariableLocation {
    std::uint16_t type = 0;
    std::optional<std::uint32_t> address;
    std::uint32_t registerValue = 0;
};

// A parameter or local of the frame's function, else a static of the current
// module, else a global. `esp` is the stack pointer of the frame.
std::optional<VariableLocation> LocateVariable(DebugInfo& info, const StackFrame& frame,
                                               std::uint32_t esp,
                                               const platform::debugapi::Context& context,
                                               std::string_view name);

// The size of a simple type (integers, characters, pointers), 0 for others.
std::uint32_t SimpleTypeSize(const DebugInfo& info, std::uint16_t type);

// The value of a simple type as text: "42", "65 'A'", "0x401000"; empty when the
// type is not a simple one.
std::string SimpleValueText(const DebugInfo& info, std::uint16_t type, std::uint32_t raw);

} // namespace scrib::dbg
