/*
 * Keeps the editable entry list behind the files dialog. Entries start from the project's files
 * followed by its libraries. Names added through addPicked or addTyped are normalised by add,
 * stored relative to the start directory when they sit directly in it, and checked for duplicates
 * and base-name clashes. ChooseProjectFiles runs the dialog with the start directory as current
 * directory and copies the list back through applyTo only when the dialog is accepted.
 */
#include "project/project_file_selection.h"

#include "base/report.h"
#include "project/project_dialogs.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/settings/value_formats.h"

#include <algorithm>
#include <filesystem>

namespace scrib {

namespace {

std::string_view stemOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // Takes the text before the last dot: "a.b.c" gives "a.b". With no dot, rfind yields npos and
    // the whole name is kept.
    return name.substr(0, name.rfind('.'));
}

bool isLibrary(std::string_view name) {
    // Any name holding ".lib" in any case counts, e.g. "M.LIB".
    return ContainsIgnoringCase(name, ".lib");
}

std::string parentOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

std::string normalDirectory(const std::string& directory) {
    std::string normal = std::filesystem::path(directory).lexically_normal().string();
    // Trailing slashes are dropped so the value equals parent_path() output in add, e.g. "/src/"
    // becomes "/src". A lone "/" stays.
    while (normal.size() > 1 && normal.ends_with('/'))
        normal.pop_back();
    return normal;
}

} // namespace

ProjectFileSelection::ProjectFileSelection(const Project& project)
    : projectName_(project.name),
      startDirectory_(
          normalDirectory(project.sourcesDir.empty() ? CurrentDirectory() : project.sourcesDir)),
      entries_(project.files) {
    for (std::string& library : SplitWords(project.libraries))
        entries_.push_back(std::move(library));
}

bool ProjectFileSelection::addPicked(const std::string& name, const std::string& directory) {
    if (name.empty())
        return false;
    return add(name.starts_with('/') ? name : JoinPath(directory, name));
}

bool ProjectFileSelection::addTyped(const std::string& name) {
    if (name.empty())
        return false;
    const std::string path = name.starts_with('/') ? name : JoinPath(startDirectory_, name);
    if (IsFile(path))
        return add(path);
    // A bare library name not found in the start directory falls back to the compiler root's lib
    // directory. A declined question adds nothing and shows no error.
    if (isLibrary(name) && name.find('/') == std::string::npos) {
        const std::string library = ideState().compilerRoot + "/lib/" + name;
        if (IsFile(library)) {
            if (!AskYesNo(MessageFormat(Msg::AddLibraryQuestion, library)))
                return false;
            return add(library);
        }
    }
    ReportError(MessageFormat(Msg::FileNotFound, name));
    return false;
}

bool ProjectFileSelection::add(const std::string& fullPath) {
    const std::string path = std::filesystem::path(fullPath).lexically_normal().string();
    // Files directly in the start directory are stored by name alone. With start "/src",
    // "/src/./a.c" becomes "a.c", while "/lib/m.lib" stays a full path.
    const std::string stored =
        parentOf(path) == startDirectory_ ? std::string(FileNameOf(path)) : path;
    // This is an exact string match, so a second add of "a.c" returns false without a message.
    if (std::ranges::find(entries_, stored) != entries_.end())
        return false;
    // Each entry with the same stem asks separately, e.g. when adding "a.h" beside "a.c". One
    // refusal abandons the add.
    for (const std::string& entry : entries_)
        if (stemOf(entry) == stemOf(stored) &&
            !AskYesNo(MessageFormat(Msg::NameConflict, entry, stored)))
            return false;
    entries_.push_back(stored);
    return true;
}

void ProjectFileSelection::remove(std::size_t index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ProjectFileSelection::accept() const {
    if (!entries_.empty())
        return true;
    ReportMessage(Msg::NoFilesSpecified);
    return false;
}

void ProjectFileSelection::applyTo(Project& project) const {
    project.files.clear();
    std::string libraries;
    // Entries keep their order. Libraries are joined with single blanks, the form the constructor
    // splits again with SplitWords.
    for (const std::string& entry : entries_) {
        if (!isLibrary(entry)) {
            project.files.push_back(entry);
            continue;
        }
        if (!libraries.empty())
            libraries += ' ';
        libraries += entry;
    }
    project.libraries = std::move(libraries);
}

const std::vector<FileType>& ProjectFileSelection::fileTypes() {
    static const std::vector<FileType> types = {
        {"C sources", "*.c"},   {"Headers", "*.h"},   {"Resources", "*.rc;*.res"},
        {"Assembler", "*.asm"}, {"Fortran", "*.f"},   {"Eiffel", "*.e"},
        {"Libraries", "*.lib"}, {"Objects", "*.obj"}, {"Definitions", "*.def"},
        {"All files", "*.*"},
    };
    return types;
}

bool ProjectFileSelection::isSupportedPattern(std::string_view pattern) {
    if (pattern == "*")
        return true;
    for (const FileType& type : fileTypes()) {
        std::string_view patterns = type.patterns;
        // Each ';'-separated part is compared ignoring case. For "*.RES" against "*.rc;*.res", the
        // first part "*.rc" fails and the rest, "*.res", matches.
        while (!patterns.empty()) {
            const auto semicolon = patterns.find(';');
            if (EqualIgnoringCase(patterns.substr(0, semicolon), pattern))
                return true;
            patterns = semicolon == std::string_view::npos ? std::string_view()
                                                           : patterns.substr(semicolon + 1);
        }
    }
    return false;
}

bool ChooseProjectFiles(Project& project) {
    ProjectFileSelection selection(project);
    const std::string previous = CurrentDirectory();
    // The dialog runs with the start directory current. The previous directory is restored before
    // the result is checked, so it is also restored after a cancel.
    SetCurrentDirectory(selection.startDirectory());
    const bool accepted = projectDialogs().chooseProjectFiles(selection);
    SetCurrentDirectory(previous);
    if (!accepted)
        return false;
    selection.applyTo(project);
    return true;
}

} // namespace scrib
