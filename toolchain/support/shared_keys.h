// The two registry values the IDE shares with the tools: the include path under
// Software\mox\Compiler and the library path under Software\mox\moxlnk, each a
// list of directories separated by ';'.
#pragma once

#include <string>
#include <vector>

namespace toolchain {

std::vector<std::string> RegistryIncludePath();
std::vector<std::string> RegistryLibraryPath();

} // namespace toolchain
