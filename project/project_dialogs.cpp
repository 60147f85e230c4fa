/*
 * Provides the built-in dialogs used when no window implementation is installed. Each method
 * reports cancellation (an empty result, false or Cancel), and progress is a window that ignores
 * its steps. projectDialogs returns the object installed through setProjectDialogs, else this
 * built-in instance.
 */
#include "project/project_dialogs.h"

namespace scrib {

namespace {

class NoProgress : public Progress {
public:
    void step(std::string_view) override {}
};

ProjectDialogs*& installedDialogs() {
    // Function-local, so the pointer is initialised on first use; null means the built-in dialogs.
    static ProjectDialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

std::optional<std::string> ProjectDialogs::askNewProjectName() {
    return std::nullopt;
}

bool ProjectDialogs::defineNewProject(NewProjectDefinition&, Project&) {
    return false;
}

bool ProjectDialogs::chooseProjectFiles(ProjectFileSelection&) {
    return false;
}

bool ProjectDialogs::configureNewProject(Project&) {
    return false;
}

std::optional<std::string> ProjectDialogs::chooseProject(std::string_view, std::string_view) {
    return std::nullopt;
}

bool ProjectDialogs::editFileProcessor(FileProcessor&) {
    return false;
}

CompileFileChoice ProjectDialogs::askCompileFile(std::string_view) {
    return CompileFileChoice::Cancel;
}

std::unique_ptr<Progress> ProjectDialogs::showProgress(std::string_view, int) {
    return std::make_unique<NoProgress>();
}

ProjectDialogs& projectDialogs() {
    static ProjectDialogs builtIn;
    return installedDialogs() ? *installedDialogs() : builtIn;
}

void setProjectDialogs(ProjectDialogs* dialogs) {
    installedDialogs() = dialogs;
}

} // namespace scrib
