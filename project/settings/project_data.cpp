/*
 * Writes and reads the current project's file list, per-file dependencies, CMS users and options,
 * language flags and releases as numbered values in the project's registry key. SaveProjectData
 * writes the parts selected by its bit mask through the open key. LoadProjectData clears the lists
 * and rebuilds them from the same value names. Lists go through ReadList and WriteList, which pair
 * a count value with numbered entries. A long release description is split into parts of at most
 * 511 characters, with its total length stored beside them.
 */
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/settings_lists.h"
#include "project/settings/settings_values.h"

#include <algorithm>
#include <cctype>

namespace scrib {

namespace {

// Each Description<n> value holds at most this many characters.
constexpr std::size_t kDescriptionPartLength = 511;

std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Dependency values are numbered from 1 by the file's position in the list, not by its name.
std::string dependenciesName(std::size_t fileIndex) {
    return NumberedName("File", static_cast<int>(fileIndex + 1), "Dependencies");
}

// A value that is written only when set is removed otherwise, so that an older one
// is not read back.
bool writeWhenSet(std::string_view name, const std::string& text) {
    // An empty text removes the value and still counts as success.
    if (!text.empty())
        return WriteSetting(name, text);
    RemoveSetting(name);
    return true;
}

bool writeFileList(const Project& project) {
    if (!WriteList("PrjFiles", "File", project.files))
        return false;
    // Dependencies are keyed by position, so a file without any has its value removed. Otherwise a
    // list left by a file that used to hold that position would be read back for this one.
    for (std::size_t i = 0; i < project.files.size(); ++i) {
        const FileDependencies* recorded = FindFileDependencies(project, project.files[i]);
        const std::string name = dependenciesName(i);
        if (!recorded || recorded->dependencies.empty())
            RemoveSetting(name);
        else if (!WriteList(name, name, recorded->dependencies))
            return false;
    }
    return true;
}

bool writeCmsAndFlags(const Project& project) {
    const CmsOptions& options = project.cmsOptions;
    if (!WriteList("UserCount", "User", project.users) ||
        !WriteSetting("CmsDirectory", project.cmsDirectory) ||
        !WriteIntSetting("PutOptions", options.putOptions) ||
        !WriteIntSetting("GetOptions", options.getOptions) ||
        !WriteIntSetting("FileOptions", options.fileOptions) ||
        !WriteIntSetting("LockOptions", options.lockOptions) ||
        !WriteIntSetting("UsersOptions", options.usersOptions) ||
        !WriteIntSetting("ProjectFlags", project.projectFlags))
        return false;
    // Eiffel and Fortran values are written only when their flag is set; an older value stays in
    // the key otherwise.
    if (project.projectFlags & ProjectFlags::Eiffel) {
        if (!WriteIntSetting("EiffelFlags", project.eiffelFlags) ||
            !writeWhenSet("EiffelRootClass", project.eiffelRootClass) ||
            !writeWhenSet("EiffelRootProcedure", project.eiffelRootProcedure))
            return false;
    }
    return !(project.projectFlags & ProjectFlags::Fortran) ||
           WriteIntSetting("FortranFlags", project.fortranFlags);
}

bool writeRelease(const Release& release, int n) {
    const std::string prefix = NumberedName("Release", n);
    if (!WriteSetting(prefix, release.name) || !WriteSetting(prefix + "Author", release.author) ||
        !WriteIntSetting(prefix + "DescriptionLen", static_cast<long>(release.description.size())))
        return false;
    int part = 0;
    for (const std::string& text : SplitIntoParts(release.description, kDescriptionPartLength))
        if (!WriteSetting(NumberedName(prefix + "Description", ++part), text))
            return false;
    return WriteSetting(prefix + "Date", release.date) &&
           WriteList(prefix + "FileListLen", prefix + "File", release.files);
}

bool writeReleases(const Project& project) {
    // The count is written first; the releases are then numbered from 1 in list order.
    if (!WriteIntSetting("ReleasesListLen", static_cast<long>(project.releases.size())))
        return false;
    int n = 0;
    for (const Release& release : project.releases)
        if (!writeRelease(release, ++n))
            return false;
    return true;
}

void readFileList(Project& project) {
    // The list comes back in its stored order: read through AddProjectFile, which
    // puts a new name in front, it would turn round at every load and save, and
    // the outline, the makefile and Open all with it.
    const auto names = ReadList<std::string>("PrjFiles", "File");
    // A name already in the list is not added twice, but its dependency value is still read by
    // position.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::ranges::find(project.files, names[i]) == project.files.end())
            project.files.push_back(names[i]);
        const std::string name = dependenciesName(i);
        auto dependencies = ReadList<std::string>(name, name);
        // Only the first dependency list found for a file is kept.
        if (!dependencies.empty() && !FindFileDependencies(project, names[i]))
            project.dependencies.push_back({names[i], std::move(dependencies)});
    }
}

// Missing, non-decimal or negative text all give none.
std::optional<int> readNumber(const std::string& name) {
    std::string text;
    if (!ReadSetting(name, text))
        return std::nullopt;
    auto number = ParseDecimal(text);
    if (!number || *number < 0)
        return std::nullopt;
    return number;
}

// A release whose name, author, length, date or file count is missing is none.
std::optional<Release> readRelease(int n) {
    const std::string prefix = NumberedName("Release", n);
    Release release;
    if (!ReadSetting(prefix, release.name) || !ReadSetting(prefix + "Author", release.author))
        return std::nullopt;
    const auto length = readNumber(prefix + "DescriptionLen");
    if (!length)
        return std::nullopt;
    std::string part;
    // Parts are appended until the stored length is reached or a part is missing. For example, a
    // length of 1200 reads parts 1 to 3, each cut to 511 characters, and the resize drops anything
    // beyond 1200. A missing part leaves the description short.
    for (int i = 1; release.description.size() < static_cast<std::size_t>(*length) &&
                    ReadSetting(NumberedName(prefix + "Description", i), part);
         ++i)
        release.description += part.substr(0, kDescriptionPartLength);
    release.description.resize(
        std::min(release.description.size(), static_cast<std::size_t>(*length)));
    if (!ReadSetting(prefix + "Date", release.date))
        return std::nullopt;
    const auto fileCount = readNumber(prefix + "FileListLen");
    if (!fileCount)
        return std::nullopt;
    std::string file;
    // Reading stops at the first missing file; each file read goes to the front, so File1 ends up
    // last.
    for (int i = 1; i <= *fileCount && ReadSetting(NumberedName(prefix + "File", i), file); ++i)
        release.files.insert(release.files.begin(), file);
    return release;
}

void readReleases(Project& project) {
    const int count = ReadIntSetting("ReleasesListLen", 0);
    // Reading stops at the first incomplete release. Each release goes to the front, so Release1
    // ends up last, and writeReleases then numbers the releases in that reversed order.
    for (int n = 1; n <= count; ++n) {
        auto release = readRelease(n);
        if (!release)
            break;
        project.releases.insert(project.releases.begin(), std::move(*release));
    }
}

} // namespace

void ReadEiffelRoot(Project& project) {
    // The procedure is cleared first and read only when a root class exists, so a procedure is
    // never loaded without its class.
    project.eiffelRootProcedure.clear();
    if (ReadSetting("EiffelRootClass", project.eiffelRootClass))
        ReadSetting("EiffelRootProcedure", project.eiffelRootProcedure);
}

int SaveProjectData(int parts) {
    const IdeState& state = ideState();
    const Project& project = state.project;
    // Returns 0 without touching the registry when no project is open or saving is off.
    if (!project.isOpen() || !state.savingEnabled)
        return 0;
    SettingsKeysScope scope;
    if (!OpenSettingsKey(project.name, false))
        return 0;
    int written = 0;
    // The files part also carries the users, the CMS values and the flags. A failed write returns
    // the count so far, e.g. 1 when the files part was written and the releases part failed.
    if (parts & kProjectFilesPart) {
        if (!writeFileList(project) || !writeCmsAndFlags(project))
            return written;
        ++written;
    }
    if (parts & kProjectReleasesPart) {
        if (!writeReleases(project))
            return written;
        ++written;
    }
    return written;
}

bool LoadProjectData() {
    Project& project = ideState().project;
    if (!project.isOpen())
        return false;
    SettingsKeysScope scope;
    // A key that no longer exists closes the project by clearing its name.
    if (!OpenExistingProjectKey(project.name)) {
        project.name.clear();
        return false;
    }
    project.files.clear();
    project.dependencies.clear();
    project.releases.clear();
    readFileList(project);
    project.users = ReadList<std::string>("UserCount", "User");
    // User names are upper-cased as they are loaded.
    for (std::string& user : project.users)
        user = upperCase(std::move(user));
    // Without a CmsDirectory value, the flags, CMS options and releases are not read; the lists
    // already read stay, and projectFlags keeps its earlier value.
    if (!ReadSetting("CmsDirectory", project.cmsDirectory))
        return true;
    project.projectFlags = ReadIntSetting("ProjectFlags", 0);
    if (project.projectFlags & ProjectFlags::Eiffel) {
        project.eiffelFlags = ReadIntSetting("EiffelFlags", 0);
        ReadEiffelRoot(project);
    }
    if (project.projectFlags & ProjectFlags::Fortran)
        project.fortranFlags = ReadIntSetting("FortranFlags", 0);
    CmsOptions& options = project.cmsOptions;
    // Each option keeps its current value when the stored one is missing or unparsable.
    options.putOptions = ReadIntSetting("PutOptions", options.putOptions);
    options.getOptions = ReadIntSetting("GetOptions", options.getOptions);
    options.fileOptions = ReadIntSetting("FileOptions", options.fileOptions);
    options.lockOptions = ReadIntSetting("LockOptions", options.lockOptions);
    options.usersOptions = ReadIntSetting("UsersOptions", options.usersOptions);
    readReleases(project);
    return true;
}

} // namespace scrib
