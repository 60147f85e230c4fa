// C expressions over the stopped debuggee: names (the frame's parameters and
// locals, then the current module's statics, the globals, string constants,
// functions, the statics of any module), numbers and characters, member
// selection with "." and "->" (structures and unions), subscripts of arrays
// and pointers, unary "*", "&" and "-", casts to the C base types, to
// structure, union and enumeration types and to pointers to them, and
// "+ - * / %" with C's precedence and pointer arithmetic.
//
// Evaluation reads the debuggee as it goes; nothing is kept. A value found in
// a DLL carries that DLL's type table. Failures give the user's text: "Symbol
// '%s' not found", "Incorrect expression\n%s", "Evaluation of %s failed".
#pragma once

#include "debugger/dbginfo/debug_info.h"
#include "debugger/eval/value.h"
#include "platform/debugapi/debug_types.h"

#include <optional>
#include <string>
#include <string_view>

namespace scrib::dbg {

// Where names are looked up: a frame of the stopped debuggee.
struct EvalScope {
    DebugInfo* info = nullptr;
    const FunctionRecord* function = nullptr; // the frame's function; null outside known code
    std::uint32_t framePointer = 0;           // the frame's EBP
    std::uint32_t stackPointer = 0;           // the frame's ESP
    platform::debugapi::Context context{};    // the registers of a register variable
    ReadMemory read;
};

struct EvalResult {
    std::optional<Value> value;
    std::string error; // the user's text, when there is no value
    explicit operator bool() const { return value.has_value(); }
};

EvalResult Evaluate(const EvalScope& scope, std::string_view expression);

// The value of a register variable's CodeView register number (17 EAX ... 24
// EDI); nothing for ESP and other numbers.
std::optional<std::uint32_t> RegisterVariable(const platform::debugapi::Context& context,
                                              std::int32_t number);

} // namespace scrib::dbg
