// The command line of moxlnk.exe, the linker of the compiler root, and the call
// of the cross compiler's driver that links for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolchain {

struct LinkOptions {
    enum class Subsystem { Console, Windows };
    std::string output; // -o; default: the first object's name with ".exe"
    Subsystem subsystem = Subsystem::Console;
    bool dll = false;                     // -dll
    std::string entry;                    // -entry
    std::string mapFile;                  // -map
    bool strip = false;                   // -s: no COFF symbols, no debug information
    bool noUnderscores = false;           // -nounderscores
    std::vector<std::string> libraryDirs; // -L
    std::vector<std::string> objects;     // .obj (and anything not recognised below)
    std::vector<std::string> resources;   // .res
    std::vector<std::string> definitions; // .def
    std::vector<std::string> libraries;   // .lib, .a, -lname
};

std::optional<LinkOptions> ParseLinkArguments(const std::vector<std::string>& arguments,
                                              std::string& error);

// Where a library named on the command line is: a path as given when it has a
// directory, else the first of `searchDirs` that holds it. Nothing when not found.
std::optional<std::string> FindLibrary(const std::string& name,
                                       const std::vector<std::string>& searchDirs);

// The linker argument for a library: its path when found, else "-l" with the
// name without "lib" and extension, which the cross linker looks up among its own
// import libraries (user32.lib gives -luser32).
std::string LibraryArgument(const std::string& name, const std::vector<std::string>& searchDirs);

// The import library written beside a DLL: its name with ".lib".
std::filesystem::path ImportLibraryPath(const LinkOptions& options);

// The linker symbol of an entry point named in -entry: a DLL entry is a stdcall
// function of three arguments (_name@12), a program's entry a plain C symbol.
std::string EntrySymbol(const LinkOptions& options);

} // namespace toolchain
