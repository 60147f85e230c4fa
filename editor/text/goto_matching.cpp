/*
 * Moves the caret from the character under it to its partner: a bracket to the matching bracket,
 * "#if" to its "#endif" and back, or one end of a comment to the other. GotoMatching picks the
 * case from that character and calls one scanner, which returns a Place; the caret moves only when
 * a scanner answers. Forward bracket scans follow the C token walker, while the backward scan
 * skips strings and comments itself. Unmatched scans stop at the sentinel going forward or at the
 * first line going back.
 */
#include "editor/text/goto_matching.h"

#include "editor/language/c_tokens.h"
#include "editor/text/editor.h"

#include <optional>
#include <string_view>

namespace scrib {

namespace {

// A position in the document; the sentinel with column 0 stands for the end of the text.
struct Place {
    TextLine* line;
    int column;
};

// Returns '\0' for any other character, which GotoMatching uses to decide that the caret is not on
// a bracket.
char partnerOf(char c) {
    switch (c) {
    case '(':
        return ')';
    case '[':
        return ']';
    case '{':
        return '}';
    case ')':
        return '(';
    case ']':
        return '[';
    case '}':
        return '{';
    default:
        return '\0';
    }
}

bool opens(char c) {
    return c == '(' || c == '[' || c == '{';
}

// Forward by the C token rules; the end of the text when the depth never returns to 0.
Place scanForward(const Document& document, Place from, char start) {
    const char partner = partnerOf(start);
    CTokenWalker walker(document, from.line, 1, from.column + 1);
    // Depth starts at 1 for the bracket at the caret, and the walk begins one column after it. For
    // "f(a(b))" from column 1, the '(' at 3 makes 2, the ')' at 5 makes 1 and the ')' at 6 makes
    // 0, so column 6 is returned.
    int depth = 1;
    while (walker.next()) {
        const char c = walker.character();
        if (c == start)
            ++depth;
        else if (c == partner && --depth == 0)
            return {walker.line(), walker.column()};
    }
    return {document.sentinel, 0};
}

// The column just before a "//" in the line, or the line's last column.
int endOfCode(std::string_view text) {
    const std::size_t comment = text.find("//");
    // For "x = 1; // y" the "//" is at 7, giving 6. An empty line gives -1, which sends
    // scanBackward straight on to the line before.
    return static_cast<int>(comment == std::string_view::npos ? text.size() : comment) - 1;
}

// Backward: strings and character constants back to their opening quote, "*/"
// back to its "/*", a "//" comment of an earlier line skipped.
Place scanBackward(const Document& document, Place from, char start) {
    const char partner = partnerOf(start);
    TextLine* line = from.line;
    // The scan starts one column left of the bracket, with depth 1 counting that bracket.
    int column = from.column - 1;
    int depth = 1;
    bool inComment = false;
    for (;;) {
        if (column < 0) {
            // Unmatched: the scan stops at the start of the first line.
            if (line->prev == document.sentinel)
                return {line, 0};
            line = line->prev;
            // Inside a block comment the whole earlier line is read, because a "//" there does not
            // start a comment. Outside one, the "//" part is skipped.
            column = inComment ? line->length - 1 : endOfCode(line->view());
            continue;
        }
        const std::string_view text = line->view();
        const char c = text[static_cast<std::size_t>(column)];
        if (inComment) {
            if (c == '*' && column > 0 && text[static_cast<std::size_t>(column) - 1] == '/') {
                inComment = false;
                --column;
            }
            --column;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Steps back to the nearest earlier same quote on this line that has no backslash
            // before it, then one column past it.
            for (--column; column >= 0; --column)
                if (text[static_cast<std::size_t>(column)] == c &&
                    (column == 0 || text[static_cast<std::size_t>(column) - 1] != '\\'))
                    break;
            --column;
            continue;
        }
        if (c == '/' && column > 0 && text[static_cast<std::size_t>(column) - 1] == '*') {
            inComment = true;
            column -= 2;
            continue;
        }
        if (c == start)
            ++depth;
        else if (c == partner && --depth == 0)
            return {line, column};
        --column;
    }
}

// Forward from a "#if" to its "#endif": each '#' outside strings and comments
// directly followed by "if" opens a level, by "endif" closes one.
Place matchingEndif(const Document& document, Place from) {
    int depth = 0;
    bool inComment = false;
    for (TextLine* line = from.line; line != document.sentinel; line = line->next) {
        const std::string_view text = line->view();
        // The scan begins at the caret's '#', so its own "#if" brings the depth to 1. "#ifdef" and
        // "#ifndef" also count as openings.
        std::size_t i = line == from.line ? static_cast<std::size_t>(from.column) : 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            const std::string_view rest = text.substr(i);
            if (inComment) {
                if (rest.starts_with("*/")) {
                    inComment = false;
                    ++i;
                }
            } else if (rest.starts_with("/*")) {
                inComment = true;
                ++i;
            } else if (rest.starts_with("//")) {
                break;
            } else if (c == '"' || c == '\'') {
                // A backslash skips the character after it, so an escaped quote does not end the
                // string.
                for (++i; i < text.size() && text[i] != c; ++i)
                    if (text[i] == '\\')
                        ++i;
            } else if (c == '#' && rest.substr(1).starts_with("if")) {
                ++depth;
            } else if (c == '#' && rest.substr(1).starts_with("endif") && --depth == 0) {
                return {line, 0};
            }
        }
    }
    return {document.sentinel, 0};
}

// Backward, line by line, from an "#endif" to its "#if".
Place matchingIf(const Document& document, Place from) {
    int depth = 1;
    for (TextLine* line = from.line->prev; line != document.sentinel; line = line->prev) {
        std::string_view text = line->view();
        const std::size_t first = text.find_first_not_of(" \t");
        // Only lines whose first non-blank character is '#' count, and the word must follow that
        // '#' directly.
        if (first == std::string_view::npos || text[first] != '#')
            continue;
        text.remove_prefix(first + 1);
        if (text.starts_with("endif"))
            ++depth;
        else if (text.starts_with("if") && --depth == 0)
            return {line, 0};
    }
    // Unmatched: the caret goes to the first line.
    return {document.firstLine(), 0};
}

// From a '/' at `from` to the other end of its comment; none when it is no
// comment delimiter.
std::optional<Place> otherEndOfComment(const Document& document, Place from) {
    const std::string_view text = from.line->view();
    const auto at = static_cast<std::size_t>(from.column);
    // Both neighbours read as '\0' when they fall outside the line.
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    const char before = at > 0 ? text[at - 1] : '\0';
    // On the first '/' of "//", the comment runs to the line's last column.
    if (next == '/')
        return Place{from.line, static_cast<int>(text.size()) - 1};
    if (next == '*') {
        for (TextLine* line = from.line; line != document.sentinel; line = line->next) {
            const std::size_t start = line == from.line ? at + 2 : 0;
            const std::size_t close = line->view().find("*/", start);
            if (close != std::string_view::npos)
                return Place{line, static_cast<int>(close) + 1};
        }
        return Place{document.sentinel, 0};
    }
    if (before == '*') {
        const std::string_view head = text.substr(0, at - 1);
        const std::size_t lineComment = head.find("//");
        const std::size_t blockComment = head.find("/*");
        if (lineComment != std::string_view::npos &&
            (blockComment == std::string_view::npos || lineComment < blockComment))
            return Place{from.line, static_cast<int>(lineComment)};
        const std::size_t opening = head.rfind("/*");
        if (opening != std::string_view::npos)
            return Place{from.line, static_cast<int>(opening)};
        for (TextLine* line = from.line->prev; line != document.sentinel; line = line->prev) {
            const std::size_t found = line->view().rfind("/*");
            if (found != std::string_view::npos)
                return Place{line, static_cast<int>(found)};
        }
        return Place{document.firstLine(), 0};
    }
    // On the second '/' of "//", the caret steps back to the first.
    if (before == '/')
        return Place{from.line, from.column - 1};
    return std::nullopt;
}

} // namespace

bool GotoMatching(Editor& editor) {
    EditView* view = editor.activeView;
    // The sentinel has no text to match against.
    if (!view || view->caretLine == view->document->sentinel)
        return false;
    const Document& document = *view->document;
    Place from{view->caretLine, view->caretColumn};
    const std::string_view text = from.line->view();
    if (from.column >= static_cast<int>(text.size()))
        return false;
    char c = text[static_cast<std::size_t>(from.column)];
    std::optional<Place> to;
    if (c == '#') {
        const std::string_view rest = text.substr(static_cast<std::size_t>(from.column));
        if (rest.starts_with("#if"))
            to = matchingEndif(document, from);
        else if (rest.starts_with("#endif"))
            to = matchingIf(document, from);
    } else if (c == '/') {
        to = otherEndOfComment(document, from);
    } else {
        // Not on a bracket: the first '{' or '}' at or after the caret is used instead. In "if (x)
        // {" with the caret on 'i', the '{' at column 7 starts a forward scan, and the '(' is
        // passed over.
        if (!partnerOf(c)) {
            const std::size_t brace =
                text.find_first_of("{}", static_cast<std::size_t>(from.column));
            if (brace == std::string_view::npos)
                return false;
            from.column = static_cast<int>(brace);
            c = text[brace];
        }
        to = opens(c) ? scanForward(document, from, c) : scanBackward(document, from, c);
    }
    if (!to)
        return false;
    // kRepaintCaretMoved is set only when the caret changes line. kRepaintAll is set every time,
    // because the target can be anywhere in the document.
    if (view->caretLine != to->line)
        view->repaint |= kRepaintCaretMoved;
    view->caretLine = to->line;
    view->caretColumn = to->column;
    view->repaint |= kRepaintAll;
    return true;
}

} // namespace scrib
