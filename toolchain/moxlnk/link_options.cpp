/*
 * Turns moxlnk's command line into LinkOptions and derives the names a link needs from them.
 * Options are matched first; every other argument is sorted by its extension into libraries,
 * resources, module-definition files or objects. The remaining functions work from that result.
 * FindLibrary and LibraryArgument resolve a library name against search directories the caller
 * supplies, while ImportLibraryPath and EntrySymbol derive the DLL's import library and the
 * decorated entry symbol. ParseLinkArguments also fills in a default output name, so later calls
 * can rely on output never being empty.
 */
#include "toolchain/moxlnk/link_options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace toolchain {

namespace {

// Lower-casing lets "A.LIB" and "a.lib" match alike. A name without an extension gives "", so it
// ends up among the objects.
std::string lowerExtension(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::optional<LinkOptions> ParseLinkArguments(const std::vector<std::string>& arguments,
                                              std::string& error) {
    LinkOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Consumes the following argument and advances i, so the value is never parsed again as an
        // option. When the value is missing it sets error and returns false.
        auto next = [&](std::string& into) {
            if (i + 1 >= arguments.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            into = arguments[++i];
            return true;
        };
        bool ok = true;
        if (arg == "-o") {
            ok = next(options.output);
        } else if (arg == "-subsystem") {
            std::string name;
            ok = next(name);
            // The name is checked only after next succeeded. Otherwise ok is false and the check
            // at the loop's end returns with the error next already set.
            if (ok && (name == "console" || name == "windows")) {
                options.subsystem = name == "console" ? LinkOptions::Subsystem::Console
                                                      : LinkOptions::Subsystem::Windows;
            } else if (ok) {
                error = "unknown subsystem " + name + " (console or windows)";
                return std::nullopt;
            }
        } else if (arg == "-dll") {
            options.dll = true;
        } else if (arg == "-entry") {
            ok = next(options.entry);
        } else if (arg == "-map") {
            ok = next(options.mapFile);
        } else if (arg == "-s") {
            options.strip = true;
        } else if (arg == "-nounderscores") {
            options.noUnderscores = true;
        } else if (arg.starts_with("-L")) {
            // Takes both the attached form "-Llib" and the separate form "-L lib".
            std::string dir = arg.substr(2);
            ok = !dir.empty() || next(dir);
            options.libraryDirs.push_back(dir);
        } else if (arg.starts_with("-l") && arg.size() > 2) {
            options.libraries.push_back(arg);
        } else if (arg.starts_with("-")) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            const std::string extension = lowerExtension(arg);
            if (extension == ".lib" || extension == ".a")
                options.libraries.push_back(arg);
            else if (extension == ".res")
                options.resources.push_back(arg);
            else if (extension == ".def")
                options.definitions.push_back(arg);
            else
                options.objects.push_back(arg);
        }
        // Leaves the loop at the first failed option value, with error already set.
        if (!ok)
            return std::nullopt;
    }
    if (options.objects.empty()) {
        error = "no object files given";
        return std::nullopt;
    }
    if (options.output.empty()) {
        // Only the file name is kept, so the output lands in the current directory: "obj/main.obj"
        // gives "main.exe", or "main.dll" with -dll.
        options.output = std::filesystem::path(options.objects.front())
                             .replace_extension(options.dll ? ".dll" : ".exe")
                             .filename()
                             .string();
    }
    return options;
}

std::optional<std::string> FindLibrary(const std::string& name,
                                       const std::vector<std::string>& searchDirs) {
    std::error_code ec;
    // A name with a directory is checked only where it stands, and searchDirs is ignored. A file
    // system error counts as not found.
    if (std::filesystem::path(name).has_parent_path()) {
        if (std::filesystem::is_regular_file(name, ec))
            return name;
        return std::nullopt;
    }
    // The first directory that holds the name wins, so the order of searchDirs decides between
    // duplicates.
    for (const std::string& dir : searchDirs) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return std::nullopt;
}

std::string LibraryArgument(const std::string& name, const std::vector<std::string>& searchDirs) {
    if (name.starts_with("-l"))
        return name;
    if (const std::optional<std::string> path = FindLibrary(name, searchDirs))
        return *path;
    // Not found, so the name goes to the linker's own lookup: "user32.lib" gives "-luser32" and
    // "libfoo.a" gives "-lfoo". "libfoo.lib" keeps its prefix and gives "-llibfoo".
    std::string stem = std::filesystem::path(name).stem().string();
    if (stem.starts_with("lib") && lowerExtension(name) == ".a")
        stem.erase(0, 3);
    return "-l" + stem;
}

std::filesystem::path ImportLibraryPath(const LinkOptions& options) {
    // The directory is kept and only the extension changes: "out/app.dll" gives "out/app.lib".
    return std::filesystem::path(options.output).replace_extension(".lib");
}

// For example, "DllMain" in a DLL gives "_DllMain@12", "main" in a program gives "_main", and
// "f@8" in a DLL gives "_f@8" without a second suffix.
std::string EntrySymbol(const LinkOptions& options) {
    std::string symbol = options.entry;
    if (!symbol.starts_with("_"))
        symbol.insert(0, "_");
    if (options.dll && symbol.find('@') == std::string::npos)
        symbol += "@12";
    return symbol;
}

} // namespace toolchain
