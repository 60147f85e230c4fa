/*
 * Finds plain text by reading the document through Stream, which presents the lines as one
 * character sequence with an LF after every line but the last, and can end early after a
 * function's last line. findForward and findBackward try each start position with matchesAt and,
 * for whole words, wholeWord; SearchPlain and FindPlainForward start them from the clamped caret,
 * and a found match is selected through select. Regular-expression search bypasses Stream, hands
 * the expression one line at a time and stores the match end in the state.
 */
#include "editor/search/text_search.h"

#include "editor/language/c_tokens.h"
#include "editor/language/function_entry.h"
#include "editor/regex/regex.h"
#include "editor/search/search_state.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

// A place in the character stream: a line and a column, the column equal to
// the length standing for the LF that ends the line (none after the last line).
struct Cursor {
    TextLine* line;
    int column;
};

class Stream {
public:
    Stream(const Document& document, const TextLine* stopAfter)
        : document_(document), stopAfter_(stopAfter) {}

    // The character at the cursor, or -1 at the end of the text.
    int at(Cursor c) const {
        if (c.line == document_.sentinel)
            return -1;
        if (c.column < c.line->length)
            return static_cast<unsigned char>(c.line->text()[c.column]);
        // At column == length this is the line's LF, unless this is the last line or the scope's
        // last line, where the stream ends; so a scope-limited search never matches beyond the
        // function.
        return c.line->next == document_.sentinel || c.line == stopAfter_ ? -1 : '\n';
    }
    bool next(Cursor& c) const {
        if (at(c) < 0)
            return false;
        // Stepping from the LF position moves to column 0 of the next line, so every line break
        // counts as one character.
        if (c.column < c.line->length)
            ++c.column;
        else
            c = {c.line->next, 0};
        return true;
    }
    bool previous(Cursor& c) const {
        if (c.column > 0) {
            --c.column;
            return true;
        }
        // Unlike next, this ignores the scope end and stops only before the first line; moving
        // back across a break lands on the previous line's LF position.
        TextLine* line = c.line->prev;
        if (line == document_.sentinel)
            return false;
        c = {line, line->length};
        return true;
    }

private:
    const Document& document_;
    const TextLine* stopAfter_;
};

int fold(int c, bool ignoreCase) {
    // Only ASCII letters are folded, to upper case; other bytes compare as they are.
    return ignoreCase && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

bool isWordChar(int c) {
    // Excludes -1 (end of stream) and the LF, so the end of the text and line ends count as word
    // boundaries.
    return c > 0 && c != '\n' && IsIdentifierChar(static_cast<char>(c));
}

// The pattern read forwards from `start`; `end` is where it stops.
bool matchesAt(const Stream& stream, Cursor start, std::string_view pattern, bool ignoreCase,
               Cursor& end) {
    Cursor c = start;
    for (char p : pattern) {
        const int ch = stream.at(c);
        // A pattern byte '\n' matches a line break, which is how a plain pattern spans lines;
        // running out of text fails the match.
        if (ch < 0 || fold(ch, ignoreCase) != fold(static_cast<unsigned char>(p), ignoreCase))
            return false;
        stream.next(c);
    }
    end = c;
    return true;
}

bool wholeWord(const Stream& stream, Cursor start, Cursor end) {
    Cursor before = start;
    if (stream.previous(before) && isWordChar(stream.at(before)))
        return false;
    return !isWordChar(stream.at(end));
}

bool same(Cursor a, const TextLine* line, int column) {
    return a.line == line && a.column == column;
}

void select(Editor& editor, Cursor mark, Cursor caret) {
    EditView& view = *editor.activeView;
    view.markLine = mark.line;
    view.markColumn = mark.column;
    if (view.caretLine != caret.line)
        view.repaint |= kRepaintCaretMoved;
    view.caretLine = caret.line;
    view.caretColumn = caret.column;
    view.repaint |= kRepaintAll;
}

const TextLine* scopeEnd(const SearchState& state) {
    return state.has(find_flag::FunctionScope) && state.functionScope
               ? state.functionScope->lastLine
               : nullptr;
}

Cursor caretCursor(const EditView& view) {
    // A caret on the sentinel reads as column 0 there, where the stream is empty; elsewhere a
    // caret past the line end is pulled back to the LF position.
    const int column = view.caretLine == view.document->sentinel
                           ? 0
                           : std::min(view.caretColumn, static_cast<int>(view.caretLine->length));
    return {view.caretLine, column};
}

// Forward from `from` up to (not including) a start at the limit.
bool findForward(const Stream& stream, Cursor from, const SearchState& state, TextMatch& match,
                 const TextLine* limitLine, int limitColumn) {
    const bool ignoreCase = state.has(find_flag::IgnoreCase);
    const bool whole = state.has(find_flag::WholeWords);
    // Callers reject an empty pattern first, so front() exists; comparing this first character is
    // a cheap filter before the full matchesAt.
    const int first = fold(static_cast<unsigned char>(state.pattern.front()), ignoreCase);
    Cursor c = from;
    for (;;) {
        // The limit is checked before reading, so a match starting exactly at the limit is not
        // found, though one starting before it may run past it.
        if (limitLine && same(c, limitLine, limitColumn))
            return false;
        const int ch = stream.at(c);
        if (ch < 0)
            return false;
        Cursor end{};
        if (fold(ch, ignoreCase) == first && matchesAt(stream, c, state.pattern, ignoreCase, end) &&
            (!whole || wholeWord(stream, c, end))) {
            match = {c.line, c.column, end.line, end.column};
            return true;
        }
        stream.next(c);
    }
}

bool findBackward(const Stream& stream, Cursor from, const SearchState& state, TextMatch& match) {
    const bool ignoreCase = state.has(find_flag::IgnoreCase);
    const bool whole = state.has(find_flag::WholeWords);
    const auto length = static_cast<int>(state.pattern.size());
    // Walk the candidate starts back from the caret; a match must end at or before it.
    Cursor start = from;
    // The first candidate ends exactly at the caret: with the caret at column 5 and a 2-character
    // pattern, the first start is column 3; fewer characters before the caret than the pattern
    // holds means no match.
    for (int i = 0; i < length; ++i)
        if (!stream.previous(start))
            return false;
    for (;;) {
        Cursor end{};
        if (matchesAt(stream, start, state.pattern, ignoreCase, end) &&
            (!whole || wholeWord(stream, start, end))) {
            match = {start.line, start.column, end.line, end.column};
            return true;
        }
        if (!stream.previous(start))
            return false;
    }
}

} // namespace

bool FindPlainForward(Editor& editor, const SearchState& state, TextMatch& match,
                      const TextLine* limitLine, int limitColumn) {
    EditView& view = *editor.activeView;
    if (state.pattern.empty())
        return false;
    const Stream stream(*view.document, scopeEnd(state));
    return findForward(stream, caretCursor(view), state, match, limitLine, limitColumn);
}

bool SearchPlain(Editor& editor, const SearchState& state) {
    EditView& view = *editor.activeView;
    const Document& document = *view.document;
    if (state.pattern.empty())
        return false;
    const Stream stream(document, scopeEnd(state));
    const Cursor from = caretCursor(view);
    TextMatch match;
    if (state.has(find_flag::Backwards)) {
        if (!findBackward(stream, from, state, match))
            return false;
        // Read backwards: the caret ends where the reading met the match first.
        select(editor, {match.endLine, match.endColumn}, {match.startLine, match.startColumn});
        return true;
    }
    bool found = findForward(stream, from, state, match, nullptr, 0);
    // The second pass covers the text from its start up to the caret, stopping before a start at
    // the caret, which the first pass already tried.
    if (!found && state.has(find_flag::Wrap))
        found =
            findForward(stream, {document.firstLine(), 0}, state, match, from.line, from.column);
    if (!found)
        return false;
    // Forwards, the caret lands after the match, so the next forward search begins past it.
    select(editor, {match.startLine, match.startColumn}, {match.endLine, match.endColumn});
    return true;
}

bool SearchPattern(Editor& editor, SearchState& state, const RegularExpression& expression) {
    EditView& view = *editor.activeView;
    Document& document = *view.document;
    if (document.empty() || !expression.isValid())
        return false;
    TextLine* start = view.caretLine == document.sentinel ? document.firstLine() : view.caretLine;
    int column = view.caretLine == document.sentinel ? 0 : view.caretColumn;
    TextLine* line = start;
    bool wrapped = false;
    for (;;) {
        const RegexMatch found = expression.match(line->view(), static_cast<std::size_t>(column));
        if (found.hasMatch()) {
            select(editor, {line, found.capturedStart()}, {line, found.capturedEnd()});
            state.lastMatchLine = document.lineNumberOf(line);
            state.lastMatchEnd = found.capturedEnd();
            return true;
        }
        column = 0;
        line = line->next;
        if (line == document.sentinel) {
            if (!state.has(find_flag::Wrap) || wrapped)
                return false;
            wrapped = true;
            line = document.firstLine();
        }
        // After wrapping, reaching the start line ends the search without reading it again, so
        // text before the caret on that line is not searched.
        if (wrapped && line == start)
            return false;
    }
}

} // namespace scrib
