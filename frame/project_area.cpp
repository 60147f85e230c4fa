/*
 * Implements the project area's host on top of the Ide and installs it for the life of a
 * ProjectArea. IdeProjectHost answers the project code's requests by walking the Ide's editor
 * windows and document list, or by dispatching commands through its dispatcher. Event-loop,
 * build-list and main-frame work is left to QtProjectHost. ProjectArea installs the host and the
 * dialogs, registers the project commands and shows the current project name. Its destructor stops
 * any build before uninstalling them.
 */
#include "frame/project_area.h"

#include "base/commands/command_ids.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"
#include "frame/frame_commands.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "project/build/build_runner.h"
#include "project/cms_operations.h"
#include "project/project_argument.h"
#include "project/project_lifecycle.h"
#include "project/ui/project_commands.h"

#include <QMdiSubWindow>

namespace scrib {

namespace {

std::vector<std::string> functionNames(Editor& editor, Document& document) {
    std::vector<std::string> names;
    // The list is empty when RefreshFunctionList reports failure.
    if (RefreshFunctionList(editor, document))
        for (const auto& entry : document.functionList)
            names.push_back(entry->name);
    return names;
}

} // namespace

IdeProjectHost::IdeProjectHost(Ide& ide) : QtProjectHost(ide.frame()), ide_(ide) {}

bool IdeProjectHost::checkModifiedFiles() {
    return AskAboutModifiedFiles(ide_);
}

void IdeProjectHost::saveAllDocuments() {
    ide_.dispatcher().dispatch(cmd::SaveAll);
}

void IdeProjectHost::closeAllEditors() {
    for (EditorWindow* window : ide_.editorWindows())
        ide_.closeWindow(*window);
}

void IdeProjectHost::closeEditor(const std::string& path) {
    for (EditorWindow* window : ide_.editorWindows())
        if (window->view().document->name == path)
            ide_.closeWindow(*window);
}

bool IdeProjectHost::isOpen(const std::string& path) const {
    for (EditorWindow* window : ide_.editorWindows())
        if (window->view().document->name == path)
            return true;
    return false;
}

void IdeProjectHost::openFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        ide_.openFileWindow(path);
}

void IdeProjectHost::openFileAtLine(const std::string& path, int line) {
    // GotoLineNumber is only dispatched when openFileWindow returns a window.
    if (ide_.openFileWindow(path))
        ide_.dispatcher().dispatch(cmd::GotoLineNumber, line);
}

std::vector<OpenFileEntry> IdeProjectHost::openWindows() const {
    std::vector<OpenFileEntry> entries;
    for (EditorWindow* window : ide_.editorWindows()) {
        Document& document = *window->view().document;
        const QMdiSubWindow* sub = ide_.subWindowOf(*window);
        if (!sub)
            continue;
        // Minimised and maximised windows report their normal geometry, and their state is carried
        // in the sign: a negated left marks minimised and a negated right marks maximised. This is
        // the same encoding SaveSession writes and RestoreSession undoes with std::abs. Windows
        // without a sub-window are left out.
        const QRect place =
            sub->isMinimized() || sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
        OpenFileEntry entry{document.name, document.lineNumberOf(window->view().caretLine),
                            place.left(),  place.top(),
                            place.right(), place.bottom()};
        if (sub->isMinimized())
            entry.left = -entry.left;
        if (sub->isMaximized())
            entry.right = -entry.right;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void IdeProjectHost::reopenWindows(const std::vector<OpenFileEntry>& entries,
                                   const std::string& activeFile) {
    // Entries are opened from last to first, so the first entry is opened last. activeFile is then
    // opened once more, but only when isOpen finds it already among the windows.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        openFileAtLine(entry->path, entry->caretLine);
    if (!activeFile.empty() && isOpen(activeFile))
        ide_.openFileWindow(activeFile);
}

std::optional<ActiveDocument> IdeProjectHost::activeDocument() const {
    Document* document = ide_.editor().activeDocument();
    if (!document)
        return std::nullopt;
    return ActiveDocument{document->name, functionNames(ide_.editor(), *document)};
}

std::optional<std::vector<std::string>>
IdeProjectHost::openDocumentFunctions(const std::string& path) const {
    for (Document* document = ide_.editor().documents; document; document = document->next)
        if (document->name == path)
            return functionNames(ide_.editor(), *document);
    return std::nullopt;
}

void IdeProjectHost::showFileProperties(const std::string& path) {
    if (ide_.openFileWindow(path))
        ide_.dispatcher().dispatch(cmd::Properties);
}

void IdeProjectHost::runCommand(int id, const std::string& text) {
    ide_.dispatcher().dispatch(CommandCall{id, 0, text});
}

void IdeProjectHost::putFirstRevision(const std::string& file) {
    PutFirstRevision(file);
}

bool IdeProjectHost::commandAvailable(int id) const {
    return ide_.dispatcher().registry().ruleAllows(id);
}

void IdeProjectHost::projectChanged() {
    // The base class updates the frame's project name and menus before the Ide's projectChanged
    // signal is emitted.
    QtProjectHost::projectChanged();
    emit ide_.projectChanged();
}

void IdeProjectHost::endDebugging() {
    // Refused (greyed) when nothing runs; returns when the run has ended.
    ide_.dispatcher().dispatch(cmd::StopDebugging);
}

ProjectArea::ProjectArea(Ide& ide) : host_(ide), dialogs_(&ide.frame()) {
    setProjectHost(&host_);
    setProjectDialogs(&dialogs_);
    RegisterProjectCommands(ide.dispatcher().registry(), &ide.frame());
    // This call makes the frame show the current project's name, with refreshed menus, from the
    // start.
    host_.projectChanged();
}

ProjectArea::~ProjectArea() {
    // Any build is stopped and waited for while the host is still installed; only then are the
    // host and dialogs removed.
    StopBuildAndWait();
    setProjectHost(nullptr);
    setProjectDialogs(nullptr);
}

bool ProjectArea::openProject(const std::string& argument) {
    const auto name = ProjectOfArgument(argument);
    // Returns false when the argument names no project or OpenProject fails.
    return name && OpenProject(*name);
}

} // namespace scrib
