// Where the tools live: the compiler root is the parent of the directory that
// holds the running program (root/bin/mox.exe gives root).
#pragma once

#include <filesystem>

namespace toolchain {

std::filesystem::path CompilerRoot();

inline std::filesystem::path RootBin() {
    return CompilerRoot() / "bin";
}
inline std::filesystem::path RootInclude() {
    return CompilerRoot() / "include";
}
inline std::filesystem::path RootLib() {
    return CompilerRoot() / "lib";
}

} // namespace toolchain
