/*
 * Asks what to do with modified documents before windows close. Internal buffers are never
 * offered. With nothing modified it returns true without showing the dialog.
 */
#include "editor/text/document_save.h"
#include "editor/text/editor.h"
#include "frame/frame_commands.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/modified_files_dialog.h"

namespace scrib {

bool AskAboutModifiedFiles(Ide& ide) {
    Editor& editor = ide.editor();
    std::vector<Document*> modified;
    for (Document* document = editor.documents; document; document = document->next)
        if (document->has(Document::Modified) && !document->has(Document::InternalBuffer))
            modified.push_back(document);
    if (modified.empty())
        return true;
    std::vector<std::string> names;
    for (const Document* document : modified)
        names.push_back(document->name);
    ModifiedFilesDialog dialog(names, &ide.frame());
    dialog.exec();
    switch (dialog.choice()) {
    case ModifiedFilesDialog::Choice::Cancel:
        return false;
    case ModifiedFilesDialog::Choice::Forget:
        // Forget only clears the flag; the text stays unsaved.
        for (Document* document : modified)
            document->clear(Document::Modified);
        return true;
    case ModifiedFilesDialog::Choice::SaveAll:
        // Stops at the first document that fails to write; the ones before it stay saved, and
        // their flags stay cleared.
        for (Document* document : modified) {
            if (!WriteDocument(editor, document->name))
                return false;
            document->clear(Document::Modified);
            ide.documentStateChanged(*document);
        }
        return true;
    }
    // Reached only for a choice outside the three handled ones; it is treated like Cancel.
    return false;
}

} // namespace scrib
