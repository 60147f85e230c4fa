// Attaching CodeView information to a linked image. The linker reserves one
// debug directory entry in .rdata (the object lib/moxcvdir.obj of the compiler
// root defines it); the entry is filled in, the debug data directory pointed at
// it, and the CodeView data written in front of the COFF symbol table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolchain::cv {

// The symbol of the reserved entry in the linker's COFF symbol table.
inline constexpr const char* kDebugDirectorySymbol = "_mox_debug_directory";

bool AttachCodeView(const std::string& imagePath, const std::vector<std::uint8_t>& codeView,
                    std::string& error);

} // namespace toolchain::cv
