/*
 * Registers the File menu commands with the dispatcher. Each handler reaches the editor and
 * windows through the Ide. Names from dialogs are made absolute before opening. Closing and
 * quitting are deferred to the event loop. Saving calls back into the Ide so titles and repaints
 * follow the document's new state.
 */
#include "base/commands/command_ids.h"
#include "base/report.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/document_save.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "platform/ui_services.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <filesystem>

namespace scrib {

namespace {

std::string fullPath(const std::string& name) {
    std::error_code error;
    // Resolved against the current directory and normalised lexically; the error code is not
    // checked.
    return std::filesystem::absolute(name, error).lexically_normal().string();
}

platform::FileDialogRequest openRequest(Ide& ide, MessageId title) {
    platform::FileDialogRequest request;
    request.title = MessageText(title);
    request.filter = MessageText(Msg::OpenFilter);
    const auto& recent = ide.editor().recentFiles.names();
    // Dialogs start in the directory of the last entry in the recent-files list; an empty list
    // leaves the directory unset.
    if (!recent.empty())
        request.directory = std::filesystem::path(recent.back()).parent_path().string();
    return request;
}

void saveAs(Ide& ide) {
    Editor& editor = ide.editor();
    Document* document = editor.activeDocument();
    auto request = openRequest(ide, Msg::SaveAsTitle);
    request.initialName = document->name;
    auto chosen = platform::ui().saveFile(request);
    if (!chosen)
        return;
    const std::string name = fullPath(*chosen);
    // Another document already holding the chosen name stops the rename, so two documents never
    // share one name.
    if (Document* other = FindDocument(editor, name, false); other && other != document) {
        ReportMessage(Msg::NameAlreadyUsed);
        return;
    }
    // Renamed and made a normal file before writing; Modified is cleared only when the write
    // succeeds.
    RenameDocument(editor, *document, name);
    document->clear(Document::InternalBuffer);
    if (WriteDocument(editor, name))
        document->clear(Document::Modified);
    // Called whether or not the write succeeded, so the title shows the new name either way.
    ide.documentStateChanged(*document);
}

bool activeDocumentModified(Ide& ide) {
    const Document* document = ide.editor().activeDocument();
    return document && document->has(Document::Modified);
}

} // namespace

void RegisterFileCommands(Ide& ide) {
    CommandRegistry& registry = ide.dispatcher().registry();
    registry.add(cmd::New, [&ide](const CommandCall&) {
        auto name = platform::ui().promptText(MessageText(Msg::NewFileTitle),
                                              MessageText(Msg::NewFilePrompt), {});
        if (name && !name->empty())
            ide.openFileWindow(fullPath(*name));
    });
    // One handler serves both Open and Open also; each chosen file gets its own window, or an
    // existing window showing it is activated.
    auto open = [&ide](const CommandCall&) {
        for (const std::string& name : platform::ui().openFiles(openRequest(ide, Msg::OpenTitle)))
            ide.openFileWindow(fullPath(name));
    };
    registry.add(cmd::Open, open);
    registry.add(cmd::OpenAlso, open);
    registry.add(cmd::OpenNamedFile, [&ide](const CommandCall& call) {
        // The text is used as given; openFileWindow strips quotes and resolves relative names.
        if (!call.text.empty())
            ide.openFileWindow(call.text);
    });
    registry.add(
        cmd::Save,
        [&ide](const CommandCall&) {
            SaveDocument(ide.editor());
            if (Document* document = ide.editor().activeDocument())
                ide.documentStateChanged(*document);
        },
        [&ide] { return activeDocumentModified(ide); });
    registry.add(cmd::SaveAs, [&ide](const CommandCall&) { saveAs(ide); });
    registry.add(cmd::SaveAll, [&ide](const CommandCall&) {
        SaveAllModified(ide.editor());
        for (EditorWindow* window : ide.editorWindows())
            ide.titleChanged(*window);
    });
    registry.add(
        cmd::Reload,
        [&ide](const CommandCall&) {
            ReloadActiveDocument(ide.editor());
            if (EditorWindow* window = ide.activeEditorWindow())
                window->repaintAll();
        },
        [&ide] { return ide.activeEditorWindow() != nullptr; });
    registry.add(cmd::Close, [&ide](const CommandCall&) {
        if (EditorWindow* window = ide.activeEditorWindow())
            QTimer::singleShot(0, &ide, [&ide, window] {
                for (EditorWindow* open : ide.editorWindows())
                    if (open == window)
                        ide.closeWindow(*window);
            });
    });
    registry.add(cmd::Quit, [&ide](const CommandCall&) {
        // Closing the frame goes through its close request, which runs the modified-files question
        // and the session save.
        QTimer::singleShot(0, &ide.frame(), [&ide] { ide.frame().close(); });
    });
    registry.addRange(
        cmd::RecentlyClosedFirst, cmd::RecentlyClosedLast, [&ide](const CommandCall& call) {
            const auto& names = ide.recentlyClosed().names();
            const auto index = static_cast<std::size_t>(call.id - cmd::RecentlyClosedFirst);
            // Ids past the list's current length do nothing.
            if (index >= names.size())
                return;
            // Copied before removal, because the removal can invalidate the reference into the
            // list.
            const std::string name = names[index];
            ide.recentlyClosed().remove(name);
            ide.openFileWindow(name);
        });
    registry.add(cmd::CloseAll, [&ide](const CommandCall&) {
        // Cancel or a failed save keeps every window open.
        if (!AskAboutModifiedFiles(ide))
            return;
        for (EditorWindow* window : ide.editorWindows())
            ide.closeWindow(*window);
    });
}

} // namespace scrib
