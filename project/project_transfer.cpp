#include "project/project_transfer.h"

#include "base/report.h"
#include "platform/registry.h"
#include "platform/ui_services.h"
#include "project/notify.h"
#include "project/project_dialogs.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/value_formats.h"

#include <fstream>
#include <sstream>

namespace scrib {

namespace {

constexpr std::size_t kExportValueLimit = 800;
constexpr std::string_view kProjectsKey = "Software\\mox\\Scrib\\";

std::string projectKeyPath(std::string_view name) {
    return "SOFTWARE\\mox\\Scrib\\" + std::string(name);
}

std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// Splits into lines at '\n'; a last line without one is kept.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(withoutLineEnd(text.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string relocatePath(const std::string& path, const std::string& from, const std::string& to) {
    if (from.empty() || !path.starts_with(from))
        return path;
    if (path.size() != from.size() && path[from.size()] != '/')
        return path;
    return to + path.substr(from.size());
}

std::string lastComponent(std::string path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return std::string(FileNameOf(path));
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeProjectKey(const ProjectFile& file, const ProjectValues& values) {
    platform::RegKey user = platform::registry().currentUser();
    user.deleteKey(file.keyPath);
    auto key = user.createKey(file.keyPath);
    if (!key) {
        ReportRegistryWriteError(user);
        return false;
    }
    for (const auto& [name, value] : values) {
        if (!key->writeValue(name, value)) {
            ReportRegistryWriteError(*key);
            user.deleteKey(file.keyPath);
            return false;
        }
    }
    return true;
}

} // namespace

std::string FormatProjectFile(std::string_view keyPath, const ProjectValues& values) {
    std::string text = std::string(kProjectFileHeader) + "\r\n" + std::string(keyPath) + "\r\n";
    for (const auto& [name, value] : values)
        text += name + '\t' + value + "\r\n";
    return text;
}

std::optional<ProjectFile> ParseProjectFile(std::string_view text, std::string_view fileName) {
    std::vector<std::string_view> lines = splitLines(text);
    const std::string header(kProjectFileHeader);
    if (lines.empty() || lines[0] != header || text.size() <= header.size() ||
        (text[header.size()] != '\r' && text[header.size()] != '\n')) {
        ReportMessage(Msg::NotAProjectFile);
        return std::nullopt;
    }
    ProjectFile file;
    file.keyPath = lines.size() > 1 ? std::string(lines[1]) : std::string();
    const bool underProjects =
        file.keyPath.size() > kProjectsKey.size() &&
        EqualIgnoringCase(file.keyPath.substr(0, kProjectsKey.size()), kProjectsKey);
    file.projectName = underProjects ? file.keyPath.substr(kProjectsKey.size()) : std::string();
    if (!IsValidProjectName(file.projectName)) {
        ReportError(MessageFormat(Msg::ImportBadKey, file.keyPath));
        return std::nullopt;
    }
    for (std::size_t n = 2; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const auto nameEnd = line.find_first_of(" \t");
        const auto valueStart =
            nameEnd == std::string_view::npos ? nameEnd : line.find_first_not_of(" \t", nameEnd);
        if (line.empty() || nameEnd == 0 || nameEnd == std::string_view::npos) {
            ReportError(MessageFormat(Msg::ImportBadLine, static_cast<int>(n + 1),
                                      std::string(fileName), std::string(line)));
            return std::nullopt;
        }
        file.values.emplace_back(std::string(line.substr(0, nameEnd)),
                                 valueStart == std::string_view::npos
                                     ? std::string()
                                     : std::string(line.substr(valueStart)));
    }
    return file;
}

std::optional<ProjectFile> ReadProjectFile(const std::string& path) {
    const auto text = readWholeFile(path);
    if (!text) {
        ReportError(MessageFormat(Msg::CannotReadFile, path));
        return std::nullopt;
    }
    return ParseProjectFile(*text, path);
}

ProjectValues RelocateProjectValues(const ProjectValues& values, const std::string& newDirectory) {
    std::string oldDirectory;
    for (const auto& [name, value] : values)
        if (SameNameIgnoringCase(name, "ProjectPath") || SameNameIgnoringCase(name, "SourcesDir")) {
            oldDirectory = value;
            break;
        }
    while (oldDirectory.size() > 1 && oldDirectory.ends_with('/'))
        oldDirectory.pop_back();

    ProjectValues relocated;
    for (const auto& [name, value] : values) {
        std::string text;
        if (SameNameIgnoringCase(name, "ProjectPath") || SameNameIgnoringCase(name, "SourcesDir")) {
            text = newDirectory;
        } else if (SameNameIgnoringCase(name, "MakeDir")) {
            text = JoinPath(newDirectory, lastComponent(value));
        } else if (SameNameIgnoringCase(name, "Includes")) {
            std::string_view rest = value;
            while (!rest.empty()) {
                const auto end = rest.find(';');
                if (!text.empty())
                    text += ';';
                text += relocatePath(std::string(rest.substr(0, end)), oldDirectory, newDirectory);
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            }
        } else {
            text = relocatePath(value, oldDirectory, newDirectory);
        }
        relocated.emplace_back(name, std::move(text));
    }
    return relocated;
}

bool StoreProjectFile(const ProjectFile& file, const std::string& directory) {
    if (!writeProjectKey(file, RelocateProjectValues(file.values, directory)))
        return false;
    if (!IsProjectName(file.projectName))
        ideState().projectNames.push_back(file.projectName);
    return true;
}

bool ExportProject(const std::string& name) {
    const std::string path = JoinPath(CurrentDirectory(), name + ".prj");
    if (PathExists(path) && !AskYesNo(MessageFormat(Msg::OverwriteFileQuestion, path)))
        return false;
    auto key = platform::registry().currentUser().openKey(std::string(kProjectsKey) + name);
    if (!key) {
        ReportError(MessageFormat(Msg::CannotOpenProject, name));
        return false;
    }
    ProjectValues values;
    for (const std::string& valueName : key->valueNames()) {
        auto value = key->readValue(valueName, kExportValueLimit + 1);
        if (valueName.size() > kExportValueLimit || !value)
            break;
        values.emplace_back(valueName, std::move(*value));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        ReportError(MessageFormat(Msg::FileNotWritable, path));
        return false;
    }
    out << FormatProjectFile(projectKeyPath(name), values);
    out.close();
    if (!out) {
        ReportError(MessageFormat(Msg::CannotExport, name));
        return false;
    }
    ShowInformation(MessageFormat(Msg::ProjectExported, name, path));
    return true;
}

void ExportProjectCommand() {
    IdeState& state = ideState();
    if (state.projectNames.empty()) {
        ReportMessage(Msg::NoProjectDefined);
        return;
    }
    const auto name =
        projectDialogs().chooseProject(MessageText(Msg::ExportWord), state.project.name);
    if (!name)
        return;
    // The current project's latest values go out with it.
    if (SameNameIgnoringCase(*name, state.project.name))
        SaveSettings();
    ExportProject(*name);
}

bool ImportProject() {
    platform::FileDialogRequest request;
    request.title = MessageText(Msg::ImportTitle);
    request.directory = CurrentDirectory();
    request.filter = "Scrib projects|*.prj|";
    const auto path = platform::ui().openFile(request);
    if (!path)
        return false;
    const auto file = ReadProjectFile(*path);
    if (!file)
        return false;
    std::string directory;
    if (!ChooseDirectory(MessageFormat(Msg::ImportPathTitle, std::string(FileNameOf(*path))),
                         directory))
        return false;
    if (IsProjectName(file->projectName)) {
        if (!AskYesNo(MessageFormat(Msg::ImportReplaceQuestion, file->projectName)))
            return false;
        if (SameNameIgnoringCase(ideState().project.name, file->projectName) && !CloseProject())
            return false;
    }
    if (!StoreProjectFile(*file, directory))
        return false;
    if (!projectHost().checkModifiedFiles())
        return true;
    return OpenProject(file->projectName);
}

} // namespace scrib
