// What the project commands need from the rest of the IDE: the editor windows,
// the main frame, the CMS, the debugger and the Eiffel support. The frame installs
// its implementation at start-up; the base class is what a run without windows
// has (nothing open, nothing shown, work posted to the interface thread waits
// for processEvents()).
#pragma once

#include "project/build/build_output.h"
#include "project/project.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// The document of the active editor window.
struct ActiveDocument {
    std::string path;
    std::vector<std::string> functions; // names from the document's function list
};

class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    // Editor windows.
    // Offers to save modified documents; false when the user cancels.
    virtual bool checkModifiedFiles() { return true; }
    virtual void saveAllDocuments() {}
    virtual void closeAllEditors() {}
    virtual void closeEditor(const std::string& /*path*/) {}
    virtual bool isOpen(const std::string& /*path*/) const { return false; }
    virtual void openFiles(const std::vector<std::string>& /*paths*/) {}
    // Opens (or activates) the file and puts the caret on the line; past the end
    // means the last line.
    virtual void openFileAtLine(const std::string& /*path*/, int /*line*/) {}
    // The editor windows as the project keeps them.
    virtual std::vector<OpenFileEntry> openWindows() const { return {}; }
    virtual void reopenWindows(const std::vector<OpenFileEntry>& /*entries*/,
                               const std::string& /*activeFile*/) {}
    virtual std::optional<ActiveDocument> activeDocument() const { return std::nullopt; }
    // The function names of the document open under `path`; none when it is not open.
    virtual std::optional<std::vector<std::string>>
    openDocumentFunctions(const std::string& /*path*/) const {
        return std::nullopt;
    }
    // The file information dialog of the editor for `path`.
    virtual void showFileProperties(const std::string& /*path*/) {}
    // Runs a command of another area that carries a text (a name to search for).
    virtual void runCommand(int /*id*/, const std::string& /*text*/) {}
    // Whether another area's command is built and allowed now; the views offer
    // only the actions that would do something.
    virtual bool commandAvailable(int /*id*/) const { return false; }

    // Main frame.
    // The current project changed: the title, the menus and the project views follow.
    virtual void projectChanged() {}
    // The build state changed: the Make item reads "Stop build" while a build runs.
    virtual void buildStateChanged() {}
    virtual void setStatusText(std::string_view /*text*/) {}
    virtual void restoreMainWindow() {}
    virtual void minimiseMainWindow() {}
    virtual void hideMainWindow() {}
    virtual void showMainWindow() {}
    virtual BuildOutput& buildOutput() { return standardOutput_; }

    // Runs `task` on the interface thread, later; safe from any thread.
    virtual void postToUi(std::function<void()> task);
    // Runs what is pending for the interface thread.
    virtual void processEvents();

    // CMS.
    virtual std::string cmsLoginName() const;
    virtual void initialiseCms() {}
    // Puts the file into the CMS as its first revision, locked for the user.
    virtual void putFirstRevision(const std::string& /*file*/) {}

    // Debugger: asks a running debugger to end and closes its windows.
    virtual void endDebugging() {}

    // Eiffel builds.
    virtual bool prepareEiffelBuild() { return false; }
    virtual std::string eiffelCommandLine() { return {}; }
    virtual void cleanEiffelBuild() {}

private:
    StandardOutputBuild standardOutput_;
    std::mutex pendingMutex_;
    std::vector<std::function<void()>> pending_;
};

ProjectHost& projectHost();
// Installs `host` (not owned); null goes back to the built-in one.
void setProjectHost(ProjectHost* host);

} // namespace scrib
