// "&Execute %s" (Ctrl+F5): runs the program of the current project (without one,
// the debugger's) in winrun, in a terminal window or, without a terminal, with
// its output in the output window.
#pragma once

class QObject;

namespace scrib {

class CommandRegistry;

// Registers the command and its menu text. The runner belongs to `owner`: a
// program whose output the output window shows ends with it.
void RegisterExecuteCommand(CommandRegistry& registry, QObject* owner);

} // namespace scrib
