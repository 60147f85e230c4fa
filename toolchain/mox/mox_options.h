// The command line of mox.exe, the compiler of the compiler root, and its
// translation into a call of the i686 MinGW-w64 cross compiler.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolchain {

struct MoxOptions {
    std::vector<std::string> includeDirs; // -I
    std::vector<std::string> defines;     // -D
    std::vector<std::string> undefines;   // -U
    bool optimize = false;                // -O
    int debugLevel = 0;                   // -g (2), -g2, -g3, -g4
    bool assemblyListing = false;         // -S: also writes <object>.asm
    bool allWarnings = false;             // -A
    bool browseInfo = false;              // -x
    bool intermediateFile = false;        // -z: also writes <object>.il
    bool pentiumPro = false;              // -p6
    int packing = 0;                      // -Zp1 ... -Zp16; 0 is the default
    bool dependencies = false;            // -M: list the headers of one source
    std::string outputName;               // -Fo or -o: object, or with -M the list
    std::vector<std::string> sources;
};

// Parses the arguments after the program name; nothing (with `error` set) when
// an option is unknown or lacks its value.
std::optional<MoxOptions> ParseMoxArguments(const std::vector<std::string>& arguments,
                                            std::string& error);

// The object a source compiles to: the -Fo/-o name, else the source's base name
// with ".obj" in the current directory.
std::filesystem::path ObjectPath(const MoxOptions& options, const std::string& source);

// Arguments of the cross compiler shared by every call for these options: the
// frame and import-call conventions the debugger relies on, include directories
// (ours, then the user's, then `extraIncludeDirs`), defines and code options.
std::vector<std::string> CompilerArguments(const MoxOptions& options,
                                           const std::vector<std::string>& extraIncludeDirs);

// The full call that compiles `source` into `object`.
std::vector<std::string> CompileCall(const std::string& compiler, const MoxOptions& options,
                                     const std::vector<std::string>& extraIncludeDirs,
                                     const std::string& source, const std::string& object);

} // namespace toolchain
