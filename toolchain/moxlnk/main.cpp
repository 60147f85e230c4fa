// moxlnk.exe: links console programs, Windows programs and DLLs with the i686
// MinGW-w64 cross linker, keeping the COFF symbol table.
#include "toolchain/moxlnk/link_options.h"
#include "toolchain/moxlnk/program_codeview.h"
#include "toolchain/support/compiler_root.h"
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/shared_keys.h"
#include "toolchain/support/temp_file.h"
#include "toolchain/support/tool_run.h"

#include <future>

namespace {

// Used as the prefix of error lines and passed to RunTranslated for the tools this linker calls.
constexpr std::string_view kTool = "moxlnk";

int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

// The search order is the current directory, then the -L directories in command-line order, then
// the registry's library path, then the root's lib directory. FindLibrary takes the first match.
std::vector<std::string> librarySearchDirs(const toolchain::LinkOptions& options) {
    std::vector<std::string> dirs = {"."};
    dirs.insert(dirs.end(), options.libraryDirs.begin(), options.libraryDirs.end());
    for (std::string& dir : toolchain::RegistryLibraryPath())
        dirs.push_back(std::move(dir));
    dirs.push_back(toolchain::RootLib().string());
    return dirs;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<toolchain::LinkOptions> options =
        toolchain::ParseLinkArguments(arguments, error);
    if (!options)
        return fail(error);
    const std::optional<std::string> compiler =
        toolchain::FindCrossTool(toolchain::CrossTool::Compiler);
    if (!compiler)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::Compiler));

    // The cross compiler's driver performs the link; the output and the subsystem come first.
    std::vector<std::string> call = {*compiler, "-o", options->output};
    call.push_back(options->subsystem == toolchain::LinkOptions::Subsystem::Windows ? "-mwindows"
                                                                                    : "-mconsole");
    if (options->dll) {
        call.push_back("-shared");
        // The import library is written beside the DLL under the name ImportLibraryPath gives.
        call.push_back("-Wl,--out-implib," + toolchain::ImportLibraryPath(*options).string());
    }
    if (!options->entry.empty())
        call.push_back("-Wl,-e," + toolchain::EntrySymbol(*options));
    // The map tells the program's own DWARF from the run-time's; without -map it
    // is a temporary file.
    std::optional<toolchain::TempFile> temporaryMap;
    // Without -s a map is always produced, a temporary one when -map is absent, because the
    // CodeView step needs it. The optional keeps that TempFile alive until main returns. With -s
    // and no -map, no map is requested.
    std::string mapFile = options->mapFile;
    if (mapFile.empty() && !options->strip) {
        temporaryMap.emplace(".map");
        mapFile = temporaryMap->path();
    }
    if (!mapFile.empty())
        call.push_back("-Wl,-Map=" + mapFile);
    if (options->strip)
        call.push_back("-s");
    call.insert(call.end(), options->objects.begin(), options->objects.end());
    // Starts from the object names exactly as the linker receives them, because the map is matched
    // against these strings. moxcvdir.obj is added to the call afterwards, so its debug
    // information is never taken as the program's own.
    std::vector<std::string> programInputs = options->objects;
    if (!options->strip)
        call.push_back((toolchain::RootLib() / "moxcvdir.obj").string());

    // Resources arrive compiled (.res); the linker takes them as COFF objects.
    std::vector<toolchain::TempFile> resourceObjects;
    if (!options->resources.empty()) {
        const std::optional<std::string> windres =
            toolchain::FindCrossTool(toolchain::CrossTool::ResourceCompiler);
        if (!windres)
            return fail(toolchain::MissingToolText(toolchain::CrossTool::ResourceCompiler));
        for (const std::string& resource : options->resources) {
            resourceObjects.emplace_back(".o");
            const std::string& object = resourceObjects.back().path();
            // Converts each compiled .res into a COFF object: "-J res" names the input format and
            // "-O coff" the output format.
            const std::vector<std::string> convert = {*windres, "-J",     "res", "-O",  "coff",
                                                      "-i",     resource, "-o",  object};
            // Stops the link at the first resource that fails to convert.
            if (toolchain::RunTranslated(convert, kTool) != 0)
                return 1;
            call.push_back(object);
        }
    }
    // Module-definition files go to the driver as they are, after the objects and resources.
    call.insert(call.end(), options->definitions.begin(), options->definitions.end());

    const std::vector<std::string> searchDirs = librarySearchDirs(*options);
    for (const std::string& library : options->libraries) {
        // A library given with a directory must exist as written. A bare name that is not found
        // still falls back to "-l" in LibraryArgument.
        if (std::filesystem::path(library).has_parent_path() &&
            !toolchain::FindLibrary(library, searchDirs))
            return fail("cannot find the library " + library);
        call.push_back(toolchain::LibraryArgument(library, searchDirs));
        // Only libraries resolved to a path outside the root's lib directory count as the
        // program's. "-l" libraries and the root's own libraries are left out, so their DWARF is
        // not converted.
        if (!call.back().starts_with("-l") &&
            !call.back().starts_with(toolchain::RootLib().string()))
            programInputs.push_back(call.back());
    }

    // The compiler's header directories are asked for while the link runs.
    std::future<std::vector<std::string>> systemDirectories;
    // The compiler's directories are queried in parallel with the link, and only when debug
    // information will be built. If the link fails and main returns, the std::async future waits
    // for that task as it is destroyed.
    if (!options->strip)
        systemDirectories =
            std::async(std::launch::async, toolchain::SystemHeaderDirectories, *compiler);
    if (toolchain::RunTranslated(call, kTool) != 0)
        return 1;
    if (options->strip)
        return 0;
    std::vector<std::string> notes;
    // get() waits for the header query started before the link.
    const toolchain::CodeViewStep step = {options->output, mapFile, programInputs,
                                          systemDirectories.get()};
    if (!toolchain::AttachProgramCodeView(step, notes, error)) {
        std::error_code ec;
        std::filesystem::remove(options->output, ec); // so that make links again
        return fail("no debug information: " + error);
    }
    for (const std::string& note : notes)
        toolchain::PrintLine("Warning moxlnk: " + note);
    return 0;
}
