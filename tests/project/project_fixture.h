// A project test: the clean settings store of SettingsTest, a host that records
// what the project commands ask of the IDE, dialogs answered by the test, a
// working directory of its own, and tools written as small scripts into the
// compiler root's bin/.
#pragma once

#include "project/build/build_output.h"
#include "project/project_dialogs.h"
#include "project/project_file_selection.h"
#include "project/project_host.h"
#include "tests/project/settings_fixture.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace scrib {

// The build list as plain entries; `width` characters fit.
class RecordingOutput : public BuildOutput {
public:
    void clear() override { entries.clear(); }
    void addEntry(std::string text) override { entries.push_back(std::move(text)); }
    bool fits(std::string_view text) const override { return text.size() <= width; }
    void selectLast() override { selectedLast = true; }

    std::vector<std::string> entries;
    std::size_t width = 10000;
    bool selectedLast = false;
};

class RecordingHost : public ProjectHost {
public:
    bool checkModifiedFiles() override { return modifiedCheckPasses; }
    void closeAllEditors() override { ++editorsClosed; }
    void closeEditor(const std::string& path) override { closedEditors.push_back(path); }
    bool isOpen(const std::string& path) const override;
    void openFiles(const std::vector<std::string>& paths) override;
    void openFileAtLine(const std::string& path, int line) override;
    std::vector<OpenFileEntry> openWindows() const override { return windows; }
    std::optional<ActiveDocument> activeDocument() const override { return active; }
    void setStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
    BuildOutput& buildOutput() override { return output; }
    std::string cmsLoginName() const override { return "TESTER"; }
    void putFirstRevision(const std::string& file) override { revisions.push_back(file); }

    bool modifiedCheckPasses = true;
    int editorsClosed = 0;
    std::vector<std::string> closedEditors;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, int>> shownLines;
    std::vector<OpenFileEntry> windows;
    std::optional<ActiveDocument> active;
    std::vector<std::string> statusTexts;
    std::vector<std::string> revisions;
    RecordingOutput output;
};

class ScriptedDialogs : public ProjectDialogs {
public:
    std::optional<std::string> askNewProjectName() override;
    bool defineNewProject(NewProjectDefinition& definition, Project& record) override;
    bool chooseProjectFiles(ProjectFileSelection& selection) override;
    bool configureNewProject(Project& project) override;
    std::optional<std::string> chooseProject(std::string_view title,
                                             std::string_view current) override;
    bool editFileProcessor(FileProcessor& processor) override;
    CompileFileChoice askCompileFile(std::string_view fileName) override;

    // Answers in order; none left means the dialog is cancelled.
    std::deque<std::optional<std::string>> names;
    std::function<bool(NewProjectDefinition&, Project&)> define;
    std::function<bool(ProjectFileSelection&)> chooseFiles;
    bool configurationApplied = true;
    std::deque<std::string> projectChoices;
    std::vector<std::string> chooseProjectTitles;
    std::function<bool(FileProcessor&)> fileProcessor;
    CompileFileChoice compileChoice = CompileFileChoice::Cancel;
};

class ProjectTest : public SettingsTest {
protected:
    ProjectTest();
    ~ProjectTest() override;

    // An executable script named `name` in the compiler root's bin/.
    void WriteTool(const std::string& name, const std::string& script);
    // The compiler root, as the settings know it.
    std::string Root() const { return root.path().string(); }
    std::string Work() const { return work.path().string(); }
    std::string WorkFile(const std::string& name) const { return work.file(name); }

    testing_support::TempDir work;
    RecordingHost host;
    ScriptedDialogs dialogs;

private:
    std::string previousDirectory_;
};

} // namespace scrib
