/*
 * Derives the compiler root from /proc/self/exe, two levels up; if that link is unreadable, it
 * uses the parent of the current directory.
 */
#include "toolchain/support/compiler_root.h"

#include <system_error>

namespace toolchain {

std::filesystem::path CompilerRoot() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path().parent_path();
    return program.parent_path().parent_path();
}

} // namespace toolchain
