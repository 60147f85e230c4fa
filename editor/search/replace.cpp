/*
 * Carries out replace commands in the active view: ReplacePlain for literal text, ReplacePattern
 * for a regular expression, and UndoReplaceSeries to take a series back. A replace saves the view
 * as line numbers, then loops: find a match, mark it, ask, substitute, push an undo record; it
 * ends by restoring the view and settling the records in closeSeries. Records keep positions as a
 * line number and a screen column, so undo can find them again after the text has changed, and
 * undo takes the series from the end of the log.
 */
#include "editor/search/replace.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/regex/regex.h"
#include "editor/search/search_state.h"
#include "editor/search/text_search.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"

#include <algorithm>

namespace scrib {

namespace {

// Series longer than this are not recorded: the sequence number must stay below 255.
constexpr int kLongestRecordedSeries = 254;

struct SavedView {
    int caretLine;
    int caretColumn;
    int topLine;
};

// Lines are kept by number, so the view can be rebuilt on whatever lines exist once the
// replacements are done.
SavedView saveView(EditView& view) {
    Document& document = *view.document;
    return {document.lineNumberOf(view.caretLine), view.caretColumn,
            document.lineNumberOf(view.topLine)};
}

void restoreView(EditView& view, const SavedView& saved) {
    Document& document = *view.document;
    view.markLine = nullptr;
    view.caretLine = document.lineAt(saved.caretLine);
    // The column is clamped to the line's new length; a top line past the end falls back to the
    // first line unless the document is empty.
    view.caretColumn = std::min(saved.caretColumn, static_cast<int>(view.caretLine->length));
    view.topLine = document.lineAt(saved.topLine);
    if (view.topLine == document.sentinel && !document.empty())
        view.topLine = document.firstLine();
    view.repaint |= kRepaintAll;
}

// A '\n' splits the line; the first failing step stops the typing and leaves the rest out.
void insertText(Editor& editor, std::string_view text) {
    for (char c : text)
        if (c == '\n' ? !SplitLine(editor) : !InsertChars(editor, 1, c))
            return;
}

int lineBreaks(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void pushRecord(Editor& editor, UndoKind kind, std::uint32_t wParam, std::int64_t lParam, int line,
                int column, std::string text) {
    UndoRecord record;
    record.viewId = editor.activeView->id;
    record.kind = kind;
    record.wParam = wParam;
    record.lParam = lParam;
    record.line = line;
    record.column = column;
    record.text = std::move(text);
    editor.undoLog.push(std::move(record));
}

// A series too long to record leaves no records behind: half a series would
// undo wrongly.
int closeSeries(Editor& editor, int count) {
    // Only steps before the 254th push records, and ReplacePattern then adds no closing record, so
    // taking 254 removes exactly this series. The count comes back unchanged.
    if (count > kLongestRecordedSeries)
        for (int i = 0; i < kLongestRecordedSeries; ++i)
            editor.undoLog.takeLast();
    return count;
}

// Deletes `length` characters at the caret and types `text` there.
void substitute(Editor& editor, int length, std::string_view text) {
    if (length > 0)
        DeleteChars(editor, length, false);
    insertText(editor, text);
}

// Runs the confirmation; false to stop. `replace` says whether this match goes.
bool ask(const ConfirmReplace& confirm, bool& confirming, bool& replace) {
    // Without confirmation every match goes and the callback is never called; All turns
    // confirmation off for the rest, Cancel or an unknown answer stops.
    if (!confirming) {
        replace = true;
        return true;
    }
    switch (confirm()) {
    case ReplaceAnswer::Yes:
        replace = true;
        return true;
    case ReplaceAnswer::No:
        replace = false;
        return true;
    case ReplaceAnswer::All:
        confirming = false;
        replace = true;
        return true;
    case ReplaceAnswer::Cancel:
        return false;
    }
    return false;
}

} // namespace

int ReplacePlain(Editor& editor, const SearchState& state, const ConfirmReplace& confirm) {
    EditView& view = *editor.activeView;
    Document& document = *view.document;
    if (state.pattern.empty() || !view.caretLine)
        return 0;
    const SavedView saved = saveView(view);
    const int patternLength = static_cast<int>(state.pattern.size());
    const int replacementBreaks = lineBreaks(state.replacement);
    const int patternBreaks = lineBreaks(state.pattern);
    const bool backwards = state.has(find_flag::Backwards);
    const bool wrap = state.has(find_flag::Wrap);
    bool confirming = state.has(find_flag::Confirm) && confirm;
    int count = 0;
    // Where a wrapped replace stops: the caret's place when the command began.
    int limitNumber = saved.caretLine;
    int limitColumn = saved.caretColumn;
    bool secondRound = false;

    for (;;) {
        TextMatch match;
        bool found;
        // Backwards, SearchPlain on a copy of the state sets caret and mark on the match, the
        // caret at its start; forwards, FindPlainForward fills the match, bounded only in the
        // second round.
        if (backwards) {
            SearchState reading = state;
            found = SearchPlain(editor, reading);
            if (found) {
                match = {view.caretLine, view.caretColumn, view.markLine, view.markColumn};
            }
        } else {
            const TextLine* limitLine = secondRound ? document.lineAt(limitNumber) : nullptr;
            found = FindPlainForward(
                editor, state, match, limitLine,
                std::min(limitColumn, limitLine ? static_cast<int>(limitLine->length) : 0));
            // The wrap restart is forwards only: past the end, the search starts again at the top
            // and stops at the caret's original place.
            if (!found && wrap && !secondRound) {
                secondRound = true;
                view.caretLine = document.firstLine();
                view.caretColumn = 0;
                continue;
            }
        }
        if (!found)
            break;
        view.markLine = match.startLine;
        view.markColumn = match.startColumn;
        view.caretLine = match.endLine;
        view.caretColumn = match.endColumn;
        view.repaint |= kRepaintAll;
        bool replace = false;
        if (!ask(confirm, confirming, replace))
            break;
        view.markLine = nullptr;
        view.caretLine = match.startLine;
        view.caretColumn = match.startColumn;
        // Forwards, moving one character right keeps a declined match from being found again.
        if (!replace) {
            // Searching backwards goes on before the match anyway.
            if (!backwards)
                MoveRight(editor, 1);
            continue;
        }
        // Taken before the text changes, as a screen column with tabs expanded; undo turns it back
        // with IndexAtScreenColumn.
        const int line = document.lineNumberOf(match.startLine);
        const int column =
            ScreenColumn(match.startLine->view(), match.startColumn, editor.tabSize());
        // On the limit line each earlier replacement moves the limit by the length difference:
        // "ab" replaced by "xyz" moves it one column right. With line breaks on either side, only
        // the limit's line number shifts, by the difference in breaks.
        if (secondRound && line == limitNumber && patternBreaks == 0 && replacementBreaks == 0)
            limitColumn += static_cast<int>(state.replacement.size()) - patternLength;
        substitute(editor, patternLength, state.replacement);
        if (secondRound)
            limitNumber += replacementBreaks - patternBreaks;
        // wParam is the step's place in the series, which undo reads as the number of records
        // before it; only the first record carries pattern and replacement, each ended by '\0'.
        if (count < kLongestRecordedSeries)
            pushRecord(editor, UndoKind::ReplaceAllStep, static_cast<std::uint32_t>(count), 0, line,
                       column,
                       count == 0 ? state.pattern + '\0' + state.replacement + '\0'
                                  : std::string());
        ++count;
        if (backwards) {
            // Look for the next one before the replaced text.
            view.caretLine = document.lineAt(line);
            view.caretColumn =
                IndexAtScreenColumn(view.caretLine->view(), column, editor.tabSize());
        }
    }
    restoreView(view, saved);
    return closeSeries(editor, count);
}

int ReplacePattern(Editor& editor, const SearchState& state, const RegularExpression& expression,
                   const ConfirmReplace& confirm) {
    EditView& view = *editor.activeView;
    Document& document = *view.document;
    if (!expression.isValid() || document.empty())
        return 0;
    const SavedView saved = saveView(view);
    bool confirming = state.has(find_flag::Confirm) && confirm;
    int number = view.caretLine == document.sentinel ? 1 : saved.caretLine;
    int column = view.caretLine == document.sentinel ? 0 : view.caretColumn;
    const int startNumber = number;
    bool wrapped = false;
    int count = 0;
    bool stop = false;
    while (!stop) {
        TextLine* line = document.lineAt(number);
        if (line == document.sentinel) {
            if (!state.has(find_flag::Wrap) || wrapped || startNumber == 1)
                break;
            wrapped = true;
            number = 1;
            column = 0;
            continue;
        }
        if (wrapped && number >= startNumber)
            break;
        const RegexMatch match = expression.match(line->view(), static_cast<std::size_t>(column));
        if (!match.hasMatch()) {
            ++number;
            column = 0;
            continue;
        }
        view.markLine = line;
        view.markColumn = match.capturedStart();
        view.caretLine = line;
        view.caretColumn = match.capturedEnd();
        view.repaint |= kRepaintAll;
        bool replace = false;
        if (!ask(confirm, confirming, replace))
            break;
        view.markLine = nullptr;
        if (!replace) {
            // A declined match moves the search one character past its start, so later and
            // overlapping matches on the line are still found.
            column = match.capturedStart() + 1;
            continue;
        }
        const std::string replaced(match.captured());
        const std::string replacement = RegularExpression::substitute(state.replacement, match);
        view.caretColumn = match.capturedStart();
        const int screenColumn =
            ScreenColumn(line->view(), match.capturedStart(), editor.tabSize());
        substitute(editor, static_cast<int>(replaced.size()), replacement);
        if (count < kLongestRecordedSeries)
            pushRecord(editor, UndoKind::SingleReplacement, 0, 0, number, screenColumn,
                       replaced + '\0' + replacement);
        ++count;
        // Go on after the replacement text; after an empty match, one character further.
        number = document.lineNumberOf(view.caretLine);
        column = view.caretColumn + (replaced.empty() ? 1 : 0);
    }
    // lParam tells undo how many step records to take; the record is left out when not every step
    // was recorded.
    if (count > 0 && count <= kLongestRecordedSeries)
        pushRecord(editor, UndoKind::ReplaceSeries, 0, count, saved.caretLine, 0, {});
    restoreView(view, saved);
    return closeSeries(editor, count);
}

void UndoReplaceSeries(Editor& editor, const UndoRecord& last) {
    std::vector<UndoRecord> series;
    std::string original;
    std::string replacement;
    // The records before `last` that belong to its series.
    const std::size_t earlier =
        last.kind == UndoKind::ReplaceSeries ? static_cast<std::size_t>(last.lParam) : last.wParam;
    if (editor.undoLog.size() < earlier) {
        // The series' start has left the log: taking back part of it would damage the text.
        ReportMessage(Msg::UndoInternalError);
        return;
    }
    for (std::size_t i = 0; i < earlier; ++i)
        series.insert(series.begin(), editor.undoLog.takeLast());
    if (last.kind != UndoKind::ReplaceSeries) {
        series.push_back(last);
        // In a plain series only the first record holds the texts, as pattern '\0' replacement
        // '\0', and the trailing '\0' is dropped; a ReplaceSeries record is not replayed itself,
        // and each of its steps supplies its own texts.
        const std::string& texts = series.front().text;
        const auto separator = texts.find('\0');
        original = texts.substr(0, separator);
        replacement = separator == std::string::npos ? std::string() : texts.substr(separator + 1);
        if (!replacement.empty() && replacement.back() == '\0')
            replacement.pop_back();
    }
    EditView& view = *editor.activeView;
    Document& document = *view.document;
    view.markLine = nullptr;
    int shiftedLine = 0;
    int shift = 0;
    for (const UndoRecord& record : series) {
        std::string was = original;
        std::string now = replacement;
        if (record.kind == UndoKind::SingleReplacement) {
            const auto separator = record.text.find('\0');
            was = record.text.substr(0, separator);
            now =
                separator == std::string::npos ? std::string() : record.text.substr(separator + 1);
        }
        // Each step on a line was recorded after the earlier ones there were applied, so undoing
        // those shifts the later columns. In "ab ab" with "ab" replaced by "xyz", columns 0 and 4
        // are recorded; undoing the first gives a shift of -1, so the second is found at 3.
        if (record.line != shiftedLine) {
            shiftedLine = record.line;
            shift = 0;
        }
        view.caretLine = document.lineAt(record.line);
        view.caretColumn =
            IndexAtScreenColumn(view.caretLine->view(), record.column + shift, editor.tabSize());
        substitute(editor, static_cast<int>(now.size()), was);
        shift += static_cast<int>(was.size()) - static_cast<int>(now.size());
    }
    view.repaint |= kRepaintAll;
}

} // namespace scrib
