// The debugger without windows, for scripts, tests and benchmarks:
//   scrib --debug PROGRAM.exe [ARGUMENTS...]
// reads commands from standard input, one a line, and runs them on the same
// engine the IDE uses:
//   break FILE:LINE | break LINE   a breakpoint (before or during the run)
//   delete N                       removes breakpoint N
//   run [< FILE]                   starts the program (its input from FILE, else none)
//   attach PID                     debugs a program running in winrun instead (it runs on)
//   interrupt                      stops a running program where it is
//   continue, step, next, finish   go on, step in, step over, step out
//   until LINE                     runs to a line of the current file
//   where                          the frames, one a line, naming their functions
//   print NAME                     an int, char or pointer variable
//   kill, quit
// Each stop prints "FILE:LINE<TAB>text of the line"; the program's own output
// goes to standard output as it comes. Ctrl+C breaks into a running program.
// With `attach`, PROGRAM.exe may be any name: the process's own is read.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform::debugapi {
class DebugApi;
}

namespace scrib::dbg {

// The exit code when the arguments (after the program name) ask for the batch
// debugger; none otherwise.
std::optional<int> RunDebugCommand(const std::vector<std::string>& arguments);

// The session itself, on a given debugging interface and streams.
int RunBatchDebugger(platform::debugapi::DebugApi& api, const std::string& program,
                     const std::string& arguments, std::istream& commands, std::ostream& out);

} // namespace scrib::dbg
