/*
 * Fills in the make-related parts of a project. SetDefaultMakeSettings first makes sure a make
 * directory exists, through MakeOutputDirectory, because the error file and the debugger directory
 * are derived from it. It then writes the make program, flags, include path and output name into
 * the project and resets the debugger fields of the shared IDE settings. OutputExtension and
 * DefaultErrorFile are pure helpers it uses.
 */
#include "project/project_defaults.h"

#include "base/report.h"
#include "platform/command_line.h"
#include "project/notify.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"

#include <filesystem>

namespace scrib {

namespace {

// The highest numbered suffix tried: "mox", then mox1 to mox8, nine names in all.
constexpr int kLastNumberedMakeDirectory = 8;

bool createDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::create_directory(path, error);
}

} // namespace

std::string_view OutputExtension(std::int32_t compilerFlags) {
    // A static library wins when both library bits are set.
    if (compilerFlags & CompilerFlags::StaticLibrary)
        return ".lib";
    if (compilerFlags & CompilerFlags::DynamicLibrary)
        return ".dll";
    return ".exe";
}

std::string DefaultErrorFile(const Project& project) {
    const std::string makeDir = project.make ? project.make->makeDir : std::string();
    return JoinPath(makeDir.empty() ? "." : makeDir,
                    std::string(FileNameOf(project.name)) + ".err");
}

bool MakeOutputDirectory(Project& project) {
    if (project.sourcesDir.empty())
        project.sourcesDir = CurrentDirectory();
    const std::string first = JoinPath(project.sourcesDir, "mox");
    std::string candidate = first;
    // n is the suffix for the next try. With mox and mox1 present the loop ends on mox2; when mox8
    // exists too, n reaches 9 and the search gives up.
    for (int n = 1; PathExists(candidate); ++n) {
        if (n > kLastNumberedMakeDirectory) {
            ReportError(MessageFormat(Msg::ProjectSubdirImpossible, project.sourcesDir));
            return false;
        }
        candidate = first + std::to_string(n);
    }
    // Also fails when the directory appeared after the check, since create_directory reports false
    // for an existing one.
    if (!createDirectory(candidate)) {
        ReportError(MessageFormat(Msg::ProjectSubdirImpossible, project.sourcesDir));
        return false;
    }
    if (!project.make)
        project.make.emplace();
    project.make->makeDir = candidate;
    if (candidate != first)
        ShowInformation(MessageFormat(Msg::ProjectDirectoryIs, candidate));
    return true;
}

bool SetDefaultMakeSettings(Project& project) {
    if (!project.make)
        project.make.emplace();
    if (project.make->makeDir.empty() && !MakeOutputDirectory(project))
        return false;
    IdeState& state = ideState();
    MakeSettings& make = *project.make;
    // A command line: quoted when the root holds a blank.
    make.makeProgram = platform::QuoteArgument(state.compilerRoot + "/bin/make.exe");
    make.makeArgs.clear();
    project.compilerFlags |= CompilerFlags::DebugInfo;
    if (project.compilerFlags & CompilerFlags::DynamicLibrary)
        project.dllEntry = "LibMain";

    state.settings.debuggerDir = make.makeDir;
    project.sourcesDir = CurrentDirectory();
    project.errorFile = DefaultErrorFile(project);
    project.includes = ReadIncludePath().value_or(std::string());

    // For a project "demo" built as a DLL this gives "demo.dll", and the debugger executable name
    // is left unset.
    project.outputName =
        std::string(FileNameOf(project.name)) + std::string(OutputExtension(project.compilerFlags));
    if (project.outputName.ends_with(".exe"))
        state.settings.debuggerExeName = project.outputName;
    state.settings.debuggerArguments.clear();
    return true;
}

} // namespace scrib
