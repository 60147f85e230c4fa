// The frame installs the project area in the running IDE: the host reaches the
// editor windows through the Ide, and the area registers its commands with the
// Ide's dispatcher.
#pragma once

#include "frame/qt_project_host.h"
#include "project/ui/qt_project_dialogs.h"

#include <memory>

namespace scrib {

class Ide;

class IdeProjectHost : public QtProjectHost {
public:
    explicit IdeProjectHost(Ide& ide);

    bool checkModifiedFiles() override;
    void saveAllDocuments() override;
    void closeAllEditors() override;
    void closeEditor(const std::string& path) override;
    bool isOpen(const std::string& path) const override;
    void openFiles(const std::vector<std::string>& paths) override;
    void openFileAtLine(const std::string& path, int line) override;
    std::vector<OpenFileEntry> openWindows() const override;
    void reopenWindows(const std::vector<OpenFileEntry>& entries,
                       const std::string& activeFile) override;
    std::optional<ActiveDocument> activeDocument() const override;
    std::optional<std::vector<std::string>>
    openDocumentFunctions(const std::string& path) const override;
    void showFileProperties(const std::string& path) override;
    void runCommand(int id, const std::string& text) override;
    void putFirstRevision(const std::string& file) override;
    bool commandAvailable(int id) const override;
    void projectChanged() override;
    void endDebugging() override;

private:
    Ide& ide_;
};

// Installs the project area in `ide` for the life of the object: its host,
// its dialogs and its commands; the frame shows the current project's name.
class ProjectArea {
public:
    explicit ProjectArea(Ide& ide);
    ~ProjectArea();
    ProjectArea(const ProjectArea&) = delete;
    ProjectArea& operator=(const ProjectArea&) = delete;

    IdeProjectHost& host() { return host_; }
    // Opens the project named on the command line (a name or a .prj file).
    bool openProject(const std::string& argument);

private:
    IdeProjectHost host_;
    QtProjectDialogs dialogs_;
};

} // namespace scrib
