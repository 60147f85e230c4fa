// The programs the debugger tests run (built by the compiler root's tools), and
// the tools of the build's compiler root.
#pragma once

#include <string>

namespace scrib::dbg::testing {

// A program of tests/debugger/programs, built: "loop.exe".
std::string ProgramPath(const std::string& name);
// A source file of those programs: "loop.c".
std::string SourcePath(const std::string& name);
// A program of the compiler root's bin directory: "winrun", "scrib".
std::string RootProgram(const std::string& name);

} // namespace scrib::dbg::testing
