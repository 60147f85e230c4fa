// The project dialogs as windows over the main frame.
#pragma once

#include "project/project_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace scrib {

// Holds only the parent window. Each call opens a dialog over that window.
class QtProjectDialogs : public ProjectDialogs {
public:
    // With no window given, the dialogs have no parent until setMainWindow supplies one.
    explicit QtProjectDialogs(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    std::optional<std::string> askNewProjectName() override;
    bool defineNewProject(NewProjectDefinition& definition, Project& record) override;
    bool chooseProjectFiles(ProjectFileSelection& selection) override;
    bool configureNewProject(Project& project) override;
    std::optional<std::string> chooseProject(std::string_view title,
                                             std::string_view current) override;
    bool editFileProcessor(FileProcessor& processor) override;
    CompileFileChoice askCompileFile(std::string_view fileName) override;
    std::unique_ptr<Progress> showProgress(std::string_view title, int steps) override;

private:
    // The QPointer turns null if the main window is destroyed, so later dialogs are created
    // without a parent rather than with a dangling pointer.
    QPointer<QWidget> mainWindow_;
};

} // namespace scrib
