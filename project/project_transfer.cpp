/*
 * Moves a project between the registry and a .prj text file. Export reads the values of the
 * project's key and writes them through FormatProjectFile. Import reads a file, and
 * ParseProjectFile checks its header, key path and every line, then valuesAreWhole checks the
 * numbers and counted lists. Only then does RelocateProjectValues rewrite the paths for the chosen
 * directory and writeProjectKey replace the key. The command functions add the dialogs and the
 * closing or opening of the current project around these steps, and share the IDE's project list
 * through ideState.
 */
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

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace scrib {

namespace {

constexpr std::size_t kExportValueLimit = 800;
// Compared without case against the key path of an imported file, so any capitalisation of this
// prefix is accepted.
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
    // "a\r\nb\n" gives "a" and "b": the '\r' before each '\n' is dropped, and a final '\n' adds no
    // empty line.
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
    // Only a whole leading directory moves: with from "/p" and to "/q", "/p" and "/p/x.c" become
    // "/q" and "/q/x.c". "/px.c" stays as it is, and so does every path when from is empty.
    if (from.empty() || !path.starts_with(from))
        return path;
    if (path.size() != from.size() && path[from.size()] != '/')
        return path;
    return to + path.substr(from.size());
}

// Trailing slashes go first so that "/a/build/" gives "build"; a lone "/" is kept.
std::string lastComponent(std::string path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return std::string(FileNameOf(path));
}

std::optional<std::string> readWholeFile(const std::string& path) {
    // Binary mode keeps the "\r\n" line ends as they are; splitLines removes them later.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbers and the counted lists of a project key, as the settings store
// reads them (settings/settings_values.h, settings/project_data.cpp); '#' stands
// for a number in the name.
constexpr std::string_view kNumberValues[] = {
    "CompilerFlags", "ProjectFlags", "FortranFlags", "EiffelFlags",  "PutOptions",
    "GetOptions",    "FileOptions",  "LockOptions",  "UsersOptions", "Release#DescriptionLen",
};
// A count value and the name pattern of the entries it counts. The entry pattern repeats the
// count's '#'s and adds one more at the end for the entry's own number.
struct CountedList {
    std::string_view count;
    std::string_view entry; // its last '#' is the entry's number, from 1
};
constexpr CountedList kCountedLists[] = {
    {"PrjFiles", "File#"},
    {"File#Dependencies", "File#Dependencies#"},
    {"OpenFiles", "OpenFile#"},
    {"NumberOfBreakpoints", "BreakPoint#"},
    {"NrOfFileProcessors", "FileProcessor#"},
    {"UserCount", "User#"},
    {"ReleasesListLen", "Release#"},
    {"Release#FileListLen", "Release#File#"},
};

// The numbers standing for the '#'s of `pattern` in `name` (letters compared
// without case); none when the name does not have the pattern's form.
std::optional<std::vector<std::string>> matchName(std::string_view pattern, std::string_view name) {
    // Each '#' takes the longest run of digits at that point, so "File#Dependencies#" against
    // "file12dependencies3" gives {"12", "3"}, and "FileX" fails because a '#' needs at least one
    // digit.
    std::vector<std::string> numbers;
    std::size_t at = 0;
    for (char p : pattern) {
        if (p == '#') {
            const std::size_t start = at;
            while (at < name.size() && name[at] >= '0' && name[at] <= '9')
                ++at;
            if (at == start)
                return std::nullopt;
            numbers.emplace_back(name.substr(start, at - start));
        } else if (at >= name.size() || std::toupper(static_cast<unsigned char>(name[at])) !=
                                            std::toupper(static_cast<unsigned char>(p))) {
            return std::nullopt;
        } else {
            ++at;
        }
    }
    // Characters left over after the pattern also fail the match, so "PrjFilesOld" does not match
    // "PrjFiles".
    if (at != name.size())
        return std::nullopt;
    return numbers;
}

// `pattern` with its '#'s replaced by `numbers` in order.
std::string fillName(std::string_view pattern, const std::vector<std::string>& numbers) {
    std::string name;
    std::size_t next = 0;
    // valuesAreWhole passes the count's numbers plus one, which is as many numbers as each entry
    // pattern of kCountedLists has '#'s.
    for (char p : pattern)
        name += p == '#' ? numbers.at(next++) : std::string(1, p);
    return name;
}

// A value of the file with the line it stands on.
struct ValueLine {
    // These views point into the text given to ParseProjectFile, so they must not outlive that
    // call; ParseProjectFile copies them into strings before it returns.
    std::string_view name;
    std::string_view text;
    int line;
    std::string_view lineText;
};

// The numbers must read as numbers, and a counted list must have every entry
// it counts, so that nothing of the project is silently lost on the way into
// the registry. False after the message naming the file and the line.
bool valuesAreWhole(const std::vector<ValueLine>& values, std::string_view fileName) {
    // Names are upper-cased into a set so that entries are found in any case, matching the
    // case-blind comparison of matchName.
    std::unordered_set<std::string> names;
    for (const ValueLine& value : values)
        names.insert(ToUpper(std::string(value.name)));
    const std::string file(fileName);
    for (const ValueLine& value : values) {
        for (std::string_view number : kNumberValues) {
            // Patterns with a '#' match every number, so each Release<n>DescriptionLen present
            // must parse as a number.
            if (matchName(number, value.name) && !ParseDecimal(value.text)) {
                ReportError(MessageFormat(Msg::ImportBadNumber, value.line, file,
                                          std::string(value.name), std::string(value.lineText)));
                return false;
            }
        }
        for (const CountedList& list : kCountedLists) {
            std::optional<std::vector<std::string>> numbers = matchName(list.count, value.name);
            if (!numbers)
                continue;
            const std::optional<std::int32_t> count = ParseDecimal(value.text);
            // A negative or non-numeric count is refused before it is used as a loop bound.
            if (!count || *count < 0) {
                ReportError(MessageFormat(Msg::ImportBadCount, value.line, file,
                                          std::string(value.name), std::string(value.lineText)));
                return false;
            }
            // Past the number of values in the file an entry is surely missing.
            const std::size_t checked = std::min<std::size_t>(*count, values.size() + 1);
            // The empty slot receives each entry number in turn: for "File3Dependencies 2" the
            // loop needs File3Dependencies1 and File3Dependencies2.
            numbers->emplace_back();
            for (std::size_t n = 1; n <= checked; ++n) {
                numbers->back() = std::to_string(n);
                const std::string entry = fillName(list.entry, *numbers);
                if (!names.contains(ToUpper(entry))) {
                    ReportError(MessageFormat(Msg::ImportMissingEntry, value.line, file,
                                              std::string(value.name), *count, entry));
                    return false;
                }
            }
        }
    }
    return true;
}

bool writeProjectKey(const ProjectFile& file, const ProjectValues& values) {
    platform::RegKey user = platform::registry().currentUser();
    // The old key is removed first so that no value of a replaced project is left beside the
    // imported ones.
    user.deleteKey(file.keyPath);
    auto key = user.createKey(file.keyPath);
    if (!key) {
        ReportRegistryWriteError(user);
        return false;
    }
    for (const auto& [name, value] : values) {
        if (!key->writeValue(name, value)) {
            ReportRegistryWriteError(*key);
            // On a failed write, the partly written key is deleted again before returning false.
            user.deleteKey(file.keyPath);
            return false;
        }
    }
    return true;
}

} // namespace

std::string FormatProjectFile(std::string_view keyPath, const ProjectValues& values) {
    // Every line, including the last, ends with "\r\n", and each value follows its name after one
    // tab; ParseProjectFile reads this form back.
    std::string text = std::string(kProjectFileHeader) + "\r\n" + std::string(keyPath) + "\r\n";
    for (const auto& [name, value] : values)
        text += name + '\t' + value + "\r\n";
    return text;
}

std::optional<ProjectFile> ParseProjectFile(std::string_view text, std::string_view fileName) {
    std::vector<std::string_view> lines = splitLines(text);
    const std::string header(kProjectFileHeader);
    // A file holding just the header with no line end is refused as well, because the header must
    // be followed by '\r' or '\n'.
    if (lines.empty() || lines[0] != header || text.size() <= header.size() ||
        (text[header.size()] != '\r' && text[header.size()] != '\n')) {
        ReportMessage(Msg::NotAProjectFile);
        return std::nullopt;
    }
    ProjectFile file;
    file.keyPath = lines.size() > 1 ? std::string(lines[1]) : std::string();
    // The prefix is compared without case, and the path must be longer than it. A path that is
    // only the prefix, or that lies elsewhere, leaves the name empty for IsValidProjectName to
    // judge.
    const bool underProjects =
        file.keyPath.size() > kProjectsKey.size() &&
        EqualIgnoringCase(file.keyPath.substr(0, kProjectsKey.size()), kProjectsKey);
    file.projectName = underProjects ? file.keyPath.substr(kProjectsKey.size()) : std::string();
    if (!IsValidProjectName(file.projectName)) {
        ReportError(MessageFormat(Msg::ImportBadKey, file.keyPath));
        return std::nullopt;
    }
    std::vector<ValueLine> values;
    for (std::size_t n = 2; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        // "Flags\t\t12" gives the name "Flags" and the value "12", and "Flags " gives an empty
        // value. "Flags" alone, a blank line, or a line starting with a blank or tab is refused.
        const auto nameEnd = line.find_first_of(" \t");
        const auto valueStart =
            nameEnd == std::string_view::npos ? nameEnd : line.find_first_not_of(" \t", nameEnd);
        if (line.empty() || nameEnd == 0 || nameEnd == std::string_view::npos) {
            ReportError(MessageFormat(Msg::ImportBadLine, static_cast<int>(n + 1),
                                      std::string(fileName), std::string(line)));
            return std::nullopt;
        }
        values.push_back(
            {line.substr(0, nameEnd),
             valueStart == std::string_view::npos ? std::string_view() : line.substr(valueStart),
             static_cast<int>(n + 1), line});
    }
    // The views are copied into the result only after this check, so a file that fails it yields
    // nothing.
    if (!valuesAreWhole(values, fileName))
        return std::nullopt;
    for (const ValueLine& value : values)
        file.values.emplace_back(std::string(value.name), std::string(value.text));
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
    // The old project directory is the first ProjectPath or SourcesDir value, with names compared
    // without case. When neither exists it stays empty, and relocatePath leaves every other path
    // unchanged.
    for (const auto& [name, value] : values)
        if (SameNameIgnoringCase(name, "ProjectPath") || SameNameIgnoringCase(name, "SourcesDir")) {
            oldDirectory = value;
            break;
        }
    // Trailing slashes are trimmed so that "/old/" and "/old" relocate the same way; a lone "/" is
    // kept.
    while (oldDirectory.size() > 1 && oldDirectory.ends_with('/'))
        oldDirectory.pop_back();

    ProjectValues relocated;
    for (const auto& [name, value] : values) {
        std::string text;
        if (SameNameIgnoringCase(name, "ProjectPath") || SameNameIgnoringCase(name, "SourcesDir")) {
            text = newDirectory;
        } else if (SameNameIgnoringCase(name, "MakeDir")) {
            // MakeDir keeps only its last component, so "/old/obj/" with the new directory "/new"
            // gives "/new/obj", even when it lay outside the old directory.
            text = JoinPath(newDirectory, lastComponent(value));
        } else if (SameNameIgnoringCase(name, "Includes")) {
            // Each ';'-separated include entry is relocated on its own: with old "/old" and new
            // "/new", "/old/inc;/usr/include" gives "/new/inc;/usr/include", and an empty entry
            // between two ';' is kept.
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
    // The name is added only when it is not already known, so replacing a project does not list it
    // twice.
    if (!IsProjectName(file.projectName))
        ideState().projectNames.push_back(file.projectName);
    return true;
}

bool ExportProject(const std::string& name) {
    // The file is always written into the current directory as <name>.prj, and an existing file is
    // replaced only after the user says yes.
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
    // trunc is set so that nothing of an older, longer file remains after the new text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        ReportError(MessageFormat(Msg::FileNotWritable, path));
        return false;
    }
    out << FormatProjectFile(projectKeyPath(name), values);
    // Closing flushes the text, so checking the stream afterwards also catches a failed write, not
    // only a failed open.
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
    // The file is read and fully checked before the user is asked for a directory, so a bad file
    // costs no further dialog.
    const auto file = ReadProjectFile(*path);
    if (!file)
        return false;
    std::string directory;
    if (!ChooseDirectory(MessageFormat(Msg::ImportPathTitle, std::string(FileNameOf(*path))),
                         directory))
        return false;
    // The current project is closed first when it is being replaced, and is saved as it closes, so
    // that save comes before the imported key is written, not after.
    if (IsProjectName(file->projectName)) {
        if (!AskYesNo(MessageFormat(Msg::ImportReplaceQuestion, file->projectName)))
            return false;
        if (SameNameIgnoringCase(ideState().project.name, file->projectName) && !CloseProject())
            return false;
    }
    if (!StoreProjectFile(*file, directory))
        return false;
    // When the user cancels the modified-files check, the import still counts as done: the key is
    // stored and the project is simply not opened.
    if (!projectHost().checkModifiedFiles())
        return true;
    // OpenProject closes whatever project is current before it opens the imported one.
    return OpenProject(file->projectName);
}

} // namespace scrib
