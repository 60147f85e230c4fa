// The compiler root: the directory where the tool chain is installed, with bin/,
// include/ and lib/. The registry keeps it for the tools as Software\mox\Compiler
// `includepath` ("<root>/include") and Software\mox\moxlnk `libpath` ("<root>/lib").
#pragma once

#include <optional>
#include <string>

namespace scrib {

// The program's own path, from which the first run looks for the compiler root.
// Empty (the default) means the running executable.
void setProgramPath(std::string path);
std::string programPath();

// First-run set-up: the compiler root is the program's directory (without a
// trailing "bin") when it holds include/windows.h; otherwise the user is asked.
// Then both compiler keys are written. False when cancelled or not found.
bool EnsureCompilerKeys();

// Writes both compiler keys for `root` and makes it the compiler root.
bool WriteCompilerKeys(const std::string& root);

// Reads `includepath` and sets the compiler root from it; none when the value is
// missing, or after "Incorrect path for compiler in registry" when it has no '/'.
std::optional<std::string> ReadCompilerRoot();

// `includepath` of Software\mox\Compiler: the include directories the tools use.
std::optional<std::string> ReadIncludePath();

// The General page's change of the compiler root: an absolute path holding
// bin/mox.exe and lib/kernel32.lib; then both keys are rewritten.
bool ChangeCompilerRoot(std::string directory);

} // namespace scrib
