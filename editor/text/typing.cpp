/*
 * Turns keystrokes into edits of the active document and records each one for undo. HandleChar
 * first deals with a marked block. It then sends Return to NewLine, Tab to InsertChars, Backspace
 * to backspace and printable characters to typeChar, recording the caret position before the edit
 * and an undo action after it. DeleteKey does the same for the Delete key. In C text with
 * auto-indent, a new line's indentation follows the line above and ClassifyHeaderLine, and a
 * closing brace on a blank line moves back one tab stop.
 */
#include "editor/text/typing.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/language.h"
#include "editor/text/block.h"
#include "editor/text/caret_moves.h"
#include "editor/text/clipboard_commands.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"
#include "editor/text/virtual_keys.h"

#include <cctype>
#include <string>

namespace scrib {

namespace {

// Caps the leading-word scan in ClassifyHeaderLine; a longer run of lowercase letters is cut to
// its first 100.
constexpr std::size_t kLongestHeaderWord = 100;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool onlyBlanks(std::string_view text) {
    for (char c : text)
        if (!isBlank(c))
            return false;
    return true;
}

// Screen width of the leading blanks and tabs.
int indentation(std::string_view text, int tabSize) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return ScreenColumn(text, static_cast<int>(i), tabSize);
}

// The line without a comment that ends it and without trailing blanks.
std::string_view code(std::string_view text) {
    // Quotes are tracked so a "//" inside a string or character literal does not count, and a
    // backslash inside quotes skips the next character; e.g. `x = "a//b"; // c` gives `x =
    // "a//b";`.
    char quote = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            text = text.substr(0, i);
            break;
        }
    }
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lastCodeChar(const TextLine& line) {
    const std::string_view text = code(line.view());
    return text.empty() ? '\0' : text.back();
}

// The text that deleting `count` characters forward from (line, column) takes, a
// line end counting one. Past the end of the last line nothing goes, except that
// an empty last line goes itself.
std::string textAhead(const Document& document, const TextLine* line, int column, int count) {
    // Lets undo record exactly what DeleteChars will remove; e.g. 3 characters from column 1 of
    // "ab", with next line "cd", give "b\nc".
    std::string text;
    while (count > 0 && line != document.sentinel) {
        const int take = std::min(count, line->length - column);
        text.append(line->text() + column, static_cast<std::size_t>(std::max(take, 0)));
        count -= std::max(take, 0);
        if (count > 0) {
            if (line->next == document.sentinel && line->length > 0)
                break;
            text += '\n';
            --count;
            line = line->next;
            column = 0;
        }
    }
    return text;
}

void insertIndentation(Editor& editor, int width, int& inserted) {
    const int tabSize = editor.tabSize();
    if (width <= 0)
        return;
    // The width goes in as whole tabs, then blanks: width 10 with tab size 4 gives 2 tabs and 2
    // blanks, adding 4 to inserted.
    if (width / tabSize > 0 && InsertChars(editor, width / tabSize, '\t'))
        inserted += width / tabSize;
    if (width % tabSize > 0 && InsertChars(editor, width % tabSize, ' '))
        inserted += width % tabSize;
}

// Types the character; `outdent` receives what a closing brace took away and
// `at` where the characters went in.
bool typeChar(Editor& editor, unsigned char ch, int count, std::string& outdent,
              CaretPosition& at) {
    EditView* view = editor.activeView;
    if (!view || ch < 0x20 || count < 1)
        return false;
    Document& document = *view->document;
    // A line already longer than kTypingLimit is broken by NewLine before the character goes in.
    if (view->caretLine->length > kTypingLimit) {
        ReportMessage(Msg::LineTooLong);
        NewLine(editor, 1);
    }
    const int tabSize = editor.tabSize();
    if (view->overwrite()) {
        // Overwrite mode first removes up to count characters under the caret, handing each to
        // RecordOverwritten, and stops at the line end.
        for (int i = 0; i < count && view->caretColumn < view->caretLine->length; ++i) {
            const char under = view->caretLine->text()[view->caretColumn];
            if (under == '\t') {
                // A tab goes only when the caret stands on the last column it covers.
                const int column =
                    ScreenColumn(view->caretLine->view(), view->caretColumn, tabSize);
                // With tab size 4, a tab reached at screen column 7 is on its last column and
                // goes; at column 5, (1+1)*4-1 = 7 differs, so overwriting stops.
                if ((column / tabSize + 1) * tabSize - 1 != column)
                    break;
            }
            RecordOverwritten(editor, under);
            DeleteChars(editor, 1, false);
        }
    }
    if (ch == '}' && document.has(Document::CLanguageText) && editor.autoIndent() &&
        onlyBlanks(view->caretLine->view())) {
        const int column = ScreenColumn(view->caretLine->view(), view->caretColumn, tabSize);
        // The brace moves one tab stop left of the caret's screen column, and the blanks from
        // there to the line end are deleted and kept in outdent for undo; a caret before the first
        // tab stop leaves the line as is.
        if (column >= tabSize) {
            SetScreenColumn(editor, column - tabSize);
            outdent = view->caretLine->view().substr(static_cast<std::size_t>(view->caretColumn));
            DeleteChars(editor, static_cast<int>(outdent.size()), false);
        }
    }
    // Taken after any overwrite or outdent deletions, so it is where the typed characters start.
    at = CurrentPosition(editor);
    return InsertChars(editor, count, static_cast<char>(ch));
}

bool backspace(Editor& editor, int count) {
    EditView& view = *editor.activeView;
    int moved = 0;
    // The caret steps left up to count times, and the same number of characters is then deleted
    // forward; textAhead reads them first so the undo record holds exactly what goes.
    while (moved < count && MoveLeft(editor, 1))
        ++moved;
    if (moved == 0)
        return true;
    const std::string deleted = textAhead(*view.document, view.caretLine, view.caretColumn, moved);
    DeleteChars(editor, moved, false);
    RecordPosition(editor);
    RecordAction(editor, UndoKind::Char, vk::Back, count, deleted);
    return true;
}

} // namespace

bool TypeChar(Editor& editor, unsigned char ch, int count) {
    std::string outdent;
    CaretPosition at;
    return typeChar(editor, ch, count, outdent, at);
}

int NewLine(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view || count < 1)
        return 0;
    // In overwrite mode Return only moves the caret down count lines to column 0, stopping at the
    // sentinel, and reports 0 characters inserted.
    if (view->overwrite()) {
        for (int i = 0; i < count && view->caretLine != view->document->sentinel; ++i) {
            view->caretLine = view->caretLine->next;
            view->repaint |= kRepaintCaretMoved;
        }
        view->caretColumn = 0;
        return 0;
    }
    // Auto-indent applies only to a single Return; a repeated Return splits count times with no
    // indentation.
    if (count == 1 && editor.autoIndent())
        return AutoIndentNewLine(editor);
    int inserted = 0;
    while (inserted < count && SplitLine(editor))
        ++inserted;
    return inserted;
}

int AutoIndentNewLine(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return 0;
    Document& document = *view->document;
    const int tabSize = editor.tabSize();
    const TextLine* above = view->caretLine;
    // Empty lines are skipped, so the indentation comes from the nearest line with text at or
    // above the caret.
    while (above != document.sentinel && above->empty())
        above = above->prev;
    const int measure = above == document.sentinel ? 0 : indentation(above->view(), tabSize);
    if (!SplitLine(editor))
        return 0;
    // After the split the caret line holds the text that was after the caret, and its own leading
    // blanks count toward the width.
    int width = measure - indentation(view->caretLine->view(), tabSize);
    const TextLine* a = view->caretLine->prev;
    const TextLine* b = a->prev;
    // a is the line just ended and b the one above it. E.g. with tab size 4, splitting after "if
    // (x)" at indentation 0 gives width 4, one tab; after its one-line body at width 4, b is the
    // if and the next line goes back to 0.
    if (document.has(Document::CLanguageText) && document.language) {
        if (!a->empty() && ClassifyHeaderLine(*document.language, *a) != HeaderKind::None &&
            lastCodeChar(*a) != ';')
            width += tabSize;
        else if (b != document.sentinel &&
                 ClassifyHeaderLine(*document.language, *b) == HeaderKind::Statement)
            width -= tabSize;
    }
    int inserted = 1;
    insertIndentation(editor, width, inserted);
    return inserted;
}

HeaderKind ClassifyHeaderLine(const Language& language, const TextLine& line) {
    const char last = lastCodeChar(line);
    if (last == '{')
        return HeaderKind::Block;
    const std::string_view text = line.view();
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && end - start < kLongestHeaderWord &&
           std::islower(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    if (word.empty() || !IsKeyword(language, word))
        return HeaderKind::None;
    // A condition line ending in ')' or in a trailing && or || counts as a statement header; e.g.
    // "while (a &&" does, "for (;;);" does not.
    if ((word == "if" || word == "for" || word == "while" || word == "do") &&
        (last == ')' || last == '&' || last == '|'))
        return HeaderKind::Statement;
    if (word == "else")
        return HeaderKind::Statement;
    if (word == "case" && last == ':')
        return HeaderKind::Block;
    return HeaderKind::None;
}

bool HandleChar(Editor& editor, unsigned char ch, int count, bool control) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    // With a mark, Escape only unmarks; any non-control key first cuts the marked block, if one is
    // found, with an undo record, and Backspace then does nothing more.
    if (view->hasMark()) {
        if (ch == vk::Escape) {
            Unmark(editor);
            return true;
        }
        if (!control) {
            if (const std::optional<Block> block = FindBlock(editor)) {
                RecordBlockRemoval(editor, *block);
                CutBlock(editor);
            }
            if (ch == vk::Back)
                return true;
        }
    }
    // Other control keys (codes 1 to 26) return false and change nothing.
    if (control && ch >= 1 && ch <= 26 && ch != vk::Tab && ch != vk::Return && ch != vk::Back)
        return false;
    count = std::max(count, 1);
    RecordPosition(editor);
    switch (ch) {
    case vk::Return: {
        if (view->overwrite())
            RecordOverwritten(editor, '\r');
        const int inserted = NewLine(editor, count);
        // The undo action holds the count NewLine returned, line breaks and indentation included.
        RecordAction(editor, UndoKind::Char, vk::Return, inserted);
        return true;
    }
    case vk::Tab: {
        const CaretPosition at = CurrentPosition(editor);
        if (InsertChars(editor, count, '\t')) {
            UndoRecord& record = RecordAction(editor, UndoKind::Char, vk::Tab, count);
            record.atLine = at.line;
            record.atColumn = at.column;
        }
        return true;
    }
    case vk::Back:
        return backspace(editor, count);
    default: {
        if (ch < 0x20)
            return true;
        std::string outdent;
        CaretPosition at;
        if (typeChar(editor, ch, count, outdent, at)) {
            UndoRecord& record =
                RecordAction(editor, UndoKind::Char, ch, count, std::move(outdent));
            record.atLine = at.line;
            record.atColumn = at.column;
        }
        return true;
    }
    }
}

bool DeleteKey(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    if (view->hasMark())
        return CutCommand(editor);
    RecordPosition(editor);
    const std::string deleted =
        textAhead(*view->document, view->caretLine, view->caretColumn, std::max(count, 1));
    // textAhead sets the count, so at the very end of the document nothing is deleted and false is
    // returned, and a nonempty last line is not joined.
    if (deleted.empty() || !DeleteChars(editor, static_cast<int>(deleted.size()), false))
        return false;
    RecordAction(editor, UndoKind::KeyDown, vk::Delete, count, deleted);
    return true;
}

} // namespace scrib
