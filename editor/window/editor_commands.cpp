/*
 * Registers the editor window's commands in a CommandRegistry, binding each command id to a
 * handler and, for some, to a test that enables it. All handlers share one Context holding the
 * editor and a callback that gives the active window. Most handlers go through onActiveView, which
 * runs only when the editor's active view belongs to that window and refreshes the window
 * afterwards. Moves, clipboard, undo and text commands hand over to editor functions. Function
 * lists, bookmarks and completion first open a chooser and act on the choice.
 */
#include "editor/window/editor_commands.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/messages.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/brace_blocks.h"
#include "editor/text/caret_moves.h"
#include "editor/text/clipboard_commands.h"
#include "editor/text/cms_id_line.h"
#include "editor/text/document_load.h"
#include "editor/text/editor.h"
#include "editor/text/goto_matching.h"
#include "editor/text/line_commands.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"
#include "editor/view/caret_commands.h"
#include "editor/view/completion.h"
#include "editor/view/file_information.h"
#include "editor/view/function_moves.h"
#include "editor/view/view_geometry.h"
#include "editor/window/completion_chooser.h"
#include "editor/window/editor_window.h"
#include "editor/window/list_chooser.h"
#include "editor/window/properties_dialog.h"
#include "platform/ui_services.h"

#include <QApplication>
#include <charconv>
#include <memory>

namespace scrib {

namespace {

// Shared through a shared_ptr that every handler captures, so it lives as long as any registered
// handler.
struct Context {
    Editor& editor;
    std::function<EditorWindow*()> activeWindow;

    bool hasBlock() const {
        const EditView* view = editor.activeView;
        // A block exists while the active view has a mark line; this test enables Copy and Cut.
        return view && view->markLine;
    }
};

// A handler that runs `action` on the active window's view and brings the
// window up to date.
template <typename Action> auto onActiveView(std::shared_ptr<Context> context, Action action) {
    return [context, action](const CommandCall& call) {
        EditorWindow* window = context->activeWindow();
        // With no window, or with the editor's active view in another window, both the action and
        // the refresh are skipped.
        if (!window || context->editor.activeView != &window->view())
            return;
        action(window->view(), call);
        window->refresh();
    };
}

void moveTo(EditView& view, TextLine* line, int column) {
    // A move within the caret's line asks only for that line to be repainted, while a move to
    // another line asks for the caret-moved repaint.
    view.repaint |= line == view.caretLine ? kRepaintCaretLine : kRepaintCaretMoved;
    view.caretLine = line;
    view.caretColumn = column;
}

void gotoLineCentred(Editor& editor, EditView& view, int number) {
    // The mark is removed before the jump; the new caret line is then centred and the whole window
    // repainted.
    RemoveMark(editor);
    GotoLine(editor, number);
    CenterOn(view, view.caretLine);
    view.repaint |= kRepaintAll;
}

// Esc: finishes the identifier before the caret. The dispatcher recorded the
// command for Undo just before; that record keeps the inserted text.
void complete(Editor& editor, EditorWindow& window) {
    const std::string word = WordBeforeCaret(editor);
    const std::vector<std::string> names = CompletionCandidates(editor, word);
    // With no candidates, the handler beeps and leaves the text unchanged.
    if (names.empty()) {
        QApplication::beep();
        return;
    }
    const std::optional<std::string> chosen =
        names.size() == 1 ? names.front() : ChooseCompletion(window, names);
    if (!chosen)
        return;
    std::string inserted = CompleteWith(editor, word, *chosen);
    // The text is stored only when the last record is this Completion command; with an empty log
    // or any other last record, the inserted text is not kept.
    if (!editor.undoLog.empty() && editor.undoLog.last().kind == UndoKind::Command &&
        editor.undoLog.last().wParam == static_cast<std::uint32_t>(cmd::Completion))
        editor.undoLog.last().text = std::move(inserted);
    window.refresh();
}

// The function list dialog over the document's functions, in text order; none
// when the user cancels or the document has no functions (which is printed).
std::optional<std::string> chooseFunction(Editor& editor, EditorWindow& window) {
    Document& document = *window.view().document;
    // A false result means there is no list to offer; it is reported through the host's output
    // rather than as an error.
    if (!RefreshFunctionList(editor, document)) {
        editor.host().printOutput(MessageText(Msg::NoFunctionsDefined));
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Names are passed to the chooser in function-list order.
    for (const auto& function : document.functionList)
        names.push_back(function->name);
    return ChooseFromList(&window, MessageText(Msg::FunctionListTitle), "FunctionList", names);
}

void gotoFunction(Editor& editor, EditView& view, std::string_view name) {
    // A name that is not found leaves the caret where it is.
    if (const FunctionEntry* function = FindFunction(*view.document, name))
        gotoLineCentred(editor, view, function->firstLineNumber);
}

// Visits the bookmark, in its own window, and brings that window up to date.
void visitBookmark(Editor& editor, std::size_t index) {
    // Takes the bookmark by value from the list at `index`, which must be in range.
    const Bookmark bookmark = editor.bookmarks.list()[index];
    GotoBookmark(editor, bookmark);
    // Only a view whose window is an EditorWindow is refreshed.
    if (auto* window = qobject_cast<EditorWindow*>(bookmark.view->window))
        window->refresh();
}

// The "Book marks" chooser over the bookmarked lines; none when there are no
// bookmarks (which is reported) or the user cancels.
std::optional<std::size_t> chooseBookmark(Editor& editor, EditorWindow& window) {
    if (editor.bookmarks.empty()) {
        ReportError(MessageText(Msg::NoBookmarks));
        return std::nullopt;
    }
    return ChooseRowFromList(&window, MessageText(Msg::BookmarksTitle), "Bookmarks",
                             editor.bookmarks.texts());
}

void registerBookmarkCommands(CommandRegistry& registry, std::shared_ptr<Context> context) {
    Editor& editor = context->editor;
    // Goto, Goto next and Delete are enabled only while at least one bookmark exists.
    auto anyBookmark = [&editor] { return !editor.bookmarks.empty(); };
    registry.add(cmd::BookmarkSet,
                 onActiveView(context, [&editor](EditView& view, const CommandCall&) {
                     editor.bookmarks.set(editor);
                     // Setting a bookmark repaints only the caret line.
                     view.repaint |= kRepaintCaretLine;
                 }));
    registry.add(
        cmd::BookmarkGoto,
        [context](const CommandCall&) {
            EditorWindow* window = context->activeWindow();
            if (!window)
                return;
            Editor& editor = context->editor;
            // The mark is removed before the chooser opens, so it is gone even when the user
            // cancels.
            RemoveMark(editor);
            const std::optional<std::size_t> chosen = chooseBookmark(editor, *window);
            if (!chosen) {
                // The dispatcher's undo record of the move that did not happen.
                if (!editor.undoLog.empty() &&
                    editor.undoLog.last().wParam == static_cast<std::uint32_t>(cmd::BookmarkGoto))
                    DropLastRecord(editor);
                // The window is refreshed after a cancel as well, because the mark has already
                // been removed.
                window->refresh();
                return;
            }
            // Makes the chosen index current, then visits that bookmark.
            editor.bookmarks.makeCurrent(*chosen);
            visitBookmark(editor, *chosen);
        },
        anyBookmark);
    registry.add(
        cmd::BookmarkGotoNext,
        [&editor](const CommandCall&) {
            // Visits a bookmark only when advance returns an index.
            if (const std::optional<std::size_t> next = editor.bookmarks.advance())
                visitBookmark(editor, *next);
        },
        anyBookmark);
    registry.add(
        cmd::BookmarkDelete,
        [context](const CommandCall&) {
            EditorWindow* window = context->activeWindow();
            if (!window)
                return;
            if (const std::optional<std::size_t> chosen = chooseBookmark(context->editor, *window))
                context->editor.bookmarks.remove(*chosen);
            // The whole window is repainted even when the chooser was cancelled.
            window->repaintAll();
        },
        anyBookmark);
}

void insertFile(Editor& editor) {
    platform::FileDialogRequest request;
    request.title = MessageText(Msg::InsertFileTitle);
    // A cancelled file dialog inserts nothing.
    if (const std::optional<std::string> path = platform::ui().openFile(request))
        InsertFile(editor, *path);
}

} // namespace

void RegisterEditorCommands(CommandRegistry& registry, Editor& editor,
                            std::function<EditorWindow*()> activeWindow) {
    // `on` captures this local only while the commands are being registered; each handler it
    // builds holds its own copy of the shared_ptr.
    auto context = std::make_shared<Context>(Context{editor, std::move(activeWindow)});
    auto on = [&context](auto action) { return onActiveView(context, action); };
    auto hasBlock = [context] { return context->hasBlock(); };

    // Each extend command maps to one Extension value, and all of them share the same handler
    // shape, which keeps the mark.
    const std::pair<int, Extension> extensions[] = {
        {cmd::ExtendLeft, Extension::Left},
        {cmd::ExtendRight, Extension::Right},
        {cmd::ExtendUp, Extension::Up},
        {cmd::ExtendDown, Extension::Down},
        {cmd::ExtendToLineStart, Extension::LineStart},
        {cmd::ExtendToLineEnd, Extension::LineEnd},
        {cmd::ExtendPageUp, Extension::PageUp},
        {cmd::ExtendPageDown, Extension::PageDown},
        {cmd::ExtendWordLeft, Extension::WordLeft},
        {cmd::ExtendWordRight, Extension::WordRight},
        {cmd::ExtendToTextStart, Extension::TextStart},
        {cmd::ExtendToTextEnd, Extension::TextEnd},
    };
    for (const auto& [id, extension] : extensions)
        registry.add(id, on([&editor, extension](EditView&, const CommandCall&) {
                         ExtendSelection(editor, extension);
                     }));

    // Word moves remove the mark first, unlike the extend commands above.
    registry.add(cmd::WordLeft, on([&editor](EditView&, const CommandCall&) {
                     RemoveMark(editor);
                     WordLeft(editor);
                 }));
    registry.add(cmd::WordRight, on([&editor](EditView&, const CommandCall&) {
                     RemoveMark(editor);
                     WordRight(editor);
                 }));
    registry.add(cmd::GotoTop, on([&editor](EditView& view, const CommandCall&) {
                     RemoveMark(editor);
                     // Go to top does no scrolling here; the next view update brings the first
                     // line into the window.
                     moveTo(view, view.document->firstLine(), 0);
                 }));
    registry.add(cmd::GotoEnd, on([&editor](EditView& view, const CommandCall&) {
                     RemoveMark(editor);
                     // Go to end puts the caret on the sentinel past the last line, centres it and
                     // repaints everything.
                     moveTo(view, view.document->sentinel, 0);
                     CenterOn(view, view.caretLine);
                     view.repaint |= kRepaintAll;
                 }));
    registry.add(cmd::GotoLine, on([&editor](EditView& view, const CommandCall&) {
                     auto answer = platform::ui().promptText(MessageText(Msg::GotoLineTitle),
                                                             MessageText(Msg::GotoLinePrompt), {});
                     if (!answer)
                         return;
                     int number = 0;
                     const auto [end, error] =
                         std::from_chars(answer->data(), answer->data() + answer->size(), number);
                     if (error != std::errc() || number < 1)
                         return;
                     gotoLineCentred(editor, view, number);
                 }));
    registry.add(cmd::GotoLineNumber, on([&editor](EditView& view, const CommandCall& call) {
                     // A parameter of 0 or below is ignored.
                     if (call.param > 0)
                         gotoLineCentred(editor, view, static_cast<int>(call.param));
                 }));
    registry.add(cmd::Recenter, on([](EditView& view, const CommandCall&) {
                     CenterOn(view, view.caretLine);
                     view.repaint |= kRepaintAll;
                 }));

    // Copy and Cut are enabled only while a block exists; Paste is always enabled.
    registry.add(cmd::Copy, on([&editor](EditView&, const CommandCall&) { CopyCommand(editor); }),
                 hasBlock);
    registry.add(cmd::Cut, on([&editor](EditView&, const CommandCall&) { CutCommand(editor); }),
                 hasBlock);
    registry.add(cmd::Paste,
                 on([&editor](EditView&, const CommandCall&) { PasteCommand(editor); }));
    registry.add(cmd::Undo, on([&editor](EditView&, const CommandCall&) { Undo(editor); }));
    registry.add(cmd::GotoMatching,
                 on([&editor](EditView&, const CommandCall&) { GotoMatching(editor); }));
    registry.add(cmd::MarkBlock,
                 on([&editor](EditView&, const CommandCall&) { MarkBlock(editor); }));
    registry.add(cmd::SpacesToTabs,
                 on([&editor](EditView&, const CommandCall&) { SpacesToTabs(editor); }));
    registry.add(cmd::TabsToSpaces,
                 on([&editor](EditView&, const CommandCall&) { TabsToSpaces(editor); }));
    registry.add(cmd::IdLine,
                 on([&editor](EditView&, const CommandCall&) { InsertCmsIdLine(editor); }));
    registry.add(cmd::CopyToFile,
                 on([&editor](EditView&, const CommandCall&) { CopyToFileCommand(editor); }));
    registry.add(cmd::InsertFile,
                 on([&editor](EditView&, const CommandCall&) { insertFile(editor); }));
    registry.add(cmd::NextFunction, on([&editor](EditView&, const CommandCall&) {
                     GotoAdjacentFunction(editor, FunctionStep::Next);
                 }));
    registry.add(cmd::PreviousFunction, on([&editor](EditView&, const CommandCall&) {
                     GotoAdjacentFunction(editor, FunctionStep::Previous);
                 }));
    // FunctionsList and CopyFunction repeat the active-view check themselves because their chooser
    // needs the window, which onActiveView does not pass to its action.
    registry.add(cmd::FunctionsList, [context](const CommandCall&) {
        EditorWindow* window = context->activeWindow();
        if (!window || context->editor.activeView != &window->view())
            return;
        if (const auto name = chooseFunction(context->editor, *window))
            gotoFunction(context->editor, window->view(), *name);
        // The window is refreshed even when the chooser was cancelled.
        window->refresh();
    });
    registry.add(cmd::CopyFunction, [context](const CommandCall&) {
        EditorWindow* window = context->activeWindow();
        if (!window || context->editor.activeView != &window->view())
            return;
        if (const auto name = chooseFunction(context->editor, *window))
            CopyFunction(context->editor, *name);
        window->refresh();
    });
    registry.add(cmd::Properties, [context](const CommandCall&) {
        EditorWindow* window = context->activeWindow();
        // Properties only shows the dialog and changes nothing, so no refresh follows.
        if (window && context->editor.activeView == &window->view())
            ShowFileInformation(window, DescribeFile(window->view()));
    });
    registerBookmarkCommands(registry, context);
    // complete refreshes the window only when a name was inserted.
    registry.add(cmd::Completion, [context](const CommandCall&) {
        EditorWindow* window = context->activeWindow();
        if (window && context->editor.activeView == &window->view())
            complete(context->editor, *window);
    });
}

} // namespace scrib
