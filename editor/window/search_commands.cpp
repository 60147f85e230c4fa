/*
 * Runs the Find, Find Next, Find Previous and Replace commands over the active editor window and,
 * when asked, over the other editor windows in the host's order. A dialog fills state_ with the
 * pattern and flags, and a regular expression is compiled into expression_ whenever Regex is set.
 * SearchPattern or SearchPlain then searches the active editor. startWindow_, startLine_ and
 * startColumn_ record where a series of searches began, so that a round through the windows stops
 * when it comes back there. notFound clears startWindow_, which ends the series. Replace asks
 * about each match through a ReplaceConfirmDialog placed over the match.
 */
#include "editor/window/search_commands.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/c_tokens.h"
#include "editor/search/replace.h"
#include "editor/search/text_search.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/editor_host.h"
#include "editor/view/caret_commands.h"
#include "editor/window/editor_window.h"
#include "editor/window/replace_confirm_dialog.h"
#include "editor/window/search_dialog.h"

#include <algorithm>

namespace scrib {

namespace {

using namespace find_flag;

// Puts the caret at column 0 of the first line, drops any mark and asks for a full repaint, so
// that the next search covers the whole window.
void toTop(EditView& view) {
    view.markLine = nullptr;
    view.caretLine = view.document->firstLine();
    view.caretColumn = 0;
    view.repaint |= kRepaintAll;
}

// The match's rectangle on the screen: the caret's row from the mark to the caret.
QRect matchRectangle(EditorWindow& window, int tabSize) {
    // Both columns are screen columns with tabs expanded, less the horizontal scroll. A mark on
    // another line counts as column 0. Example: leftMargin 4, charWidth 8, mark at column 3 and
    // caret at column 7 give left 28, right 60 and width 32. The width is never less than one
    // character.
    EditView& view = window.view();
    const EditorLook& look = window.look();
    const int caretColumn =
        ScreenColumn(view.caretLine->view(), view.caretColumn, tabSize) - view.firstColumn;
    const int markColumn =
        view.markLine == view.caretLine
            ? ScreenColumn(view.markLine->view(), view.markColumn, tabSize) - view.firstColumn
            : 0;
    const int left = look.leftMargin + std::min(markColumn, caretColumn) * look.charWidth;
    const int right = look.leftMargin + std::max(markColumn, caretColumn) * look.charWidth;
    const QRect local(left, view.caretRow * look.lineHeight, std::max(look.charWidth, right - left),
                      look.lineHeight);
    // The rectangle is mapped to global coordinates because the confirm dialog that uses it is a
    // top-level window.
    return QRect(window.viewport()->mapToGlobal(local.topLeft()), local.size());
}

} // namespace

SearchCommands::SearchCommands(Editor& editor, SearchHost& host) : editor_(editor), host_(host) {
    // The hook captures nothing, so it stays valid for as long as the editor keeps it.
    editor_.undoReplaceSeries = [](Editor& target, const UndoRecord& last) {
        UndoReplaceSeries(target, last);
    };
}

void SearchCommands::registerWith(CommandRegistry& registry) {
    // Each handler captures this, so this object must outlive the registry's use of these
    // commands.
    registry.add(cmd::Find, [this](const CommandCall&) { find(); });
    registry.add(cmd::FindNext, [this](const CommandCall&) { findNext(); });
    registry.add(cmd::FindPrevious, [this](const CommandCall&) { findPrevious(); });
    registry.add(cmd::Replace, [this](const CommandCall&) { replace(); });
}

std::string SearchCommands::initialPattern() {
    EditView* view = editor_.activeView;
    if (!view)
        return state_.pattern;
    // A block counts only when mark and caret are on the same line and at different columns.
    if (view->markLine == view->caretLine && view->markColumn != view->caretColumn) {
        const int from = std::min(view->markColumn, view->caretColumn);
        // Columns can lie past the line's end, so the end is clamped to the length. Example: mark
        // 2, caret 10 and length 6 give four characters. If both columns lie past the end, the
        // result is empty and the identifier rule is tried next.
        const int to = std::min(std::max(view->markColumn, view->caretColumn),
                                static_cast<int>(view->caretLine->length));
        std::string selected(view->caretLine->text() + from,
                             static_cast<std::size_t>(std::max(0, to - from)));
        if (!selected.empty() && selected.find_first_of(" \t") == std::string::npos) {
            // Only a selected pattern goes into the history; an identifier taken from the caret
            // does not.
            state_.remember(selected);
            return selected;
        }
    }
    const TextLine* line = view->caretLine;
    // Widens from the caret in both directions over identifier characters. Example: in
    // "foo_bar(x)" with the caret at 4, start becomes 0 and end becomes 7, giving "foo_bar".
    if (line != view->document->sentinel && view->caretColumn < line->length &&
        IsIdentifierChar(line->text()[view->caretColumn])) {
        int start = view->caretColumn;
        while (start > 0 && IsIdentifierChar(line->text()[start - 1]))
            --start;
        int end = view->caretColumn;
        while (end < line->length && IsIdentifierChar(line->text()[end]))
            ++end;
        return std::string(line->text() + start, static_cast<std::size_t>(end - start));
    }
    return state_.pattern;
}

// Rebuilds the expression from the current pattern. When it is invalid, the error is reported and
// the caller gives up before searching.
bool SearchCommands::compile() {
    expression_ = RegularExpression(state_.pattern);
    if (expression_.isValid())
        return true;
    ReportError(expression_.errorString());
    return false;
}

bool SearchCommands::searchActive() {
    // The wait object is held for the whole search and released on return.
    const WaitCursor wait(editor_.host());
    if (state_.has(Regex))
        return SearchPattern(editor_, state_, expression_);
    return SearchPlain(editor_, state_);
}

void SearchCommands::notFound() {
    host_.showNotFound(MessageText(Msg::StringNotFound));
    // Ending the series lets the next searchAgain record a new start where the caret then is.
    startWindow_ = nullptr;
}

void SearchCommands::find() {
    EditorWindow* window = host_.activeSearchWindow();
    if (!window)
        return;
    SearchDialog dialog(SearchDialog::Kind::Find, state_, initialPattern(), host_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Flags and pattern change only when the dialog was accepted, so Cancel leaves the previous
    // search intact.
    state_.flags = dialog.flags();
    state_.setPattern(dialog.pattern());
    if (state_.has(Regex) && !compile())
        return;
    EditView& view = window->view();
    startWindow_ = window;
    // The start is recorded before the search moves the caret, so a round through the other
    // windows knows where to stop.
    startLine_ = view.document->lineNumberOf(view.caretLine);
    startColumn_ = view.caretColumn;
    RemoveMark(editor_);
    if (searchActive())
        window->refresh();
    else if (!(state_.has(AllWindows) && searchOtherWindows(window)))
        notFound();
}

void SearchCommands::findNext() {
    // With Wrap, the scope is forced to the current window and the direction stays Wrap; otherwise
    // the direction becomes Forwards.
    if (state_.has(Wrap))
        state_.flags = static_cast<std::uint16_t>((state_.flags & ~AllWindows) | CurrentWindow);
    else
        state_.setDirection(Forwards);
    searchAgain();
}

void SearchCommands::findPrevious() {
    state_.setDirection(Backwards);
    searchAgain();
}

void SearchCommands::searchAgain() {
    EditorWindow* window = host_.activeSearchWindow();
    if (!window || state_.pattern.empty())
        return;
    // Recompiles only if the pattern has changed since the last compile or the last compile
    // failed.
    if (state_.has(Regex) && (expression_.pattern() != state_.pattern || !expression_.isValid()) &&
        !compile())
        return;
    EditView& view = window->view();
    RemoveMark(editor_);
    view.firstColumn = 0;
    // Past the end of the last match, so that it is not found again; back there when nothing
    // follows.
    TextLine* const caretLine = view.caretLine;
    // The caret is saved so that it can be put back when nothing is found.
    const int caretColumn = view.caretColumn;
    if (state_.has(Regex) && view.document->lineNumberOf(view.caretLine) == state_.lastMatchLine &&
        view.caretColumn == state_.lastMatchEnd)
        MoveRight(editor_, 1);
    // A series starts here only if no search is already in progress; find() and notFound() set and
    // clear it.
    if (!startWindow_) {
        startWindow_ = window;
        startLine_ = view.document->lineNumberOf(view.caretLine);
        startColumn_ = view.caretColumn;
    }
    if (searchActive()) {
        window->refresh();
        return;
    }
    if (state_.has(AllWindows) && searchOtherWindows(window))
        return;
    view.caretLine = caretLine;
    view.caretColumn = caretColumn;
    notFound();
    window->refresh();
}

// Visits each other window once and then `from` itself, using index + step modulo the count.
// Example: windows A, B, C searched from B are visited in the order C, A, B. Each window is
// searched from its top.
bool SearchCommands::searchOtherWindows(EditorWindow* from) {
    const std::vector<EditorWindow*> windows = host_.searchWindows();
    auto at = std::find(windows.begin(), windows.end(), from);
    if (at == windows.end())
        return false;
    std::size_t index = static_cast<std::size_t>(at - windows.begin());
    for (std::size_t step = 1; step <= windows.size(); ++step) {
        EditorWindow* window = windows[(index + step) % windows.size()];
        // A minimised start window is still visited, so that the round can end there.
        if (state_.has(SkipIconized) && host_.isMinimised(*window) && window != startWindow_)
            continue;
        host_.activateSearchWindow(*window);
        EditView& view = window->view();
        toTop(view);
        // The round ends at the start window or at the last step, whichever comes first.
        const bool back = window == startWindow_ || (step == windows.size());
        if (searchActive()) {
            // Back in the window the series began in: only what lies before its start counts.
            const int line = view.document->lineNumberOf(view.caretLine);
            // A match past the start position in the start window was already passed, so it is
            // dropped and the search reports failure.
            if (back && window == startWindow_ &&
                (line > startLine_ || (line == startLine_ && view.caretColumn > startColumn_))) {
                RemoveMark(editor_);
                return false;
            }
            window->refresh();
            return true;
        }
        if (back)
            return false;
    }
    return false;
}

int SearchCommands::replaceInActive(EditorWindow& window) {
    // Before each question, the callback refreshes the window so the match is visible, then
    // returns the user's answer to the replace routine.
    ConfirmReplace confirm = [this, &window]() {
        window.refresh();
        ReplaceConfirmDialog question(matchRectangle(window, editor_.tabSize()),
                                      host_.dialogParent());
        question.exec();
        return question.answer();
    };
    // The count is the number of substitutions made.
    const int count = state_.has(Regex) ? ReplacePattern(editor_, state_, expression_, confirm)
                                        : ReplacePlain(editor_, state_, confirm);
    window.refresh();
    return count;
}

void SearchCommands::replace() {
    EditorWindow* window = host_.activeSearchWindow();
    if (!window)
        return;
    SearchDialog dialog(SearchDialog::Kind::Replace, state_, initialPattern(),
                        host_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    state_.flags = dialog.flags();
    state_.setPattern(dialog.pattern());
    state_.replacement = dialog.replacement();
    if (state_.has(Regex) && !compile())
        return;
    int count = 0;
    if (state_.has(AllWindows)) {
        EditorWindow* first = window;
        // The first window's line is taken now because toTop moves its caret while it is being
        // processed.
        const int firstLine = window->view().document->lineNumberOf(window->view().caretLine);
        for (EditorWindow* each : host_.searchWindows()) {
            host_.activateSearchWindow(*each);
            EditView& view = each->view();
            // Each window's caret line is saved before toTop and restored with GotoLine after its
            // replacements.
            const int line = view.document->lineNumberOf(view.caretLine);
            toTop(view);
            count += replaceInActive(*each);
            GotoLine(editor_, line);
            each->refresh();
        }
        // After the loop, the window the command began in is made active again at its old line.
        host_.activateSearchWindow(*first);
        GotoLine(editor_, firstLine);
        first->refresh();
    } else {
        count = replaceInActive(*window);
    }
    if (count == 0)
        host_.showNotFound(MessageText(Msg::StringNotFound));
    else
        host_.showResult(MessageFormat(Msg::Substitutions, count));
}

} // namespace scrib
