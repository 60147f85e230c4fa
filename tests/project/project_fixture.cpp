/*
 * Implements the recording host, the scripted dialogs and the ProjectTest set-up. Each dialog
 * answer is taken from the front of its queue or from a callback, and an empty queue or an unset
 * callback reads as a cancelled dialog. The constructor installs the host and dialogs for the
 * project code and moves into the work directory, and the destructor undoes both.
 */
#include "tests/project/project_fixture.h"

#include "project/project_paths.h"

#include <algorithm>
#include <filesystem>

namespace scrib {

bool RecordingHost::isOpen(const std::string& path) const {
    // Only paths recorded by openFiles count as open, so a test can mark a file open by filling
    // `opened` directly.
    return std::ranges::find(opened, path) != opened.end();
}

void RecordingHost::openFiles(const std::vector<std::string>& paths) {
    opened.insert(opened.end(), paths.begin(), paths.end());
}

void RecordingHost::openFileAtLine(const std::string& path, int line) {
    shownLines.emplace_back(path, line);
}

// A queued nullopt and an empty queue both come back as nullopt, so either one cancels the name
// dialog.
std::optional<std::string> ScriptedDialogs::askNewProjectName() {
    if (names.empty())
        return std::nullopt;
    auto name = names.front();
    names.pop_front();
    return name;
}

bool ScriptedDialogs::defineNewProject(NewProjectDefinition& definition, Project& record) {
    // With no callback installed the dialog reports failure, as a cancel would.
    return define && define(definition, record);
}

bool ScriptedDialogs::chooseProjectFiles(ProjectFileSelection& selection) {
    return chooseFiles && chooseFiles(selection);
}

bool ScriptedDialogs::configureNewProject(Project&) {
    return configurationApplied;
}

std::optional<std::string> ScriptedDialogs::chooseProject(std::string_view title,
                                                          std::string_view) {
    // The title is recorded even when no choice is left, so tests can check which command asked.
    chooseProjectTitles.emplace_back(title);
    if (projectChoices.empty())
        return std::nullopt;
    std::string name = projectChoices.front();
    projectChoices.pop_front();
    return name;
}

bool ScriptedDialogs::editFileProcessor(FileProcessor& processor) {
    return fileProcessor && fileProcessor(processor);
}

CompileFileChoice ScriptedDialogs::askCompileFile(std::string_view) {
    return compileChoice;
}

// The previous directory is captured in the initialiser list, before SetCurrentDirectory moves to
// the work directory.
ProjectTest::ProjectTest() : previousDirectory_(CurrentDirectory()) {
    setProjectHost(&host);
    setProjectDialogs(&dialogs);
    SetCurrentDirectory(Work());
}

ProjectTest::~ProjectTest() {
    SetCurrentDirectory(previousDirectory_);
    // The host and dialogs are cleared because they are members of this fixture and are destroyed
    // after it.
    setProjectHost(nullptr);
    setProjectDialogs(nullptr);
}

void ProjectTest::WriteTool(const std::string& name, const std::string& script) {
    const std::string path = root.file("bin/" + name);
    testing_support::WriteFile(path, "#!/bin/sh\n" + script);
    // The shebang is prepended and owner_all is set, so the script can run as a tool.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace scrib
