// The state the editing logic works on: the open documents, the views in
// creation order, the active view, the options, the paste buffer, the undo log,
// the recent files and the languages. The program has one; tests make their own.
#pragma once

#include "editor/language/language.h"
#include "editor/text/bookmarks.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/text/editor_host.h"
#include "editor/text/keyboard_templates.h"
#include "editor/text/line_observer.h"
#include "editor/text/recent_files.h"
#include "editor/text/undo_log.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scrib {

// Bits of EditorOptions::editorFlags ("EditorFlags").
inline constexpr std::uint32_t kAutoIndent = 0x01;
inline constexpr std::uint32_t kCheckSyntaxOnSave = 0x02;
inline constexpr std::uint32_t kMakeBackups = 0x04;

struct EditorOptions {
    int tabSize = 4; // "Tabsize", 1..8
    std::uint32_t editorFlags = 0;
};

class Editor {
public:
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    EditorOptions options;
    // Open documents sorted by name, in byte order.
    Document* documents = nullptr;
    // Views in creation order.
    EditView* views = nullptr;
    EditView* activeView = nullptr;
    RecentFiles recentFiles;
    // What the last copy or cut took (line breaks as LF).
    std::string pasteBuffer;
    UndoLog undoLog;
    LanguageList languages;
    LineObservers observers;
    Bookmarks bookmarks;
    // Control and a letter types these.
    std::vector<KeyboardTemplate> templates;
    // Paste inserts with colouring off and rescans once at the end.
    bool colouringSuspended = false;
    // Undoes a series of replacements; installed by the search commands.
    std::function<void(Editor&, const UndoRecord&)> undoReplaceSeries;

    Document* activeDocument() const { return activeView ? activeView->document : nullptr; }
    int tabSize() const { return options.tabSize; }
    bool autoIndent() const { return (options.editorFlags & kAutoIndent) != 0; }
    // Colouring is on for a document with a language, except while a paste runs.
    bool colouringOn(const Document& document) const;

    EditorHost& host() { return *host_; }
    // Null goes back to a host that does nothing.
    void setHost(EditorHost* host);
    Clipboard* clipboard() const { return clipboard_; }
    void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }

    std::uint32_t takeViewId() { return nextViewId_++; }
    // The caret position the next undo record starts from.
    CaretPosition recordedPosition;
    // The read buffer of the loader, kept from the first load to the next save.
    std::vector<char> readBuffer;

private:
    EditorHost idleHost_;
    EditorHost* host_ = &idleHost_;
    Clipboard* clipboard_ = nullptr;
    std::uint32_t nextViewId_ = 1;
    std::vector<std::unique_ptr<LineObserver>> ownObservers_;
};

} // namespace scrib
