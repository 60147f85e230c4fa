/*
 * Rewrites the leading blanks and tabs of every line from the caret line to the end of the
 * document, as spaces or as tabs, and recenters the window on the caret. leadingRun measures a
 * line's run, and a Rewrite function decides its replacement. rewriteLeadingRuns applies each
 * replacement through the delete and insert primitives with colouring suspended, gathers the old
 * lines into one undo record and then rescans the comment spans.
 */
#include "editor/text/line_commands.h"

#include "base/commands/command_ids.h"
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"

#include <optional>
#include <string>

namespace scrib {

namespace {

struct LeadingRun {
    int length = 0; // characters
    int width = 0;  // screen columns
    bool hasTab = false;
    bool hasBlank = false;
};

LeadingRun leadingRun(std::string_view text, int tabSize) {
    LeadingRun run;
    while (run.length < static_cast<int>(text.size())) {
        const char c = text[static_cast<std::size_t>(run.length)];
        if (c == '\t')
            run.hasTab = true;
        else if (c == ' ')
            run.hasBlank = true;
        else
            break;
        ++run.length;
    }
    // The width counts tab stops, so with tab size 4 a "\t  " run is 3 characters and 6 columns
    // wide.
    run.width = ScreenColumn(text, run.length, tabSize);
    return run;
}

// The new leading run, or none when the line stays as it is.
using Rewrite = std::optional<std::string> (*)(const LeadingRun&, int tabSize);

std::optional<std::string> toSpaces(const LeadingRun& run, int) {
    if (!run.hasTab)
        return std::nullopt;
    return std::string(static_cast<std::size_t>(run.width), ' ');
}

std::optional<std::string> toTabs(const LeadingRun& run, int tabSize) {
    // With tab size 4, six blanks become "\t  ". Three blanks alone (width under a tab) and a run
    // of only tabs stay unchanged.
    if (!run.hasBlank || !(run.hasTab || run.width >= tabSize))
        return std::nullopt;
    return std::string(static_cast<std::size_t>(run.width / tabSize), '\t') +
           std::string(static_cast<std::size_t>(run.width % tabSize), ' ');
}

void rewriteLeadingRuns(Editor& editor, Rewrite rewrite, std::uint32_t command) {
    EditView* view = editor.activeView;
    if (!view)
        return;
    Document& document = *view->document;
    const int tabSize = editor.tabSize();
    const CaretPosition caret = CurrentPosition(editor);
    RecordPosition(editor);
    // Old lines are gathered here first, so a pass that changes nothing leaves no undo record.
    UndoRecord changed;
    editor.colouringSuspended = true;
    int number = caret.line;
    for (TextLine* line = view->caretLine; line != document.sentinel; ++number) {
        const LeadingRun run = leadingRun(line->view(), tabSize);
        const std::optional<std::string> replacement = rewrite(run, tabSize);
        if (replacement) {
            changed.lines.emplace_back(number, std::string(line->view()));
            // The primitives work at the caret, so the caret is moved to the start of each line
            // that changes.
            view->caretLine = line;
            view->caretColumn = 0;
            DeleteChars(editor, run.length, false);
            InsertText(editor, *replacement);
            // The walk carries on from the line the caret stands on after the edit.
            line = view->caretLine;
        }
        line = line->next;
    }
    editor.colouringSuspended = false;
    RestorePosition(editor, caret);
    if (!changed.lines.empty()) {
        UndoRecord& record = RecordAction(editor, UndoKind::LinesReplaced, command);
        record.lines = std::move(changed.lines);
        MarkChanged(editor, kChangedLines);
    }
    // Clearing the flag makes ScanComments rebuild every span, and the span hint is reset because
    // it may point at old spans.
    document.clear(Document::CommentSpansValid);
    ScanComments(editor, document);
    view->spanCursor = -1;
}

} // namespace

void TabsToSpaces(Editor& editor) {
    rewriteLeadingRuns(editor, toSpaces, cmd::TabsToSpaces);
}

void SpacesToTabs(Editor& editor) {
    rewriteLeadingRuns(editor, toTabs, cmd::SpacesToTabs);
}

void Recenter(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return;
    RecordPosition(editor);
    RecordAction(editor, UndoKind::Command, cmd::Recenter);
    const Document& document = *view->document;
    TextLine* top = view->caretLine;
    int row = 0;
    // Goes up to half the window's height above the caret, stopping at the first line. With 25
    // rows and the caret on the fifth line, the top becomes the first line and caretRow becomes 4.
    while (row < view->rows / 2 && top->prev != document.sentinel) {
        top = top->prev;
        ++row;
    }
    view->topLine = top;
    view->caretRow = row;
    view->repaint |= kRepaintAll;
    view->spanCursor = -1;
}

} // namespace scrib
