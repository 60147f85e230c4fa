// The dependency list of mox.exe -M: the headers a source includes, one full
// path per line, read from the make rule the cross compiler writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain {

// The prerequisites of a make rule "target: a b \<newline> c", with make's
// escapes ("\ ", "\#" and "$$") undone.
std::vector<std::string> ParseMakeRule(std::string_view rule);

// The lines written into the -Fo file: each prerequisite other than the source
// itself, as a full path, in the compiler's order, each followed by CR LF.
std::string DependencyFileText(const std::vector<std::string>& prerequisites,
                               const std::filesystem::path& source,
                               const std::filesystem::path& workingDirectory);

} // namespace toolchain
