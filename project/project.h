// The current project: everything a build, the debugger and the CMS need to know
// about it, as the settings store loads and saves it. An empty name means that no
// project is current.
#pragma once

#include "project/release.h"
#include "project/saved_breakpoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// Bits of Project::compilerFlags: compiler and linker options and the project type.
namespace CompilerFlags {
inline constexpr std::int32_t NoDebugInfoLinked = 0x1;
inline constexpr std::int32_t Optimise = 0x4;
inline constexpr std::int32_t DebugInfo = 0x8;
inline constexpr std::int32_t BrowseInfo = 0x10;
inline constexpr std::int32_t AssemblerOutput = 0x20;
inline constexpr std::int32_t WindowsApplication = 0x40;
inline constexpr std::int32_t ConsoleApplication = 0x80;
inline constexpr std::int32_t DynamicLibrary = 0x100;
inline constexpr std::int32_t AllWarnings = 0x200;
inline constexpr std::int32_t StaticLibrary = 0x400;
inline constexpr std::int32_t StackTrace = 0x800;
inline constexpr std::int32_t StackTraceLines = 0x1000;
inline constexpr std::int32_t MapFile = 0x2000;
inline constexpr std::int32_t Align1 = 0x4000;
inline constexpr std::int32_t Align2 = 0x8000;
inline constexpr std::int32_t Align4 = 0x10000;
inline constexpr std::int32_t Align8 = 0x20000;
inline constexpr std::int32_t Align16 = 0x40000;
inline constexpr std::int32_t IntermediateFile = 0x80000;
inline constexpr std::int32_t PentiumPro = 0x200000;
inline constexpr std::int32_t NoUnderscores = 0x400000;
// Exactly one type bit is set; none is linked as a Windows application.
inline constexpr std::int32_t ProjectTypeMask =
    WindowsApplication | ConsoleApplication | DynamicLibrary | StaticLibrary;
} // namespace CompilerFlags

// Bits of Project::projectFlags.
namespace ProjectFlags {
inline constexpr std::int32_t UsesCms = 0x1;
inline constexpr std::int32_t Eiffel = 0x2;
inline constexpr std::int32_t Fortran = 0x4;
inline constexpr std::int32_t CLanguage = 0x8;
} // namespace ProjectFlags

// The option words of the CMS set on the Versions page.
struct CmsOptions {
    // putOptions bits
    static constexpr std::int32_t PutKeepSource = 0x04;
    static constexpr std::int32_t PutNoMessages = 0x08;
    static constexpr std::int32_t PutLock = 0x20;
    // getOptions bits
    static constexpr std::int32_t GetLock = 0x02;
    static constexpr std::int32_t GetNoMessages = 0x08;
    static constexpr std::int32_t GetOverwrite = 0x20;
    // fileOptions, usersOptions, lockOptions bits
    static constexpr std::int32_t FileReadOnlyArchives = 0x01;
    static constexpr std::int32_t UsersCaseSensitive = 0x01;
    static constexpr std::int32_t LockUse = 0x01;

    std::int32_t putOptions = 0;
    std::int32_t getOptions = 0;
    std::int32_t fileOptions = 0;
    std::int32_t lockOptions = 0;
    std::int32_t usersOptions = 0;

    bool operator==(const CmsOptions&) const = default;
};

struct MakeSettings {
    std::string makeProgram; // the make command line: program, optionally with arguments
    std::string makeArgs;    // kept, not used by builds
    std::string makeDir;     // where the makefile, objects and output go

    bool operator==(const MakeSettings&) const = default;
};

// One editor window to reopen. A minimised window has its left value negated and
// a maximised one its right value, both from the normal placement.
struct OpenFileEntry {
    std::string path;
    int caretLine = 1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const OpenFileEntry&) const = default;
};

struct FileDependencies {
    std::string fileName;
    std::vector<std::string> dependencies;

    bool operator==(const FileDependencies&) const = default;
};

// A rule for a file type the makefile generator does not know.
struct FileProcessor {
    static constexpr std::size_t kFieldLimit = 399;

    std::string inputFile;
    std::string commandLine;
    std::string outputFile;

    bool operator==(const FileProcessor&) const = default;
};

// Main window position and size when the project was saved.
struct FramePlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FramePlacement&) const = default;
};

struct Project {
    std::string name;
    // Relative to sourcesDir or absolute. The newest name is at the front.
    std::vector<std::string> files;
    std::string projectPath;
    std::vector<OpenFileEntry> openFiles;
    std::string cmsDirectory;
    std::string currentFile;
    FramePlacement frame;
    std::optional<MakeSettings> make;
    std::string includes; // separated by ';'
    std::string defines;  // separated by ';', ',' or blanks
    std::string errorFile;
    std::string sourcesDir;
    std::string outputName;
    std::int32_t compilerFlags = 0;
    std::string libraries; // separated by blanks
    std::vector<FileDependencies> dependencies;
    std::vector<SavedBreakpoint> breakpoints;
    // Set when a build-relevant setting changed: the makefile must be generated again.
    bool settingsChanged = false;
    std::int32_t projectFlags = 0;
    std::string dllEntry = "LibMain";
    std::vector<FileProcessor> fileProcessors;
    // The newest release read or made is at the front.
    std::vector<Release> releases;
    std::string linkerArgs;
    std::int32_t eiffelFlags = 0;
    std::int32_t fortranFlags = 0;
    std::string eiffelRootClass;
    std::string eiffelRootProcedure;
    // The last build: make's exit code (-1 while a build is pending or when make
    // could not start) and the milliseconds it ran. Not stored.
    int exitCode = -1;
    std::uint32_t buildTicks = 0;
    // CMS users in upper case; the project's creator comes first.
    std::vector<std::string> users;
    CmsOptions cmsOptions;

    bool isOpen() const { return !name.empty(); }
    bool operator==(const Project&) const = default;
};

// Puts `name` at the front of the file list unless it is there already; true when added.
bool AddProjectFile(Project& project, std::string name);

// The dependencies recorded for a file, or null.
const FileDependencies* FindFileDependencies(const Project& project, std::string_view fileName);

} // namespace scrib
