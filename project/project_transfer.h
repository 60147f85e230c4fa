// Export and import of a project as a text file (.prj): a header line, the
// project's key path, then one "name<TAB>value" line per value of the key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scrib {

inline constexpr std::string_view kProjectFileHeader = "Scrib project file. Do NOT edit";

using ProjectValues = std::vector<std::pair<std::string, std::string>>;

struct ProjectFile {
    std::string keyPath;
    std::string projectName; // the key path's last component
    ProjectValues values;
};

std::string FormatProjectFile(std::string_view keyPath, const ProjectValues& values);

// The whole file checked before anything is written: the header, a key path
// naming a project under Software\mox\Scrib, lines of a blank-free name,
// blanks or tabs and the value, numbers where the project has numbers, and every
// entry of a counted list (PrjFiles 2 needs File1 and File2). None, after the
// message naming the file, the line and the problem.
std::optional<ProjectFile> ParseProjectFile(std::string_view text, std::string_view fileName);
// The file at `path` read and parsed; none, after the message, when it cannot be
// read or is malformed.
std::optional<ProjectFile> ReadProjectFile(const std::string& path);

// The values as they are stored under `newDirectory`: the project and sources
// paths become it, the make directory keeps its last component inside it, and
// every path under the old project directory (a value's start, or an entry of
// the include list) moves with it.
ProjectValues RelocateProjectValues(const ProjectValues& values, const std::string& newDirectory);

// Writes the project's key from the file, relocated to `directory`, replacing a
// project of the same name, and adds it to the list of projects. False, after
// the message, when the registry refuses; nothing is then left of the key.
bool StoreProjectFile(const ProjectFile& file, const std::string& directory);

// "Export..." of `name` into "<current directory>/<name>.prj". True when written.
bool ExportProject(const std::string& name);
// The "Export..." command: chooses the project first.
void ExportProjectCommand();
// "Import...": the file, the new directory, the key, then the project is opened.
bool ImportProject();

} // namespace scrib
