/*
 * Implements the low-level text edits on the active view's document. insertRun, SplitLine,
 * JoinLines and DeleteChars change the linked TextLine records and keep lineCount and remembered
 * line numbers current. They then notify every LineObserver before any replaced record is
 * destroyed. Each edit calls MarkChanged so views repaint, and inserted or deleted characters go
 * to CharacterChanged so the language can update its comment state. The public inserts are built
 * on insertRun and SplitLine, and DeleteChars calls JoinLines at line ends.
 */
#include "editor/text/primitives.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/comment_scan.h"
#include "editor/text/editor.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

namespace scrib {

namespace {

constexpr int kMaxInsertColumn = 1000;
constexpr int kInsertColumnError = 29512;

// The caret column may lie beyond the line's text; edits use it clamped to 0..length.
int caretIndex(const EditView& view) {
    return std::clamp(view.caretColumn, 0, static_cast<int>(view.caretLine->length));
}

bool refuseLongLine() {
    ReportError(MessageFormat(Msg::LineLengthLimit, kMaxLineLength));
    return false;
}

// Used when the caret is on the sentinel: the text becomes a new last line numbered lineCount + 1,
// the caret ends after it, and only its first character goes to CharacterChanged.
bool createLastLine(Editor& editor, EditView& view, std::string_view text) {
    Document& document = *view.document;
    TextLine* line = TextLine::Create(text);
    if (!line)
        return false;
    const int number = document.lineCount + 1;
    document.linkBefore(line, document.sentinel);
    ++document.lineCount;
    document.rememberLineNumber(line, number);
    editor.observers.notify([&](LineObserver& o) { o.lineInserted(document, line, number); });
    view.caretLine = line;
    view.caretColumn = static_cast<int>(text.size());
    CharacterChanged(editor, document, line, 0, text[0]);
    return true;
}

// Tells the language of every inserted character until one can change the comments.
void charactersChanged(Editor& editor, Document& document, TextLine* line, int column,
                       std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A run of one character is reported once: for "aab" only 'a' and 'b' are passed, while
        // "aba" passes all three.
        if (i > 0 && text[i] == text[i - 1])
            continue;
        if (CharacterChanged(editor, document, line, column + static_cast<int>(i), text[i]))
            return;
    }
}

// Tells the language of every deleted character (all were at `column`) until one
// can change the comments.
void charactersDeleted(Editor& editor, Document& document, TextLine* line, int column,
                       std::string_view deleted) {
    for (std::size_t i = 0; i < deleted.size(); ++i) {
        // All deleted characters were at the same column, so each distinct one is reported once:
        // "abca" reports 'a', 'b' and 'c'.
        if (deleted.find(deleted[i]) < i)
            continue;
        if (CharacterChanged(editor, document, line, column, deleted[i]))
            return;
    }
}

// Inserts `text` at the caret of the active view, growing the line into a new
// block when it must.
bool insertRun(Editor& editor, EditView& view, std::string_view text) {
    Document& document = *view.document;
    MarkChanged(editor, kChangedCaretLine);
    TextLine* line = view.caretLine;
    if (line == document.sentinel)
        return view.caretColumn == 0 && createLastLine(editor, view, text);
    const int count = static_cast<int>(text.size());
    const int column = caretIndex(view);
    const int length = line->length + count;
    if (length > kMaxLineLength)
        return refuseLongLine();

    TextLine* target = line;
    // When the block is too small, a new one gets the text copied around a gap of count
    // characters; otherwise the tail moves right in place. E.g. "abcd" with "XY" at column 2 moves
    // "cd" to column 4, then writes "abXYcd".
    if (length > line->capacity) {
        target = TextLine::Create({}, length);
        if (!target)
            return false;
        std::memcpy(target->text(), line->text(), static_cast<std::size_t>(column));
        std::memcpy(target->text() + column + count, line->text() + column,
                    static_cast<std::size_t>(line->length - column));
        target->lineFlags = line->lineFlags;
        document.replaceLine(line, target);
    } else {
        assert(length <= line->capacity);
        std::memmove(target->text() + column + count, target->text() + column,
                     static_cast<std::size_t>(line->length - column));
    }
    std::memcpy(target->text() + column, text.data(), text.size());
    target->setLength(length);
    editor.observers.notify(
        [&](LineObserver& o) { o.charsInserted(document, line, target, column, count); });
    // The old block is freed only after every observer has been told, so each can still match the
    // pointers it holds against it.
    if (target != line)
        TextLine::Destroy(line);
    charactersChanged(editor, document, target, column, text);
    return true;
}

} // namespace

void MarkChanged(Editor& editor, int kind) {
    Document* document = editor.activeDocument();
    if (!document)
        return;
    document->set(Document::Modified);
    document->clear(Document::Autosaved);
    document->clear(Document::FunctionListValid);
    if (document->viewCount > 1)
        kind = kChangedLines;
    // The kind is OR-ed into each matching view's repaint bits, so requests made before the next
    // repaint add up.
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == document)
            view->repaint |= static_cast<std::uint32_t>(kind);
}

bool InsertChars(Editor& editor, int count, char ch) {
    EditView* view = editor.activeView;
    if (!view || count < 1)
        return false;
    if (view->caretLine != view->document->sentinel && view->caretColumn > kMaxInsertColumn) {
        ReportError(MessageFormat(Msg::EditorInternalError, kInsertColumnError));
        return false;
    }
    return insertRun(editor, *view, std::string(static_cast<std::size_t>(count), ch));
}

bool InsertText(Editor& editor, std::string_view text) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    // Empty text succeeds without touching the document or marking it changed.
    return text.empty() || insertRun(editor, *view, text);
}

int InsertLines(Editor& editor, std::string_view text) {
    int inserted = 0;
    while (!text.empty()) {
        // find returns npos when no LF remains; the min turns that into the text size, marking the
        // last segment.
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (!InsertText(editor, text.substr(0, end)))
            return inserted;
        // Worked count: "ab\ncd" inserts 2, splits for 1 and inserts 2, returning 5; a trailing LF
        // adds a split and then ends the loop with nothing left.
        inserted += static_cast<int>(end);
        if (end == text.size())
            break;
        if (!SplitLine(editor))
            return inserted;
        ++inserted;
        text.remove_prefix(end + 1);
    }
    return inserted;
}

bool SplitLine(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    MarkChanged(editor, kChangedLines);
    TextLine* line = view->caretLine;
    const int column = caretIndex(*view);
    // The new head record takes the text before the caret and is linked in front of the caret
    // line, which keeps its record; e.g. "hello" split at column 2 gives head "he" and line "llo".
    TextLine* head = TextLine::Create(line->view().substr(0, static_cast<std::size_t>(column)));
    if (!head)
        return false;
    const int headNumber = document.lineNumberOf(line);
    assert(headNumber > 0 && column <= line->length);
    // The sentinel has no text to shift, so only the new line is linked in before it.
    if (line != document.sentinel) {
        std::memmove(line->text(), line->text() + column,
                     static_cast<std::size_t>(line->length - column));
        line->setLength(line->length - column);
    }
    document.linkBefore(head, line);
    ++document.lineCount;
    document.rememberLineNumber(line, headNumber + 1);
    editor.observers.notify(
        [&](LineObserver& o) { o.lineSplit(document, line, head, column, headNumber); });
    // A string or comment that ran past the break ends with the line now.
    if (document.language) {
        document.commentsChangedOn(headNumber);
        document.commentsChangedOn(headNumber + 1);
    }
    return true;
}

bool JoinLines(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    TextLine* first = view->caretLine;
    if (first == document.sentinel)
        return false;
    TextLine* second = first->next;
    const int firstNumber = document.lineNumberOf(first);
    assert(firstNumber > 0);
    // Without a following line, only an empty last line can go: observers are told before it is
    // unlinked and freed.
    if (second == document.sentinel) {
        if (!first->empty())
            return false;
        MarkChanged(editor, kChangedLines);
        editor.observers.notify(
            [&](LineObserver& o) { o.lineDeleted(document, first, firstNumber); });
        document.unlink(first);
        --document.lineCount;
        TextLine::Destroy(first);
        return true;
    }
    const int firstLength = first->length;
    const int length = firstLength + second->length;
    if (length > kMaxLineLength)
        return refuseLongLine();
    MarkChanged(editor, kChangedLines);

    TextLine* joined = first;
    // The first line's block is reused when the sum fits its capacity, e.g. "ab" and "cd" in a
    // 16-character block; otherwise a new block gets first's text and replaces it in the list.
    if (length > first->capacity) {
        joined = TextLine::Create({}, length);
        if (!joined)
            return false;
        std::memcpy(joined->text(), first->text(), static_cast<std::size_t>(firstLength));
        document.replaceLine(first, joined);
    }
    assert(length <= joined->capacity);
    std::memcpy(joined->text() + firstLength, second->text(),
                static_cast<std::size_t>(second->length));
    joined->setLength(length);
    // The joined line takes the second line's flags; the first line's flags are not kept.
    joined->lineFlags = second->lineFlags;
    document.unlink(second);
    --document.lineCount;
    document.rememberLineNumber(joined, firstNumber);
    editor.observers.notify([&](LineObserver& o) {
        o.linesJoined(document, first, second, joined, firstLength, firstNumber);
    });
    // A string or comment left open at the end of the first line now runs on.
    if (document.language)
        document.commentsChangedOn(firstNumber);
    // Both dropped records are freed only after the observers and the comment update have run.
    TextLine::Destroy(second);
    if (joined != first)
        TextLine::Destroy(first);
    return true;
}

bool DeleteChars(Editor& editor, int count, bool collect) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    // Each kind of MarkChanged is sent at most once per call, however many characters or line ends
    // go.
    bool markedLines = false;
    bool markedLine = false;
    while (count > 0) {
        TextLine* line = view->caretLine;
        if (line == document.sentinel)
            return false;
        const int column = caretIndex(*view);
        const int n = std::min(count, line->length - column);
        // No characters left on the line means the caret is at its end: the line end counts as one
        // and is removed by joining. A failed join ends the call, and earlier deletions stay.
        if (n == 0) {
            if (!markedLines)
                MarkChanged(editor, kChangedLines);
            markedLines = true;
            if (!JoinLines(editor))
                return false;
            if (collect)
                editor.pasteBuffer += '\n';
            --count;
            continue;
        }
        if (!markedLine)
            MarkChanged(editor, kChangedCaretLine);
        markedLine = true;
        if (collect)
            editor.pasteBuffer.append(line->text() + column, static_cast<std::size_t>(n));
        // The removed text is copied before the memmove overwrites it, so the language can be told
        // of it.
        const std::string deleted(line->text() + column, static_cast<std::size_t>(n));
        std::memmove(line->text() + column, line->text() + column + n,
                     static_cast<std::size_t>(line->length - column - n));
        line->setLength(line->length - n);
        editor.observers.notify(
            [&](LineObserver& o) { o.charsDeleted(document, line, column, n); });
        charactersDeleted(editor, document, line, column, deleted);
        // E.g. "abc" with the caret at 1, count 4 and next line "de": "bc" goes, the join gives
        // "ade", then "d" goes; with collect the paste buffer gets "bc\nd".
        count -= n;
    }
    return true;
}

} // namespace scrib
