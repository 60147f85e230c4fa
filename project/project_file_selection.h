// The list of the files dialog: the project's files and libraries, and the
// rules by which names join it. The dialog shows entries() and calls the rest.
#pragma once

#include "project/project.h"

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

struct FileType {
    std::string description;
    std::string patterns; // ';'-separated: "*.rc;*.res"
};

class ProjectFileSelection {
public:
    // Starts from the project's files and libraries, in the sources directory
    // (the current directory when the project has none).
    explicit ProjectFileSelection(const Project& project);

    const std::string& projectName() const { return projectName_; }
    const std::string& startDirectory() const { return startDirectory_; }
    const std::vector<std::string>& entries() const { return entries_; }

    // A name picked in the dialog while it showed `directory`. A name already in
    // the list is ignored; a name whose base name matches an entry's is added
    // only after the user agrees. True when added.
    bool addPicked(const std::string& name, const std::string& directory);
    // A name typed into the dialog: it must exist, except a library name, which
    // is looked up in the compiler root's lib/. True when added.
    bool addTyped(const std::string& name);
    void remove(std::size_t index);

    // OK of the dialog: false, after "No files specified", for an empty list.
    bool accept() const;
    // Libraries (names holding ".lib") become `libraries`; the rest the file list.
    void applyTo(Project& project) const;

    // The types the dialog offers, and whether a typed pattern is one of them.
    static const std::vector<FileType>& fileTypes();
    static bool isSupportedPattern(std::string_view pattern);

private:
    bool add(const std::string& fullPath);

    std::string projectName_;
    std::string startDirectory_;
    std::vector<std::string> entries_;
};

// The "Add/Delete files..." dialog for `project`, in its sources directory (the
// current directory meanwhile). False when cancelled.
bool ChooseProjectFiles(Project& project);

} // namespace scrib
