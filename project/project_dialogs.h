// The dialogs of the project commands. project/ui/ shows them as windows; the
// base class is what a run without windows has: every dialog is cancelled.
#pragma once

#include "project/project.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace scrib {

class ProjectFileSelection;

// What the dialog "Definition of a new project" edits.
struct NewProjectDefinition {
    std::string name;
    std::string path;
    std::string outputDirectory;
    bool useCms = false;
    bool multiUser = false; // shown, never stored: CMS locks are never strict
    std::int32_t type = CompilerFlags::ConsoleApplication;
};

enum class CompileFileChoice { Add, NewProject, Cancel };

// A progress window over a number of steps.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void step(std::string_view text) = 0;
};

class ProjectDialogs {
public:
    virtual ~ProjectDialogs() = default;

    // The input box "Project name?": one word, OK only while it is not empty.
    virtual std::optional<std::string> askNewProjectName();
    // "Definition of a new project" on `definition`; &Create runs
    // AcceptNewProjectDefinition and closes the dialog only when it succeeds.
    virtual bool defineNewProject(NewProjectDefinition& definition, Project& record);
    // The files dialog; OK closes it only when selection.accept() succeeds.
    virtual bool chooseProjectFiles(ProjectFileSelection& selection);
    // "Compiler system configuration" for a new project: true when a page applied a change.
    virtual bool configureNewProject(Project& project);
    // "Open a project" under `title`, listing the projects with `current` selected.
    virtual std::optional<std::string> chooseProject(std::string_view title,
                                                     std::string_view current);
    // "File processor" for `processor.inputFile`; OK fills the other two fields.
    virtual bool editFileProcessor(FileProcessor& processor);
    // "Compile file" for a document that is not in the project.
    virtual CompileFileChoice askCompileFile(std::string_view fileName);
    // A progress window titled `title` over `steps` steps; closed when destroyed.
    virtual std::unique_ptr<Progress> showProgress(std::string_view title, int steps);
};

ProjectDialogs& projectDialogs();
// Installs `dialogs` (not owned); null goes back to the built-in ones.
void setProjectDialogs(ProjectDialogs* dialogs);

} // namespace scrib
