/*
 * Finds comments in the built-in languages' text and decides which character edits can change
 * them. Each scanner walks lines from a start line with LineWalk, carries any open comment from
 * line to line and appends spans in text order. A span's end column is the column of its last
 * character, or kSpanToLineEnd when it runs to the end of the line. LineWalk lets the caller's
 * ScanLimit stop the scan after each line, and it reports an error instead of looping on a line
 * list that never reaches the sentinel. The character hooks look only at the edited line and
 * answer None, Stale or, for C strings, RescanNow.
 */
#include "editor/language/comment_scanners.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/text/document.h"

#include <algorithm>
#include <string_view>

namespace scrib {

namespace {

// The code passed to the internal-error report when a walk runs past its step limit.
constexpr int kLoopGuardError = 1050;

// Walks the lines from a start line to the end of the text, or until the scan
// limit stops it after a line; a list that runs on longer than it can (a damaged
// one) is reported and the walk stops.
class LineWalk {
public:
    // lineCount + 100 steps is more than a sound line list needs from any start line.
    LineWalk(Document& document, TextLine* from, ScanLimit& stop)
        : document_(document), line_(from), stop_(stop), limit_(document.lineCount + 100) {}

    // The next line; `inComment` tells whether a comment is open after the previous one.
    TextLine* next(bool inComment) {
        // The limit judges a line only after the scanner has finished it, using the comment state
        // at its end; it is asked about every line handed out, including the last one before the
        // sentinel.
        if (previous_ && stop_.stopAfter(*previous_, inComment))
            return nullptr;
        if (line_ == document_.sentinel)
            return nullptr;
        if (++steps_ >= limit_) {
            ReportError(MessageFormat(Msg::EditorInternalError, kLoopGuardError));
            return nullptr;
        }
        previous_ = line_;
        line_ = line_->next;
        return previous_;
    }

private:
    Document& document_;
    TextLine* line_;
    TextLine* previous_ = nullptr;
    ScanLimit& stop_;
    int limit_;
    int steps_ = 0;
};

// Opens a span that covers one line to its end; scanners overwrite the end for comments that close
// or run on.
CommentSpan spanFrom(TextLine* line, std::size_t column) {
    return {line, line, static_cast<std::uint16_t>(column), kSpanToLineEnd};
}

CommentSpan wholeLine(TextLine* line) {
    return spanFrom(line, 0);
}

// Index after a string or character constant opened at text[i]; a backslash
// escapes one character; an unclosed one ends with the line.
std::size_t skipQuoted(std::string_view text, std::size_t i, char escape = '\\') {
    // Example: for "a\"b" from index 0 the backslash skips the inner quote and the result is 6,
    // just past the closing quote; an unclosed string returns text.size(). Passing '\0' as escape
    // turns escapes off for text without NUL characters.
    const char quote = text[i];
    for (++i; i < text.size() && text[i] != quote; ++i)
        if (text[i] == escape)
            ++i;
    return std::min(i + 1, text.size());
}

bool formsCommentDelimiter(char a, char b) {
    return (a == '/' && (b == '*' || b == '/')) || (a == '*' && b == '/');
}

// True when `column` lies in a double-quoted string that does not close on the line.
bool inUnclosedString(std::string_view text, int column) {
    // Quoting is tracked from the start of the line; after a // outside quotes the rest is
    // comment, so no string can be open.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
            return false;
        if (c == '\'') {
            i = skipQuoted(text, i);
            continue;
        }
        if (c == '"') {
            const std::size_t end = skipQuoted(text, i);
            // end - 1 > i stops an opening quote that is the last character from counting as its
            // own closing quote.
            const bool closed = end - 1 > i && text[end - 1] == '"';
            if (!closed)
                return static_cast<std::size_t>(column) >= i;
            i = end;
            continue;
        }
        ++i;
    }
    return false;
}

// True when `wanted` occurs outside single-quoted strings, at or after `from`.
template <typename Wanted>
bool holdsOutsideQuotes(std::string_view text, std::size_t from, Wanted wanted) {
    // Scans from index 0 so the quote state is right at from; skipQuoted minus one, plus the
    // loop's increment, lands just past the closing quote.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            i = skipQuoted(text, i, '\0') - 1;
            continue;
        }
        if (i >= from && wanted(text[i]))
            return true;
    }
    return false;
}

} // namespace

void ScanCComments(const Language&, Document& document, TextLine* from, CommentSpans& spans,
                   ScanLimit& limit) {
    LineWalk walk(document, from, limit);
    CommentSpan open{};
    bool inBlock = false;
    bool continuedLineComment = false;
    // The state handed on is whether a block comment or a backslash-continued line comment is
    // still open at the end of the line.
    while (TextLine* line = walk.next(inBlock || continuedLineComment)) {
        const std::string_view text = line->view();
        // A // comment on a line ending in a backslash runs on through the following lines; the
        // first line that does not end in a backslash closes the span, which still reaches that
        // line's end.
        if (continuedLineComment) {
            if (!text.ends_with('\\')) {
                open.endLine = line;
                spans.push_back(open);
                continuedLineComment = false;
            }
            continue;
        }
        for (std::size_t i = 0; i < text.size();) {
            if (inBlock) {
                const std::size_t close = text.find("*/", i);
                if (close == std::string_view::npos)
                    break;
                open.endLine = line;
                open.endColumn = static_cast<std::uint16_t>(close + 1);
                spans.push_back(open);
                inBlock = false;
                i = close + 2;
                continue;
            }
            const char c = text[i];
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // Quoted text is skipped, so delimiters inside strings and character constants open
            // nothing.
            if (c == '"' || c == '\'') {
                i = skipQuoted(text, i);
            } else if (c == '/' && next == '*') {
                open = spanFrom(line, i);
                inBlock = true;
                i += 2;
            } else if (c == '/' && next == '/') {
                open = spanFrom(line, i);
                // Unless it continues, the span is complete and pushed now; the rest of the line
                // is comment either way.
                continuedLineComment = text.ends_with('\\');
                if (!continuedLineComment)
                    spans.push_back(open);
                break;
            } else {
                ++i;
            }
        }
    }
    // A comment still open when the text ends runs to the end of the last line.
    if (inBlock || continuedLineComment) {
        open.endLine = document.lastLine();
        open.endColumn = kSpanToLineEnd;
        spans.push_back(open);
    }
}

void ScanLineComments(const Language& language, Document& document, TextLine* from,
                      CommentSpans& spans, ScanLimit& limit) {
    const char comment = language.commentChar();
    std::string_view quotes = language.stringChars;
    // With no string characters configured, single quotes still quote; escapes are off, and a zero
    // comment character finds no comments.
    if (quotes.empty())
        quotes = "'";
    LineWalk walk(document, from, limit);
    // No state crosses lines, so each line is reported with no comment open.
    while (TextLine* line = walk.next(false)) {
        const std::string_view text = line->view();
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (quotes.find(text[i]) != std::string_view::npos) {
                i = skipQuoted(text, i, '\0') - 1;
            } else if (comment && text[i] == comment) {
                spans.push_back(spanFrom(line, i));
                break;
            }
        }
    }
}

void ScanFortranComments(const Language&, Document& document, TextLine* from, CommentSpans& spans,
                         ScanLimit& limit) {
    LineWalk walk(document, from, limit);
    while (TextLine* line = walk.next(false)) {
        if (line->empty())
            continue;
        const char first = line->text()[0];
        // A line is a comment when its first character is not a blank, a tab or a digit, e.g. a
        // line starting with C or *.
        if (first != ' ' && first != '\t' && !(first >= '0' && first <= '9'))
            spans.push_back(wholeLine(line));
    }
}

void ScanPascalComments(const Language& language, Document& document, TextLine* from,
                        CommentSpans& spans, ScanLimit& limit) {
    // Missing comment characters default to braces; (* and *) are recognised as well.
    const char opener = language.commentChars.size() > 0 ? language.commentChars[0] : '{';
    const char closer = language.commentChars.size() > 1 ? language.commentChars[1] : '}';
    LineWalk walk(document, from, limit);
    CommentSpan open{};
    bool inComment = false;
    while (TextLine* line = walk.next(inComment)) {
        const std::string_view text = line->view();
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (inComment) {
                // Either closer ends the comment, whichever form opened it; end is the column of
                // the comment's last character, the closer or the ).
                if (c == closer || (c == '*' && next == ')')) {
                    const std::size_t end = c == closer ? i : i + 1;
                    open.endLine = line;
                    open.endColumn = static_cast<std::uint16_t>(end);
                    spans.push_back(open);
                    inComment = false;
                    i = end + 1;
                } else {
                    ++i;
                }
            } else if (c == '\'') {
                // Single-quoted strings are skipped without escapes, so delimiters inside them
                // open nothing.
                i = skipQuoted(text, i, '\0');
            } else if (c == opener || (c == '(' && next == '*')) {
                open = spanFrom(line, i);
                inComment = true;
                // Both characters of (* are stepped over, so "(*)" does not close itself.
                i += c == opener ? 1 : 2;
            } else {
                ++i;
            }
        }
    }
    // A comment still open at the end of the text runs to the end of the last line.
    if (inComment) {
        open.endLine = document.lastLine();
        open.endColumn = kSpanToLineEnd;
        spans.push_back(open);
    }
}

void ScanEiffelComments(const Language&, Document& document, TextLine* from, CommentSpans& spans,
                        ScanLimit& limit) {
    LineWalk walk(document, from, limit);
    while (TextLine* line = walk.next(false)) {
        const std::string_view text = line->view();
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            // A -- outside strings and character constants starts a comment that runs to the end
            // of the line.
            if (c == '"' || c == '\'') {
                // '%' escapes in Eiffel strings and characters.
                i = skipQuoted(text, i, '%');
            } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
                spans.push_back(spanFrom(line, i));
                break;
            } else {
                ++i;
            }
        }
    }
}

CommentChange CCharacterHook(const Language&, const TextLine& line, int column, char ch) {
    const std::string_view text = line.view();
    // An edit inside a double-quoted string left open on the line asks for an immediate rescan.
    if (inUnclosedString(text, column))
        return CommentChange::RescanNow;
    // Any slash typed or already on the line may pair into a delimiter, so the spans go stale.
    if (ch == '/' || text.find('/') != std::string_view::npos)
        return CommentChange::Stale;
    const auto at = static_cast<std::size_t>(column);
    const char left = at > 0 && at <= text.size() ? text[at - 1] : '\0';
    const char right = at < text.size() ? text[at] : '\0';
    // Checks the pairs the edit can form: the two neighbours that a deletion brings together, and
    // the character with each neighbour.
    if (formsCommentDelimiter(left, right) || formsCommentDelimiter(left, ch) ||
        formsCommentDelimiter(ch, right))
        return CommentChange::Stale;
    return CommentChange::None;
}

CommentChange LineCommentCharacterHook(const Language& language, const TextLine& line, int column,
                                       char ch) {
    const char comment = language.commentChar();
    // A quote or comment character typed can move where a comment starts.
    if (ch == '\'' || (comment && ch == comment))
        return CommentChange::Stale;
    // A comment character at or after the column, outside single quotes, also makes the spans
    // stale, since the edit may change whether it is quoted.
    if (comment && holdsOutsideQuotes(line.view(), static_cast<std::size_t>(column),
                                      [comment](char c) { return c == comment; }))
        return CommentChange::Stale;
    return CommentChange::None;
}

CommentChange FortranCharacterHook(const Language&, const TextLine&, int column, char) {
    // Only the first column decides whether a line is a comment.
    return column == 0 ? CommentChange::Stale : CommentChange::None;
}

CommentChange PascalCharacterHook(const Language&, const TextLine& line, int, char ch) {
    constexpr std::string_view kDelimiters = "{}(*)";
    // Typing a quote or any of { } ( * ) makes the spans stale, as does any such character outside
    // single quotes anywhere on the line.
    if (ch == '\'' || kDelimiters.find(ch) != std::string_view::npos)
        return CommentChange::Stale;
    if (holdsOutsideQuotes(line.view(), 0,
                           [&](char c) { return kDelimiters.find(c) != std::string_view::npos; }))
        return CommentChange::Stale;
    return CommentChange::None;
}

CommentChange EiffelCharacterHook(const Language&, const TextLine& line, int column, char ch) {
    const std::string_view text = line.view();
    const auto at = static_cast<std::size_t>(column);
    const bool dashBefore = at > 0 && at <= text.size() && text[at - 1] == '-';
    const bool dashAfter = at < text.size() && text[at] == '-';
    // A dash typed, a dash on either side of the column, or any -- already on the line can make or
    // break a comment opener.
    if (ch == '-' || dashBefore || dashAfter || text.find("--") != std::string_view::npos)
        return CommentChange::Stale;
    return CommentChange::None;
}

} // namespace scrib
