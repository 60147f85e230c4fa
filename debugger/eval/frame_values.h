// The values of the frames of a stopped debuggee, as the stack, locals and
// watch displays and the batch front end show them. Made and used while the
// debuggee stays stopped (inside DebugEngine::inspect): it reads memory as it
// goes and keeps nothing.
#pragma once

#include "debugger/debug/engine.h"
#include "debugger/debug/stack_walk.h"
#include "debugger/eval/expression.h"
#include "debugger/eval/value_format.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scrib::dbg {

class FrameValues {
public:
    FrameValues(DebugInfo& info, ReadMemory read, const std::vector<StackFrame>& frames,
                const platform::debugapi::Context& context);

    // The innermost frame in the program's own code (a stop inside a DLL
    // evaluates names in its caller); 0 when there is none.
    std::size_t currentFrame() const;
    EvalScope scope(std::size_t frame) const;
    const ValueFormatter& formatter() const { return formatter_; }

    // "EXPRESSION = VALUE", or the evaluation's error text.
    std::string evaluate(std::size_t frame, std::string_view expression,
                         const FormatOptions& options = {}) const;
    // The one-line form of the lists (locals, watches, displays): "EXPRESSION
    // = VALUE" with line ends as spaces, or "EXPRESSION = <evaluation failed>".
    std::string listLine(std::size_t frame, std::string_view expression) const;
    // The one-line text of an expression's value; nothing when it fails.
    std::optional<std::string> valueText(std::size_t frame, std::string_view expression) const;
    // The parameters of a frame's function: "    %10s %s %s" (type, name,
    // value), "    %10s" with "(void)" for a function without any.
    std::vector<std::string> arguments(std::size_t frame) const;
    // The auto display: the values of the expressions on the source lines
    // around the frame's line (`sourceLine` gives a line's text), then what the
    // calls just stepped over returned.
    std::vector<std::string> autos(std::size_t frame,
                                   const std::function<std::string(LineNumber)>& sourceLine,
                                   const std::vector<CapturedReturn>& returns) const;
    // "NAME = VALUE" for every parameter and local, on one line each; nothing
    // before the function's prologue has made its frame.
    std::vector<std::string> locals(std::size_t frame) const;

private:
    DebugInfo& info_;
    ReadMemory read_;
    const std::vector<StackFrame>& frames_;
    platform::debugapi::Context context_;
    ValueFormatter formatter_;
};

// Runs `use` on the values of a stopped engine's frames (innermost first),
// under the engine's lock; false when the debuggee is not stopped.
bool InspectFrames(
    DebugEngine& engine,
    const std::function<void(const FrameValues&, const std::vector<StackFrame>&)>& use);

// Line ends of a value's text as spaces: the one-line form of the lists.
std::string OneLine(std::string text);

} // namespace scrib::dbg
