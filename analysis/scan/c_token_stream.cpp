/*
 * Splits a document's lines into C tokens (identifiers, numbers, single punctuation characters and
 * whole preprocessor directives) while passing over blanks, comments and quoted literals. The
 * stream keeps its position and its cross-line state between calls: an open block comment, a
 * continued line comment or string, and the line a directive's comment began on. Tokens are
 * therefore pulled in order through next and peek. Two slots alternate, so the token next returns
 * stays valid across one following peek; token text views either the line's text or a slot's
 * joined buffer.
 */
#include "analysis/scan/c_token_stream.h"

#include "editor/text/document.h"

namespace scrib {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

} // namespace

bool IsCIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsCIdentifierChar(char c) {
    return IsCIdentifierStart(c) || isDigit(c);
}

// A null `from` starts at the first line; a column above 0 marks the line as already begun, so its
// start is not checked for a directive or a continuation.
CTokenStream::CTokenStream(const Document& document, TextLine* from, int number, int column)
    : document_(document), line_(from ? from : document.firstLine()), number_(number),
      column_(static_cast<std::size_t>(column)), lineStarted_(column > 0) {}

// With a peeked token waiting, next only swaps to that slot; otherwise it scans into the spare
// slot and then swaps.
const CToken& CTokenStream::next() {
    if (!peeked_)
        scan(slots_[1 - current_]);
    peeked_ = false;
    current_ = 1 - current_;
    return slots_[current_].token;
}

// Repeated peeks scan once and return the same token until next consumes it.
const CToken& CTokenStream::peek() {
    if (!peeked_) {
        scan(slots_[1 - current_]);
        peeked_ = true;
    }
    return slots_[1 - current_].token;
}

bool CTokenStream::atEnd() const {
    return line_ == document_.sentinel;
}

void CTokenStream::scan(Slot& slot) {
    CToken& token = slot.token;
    for (;;) {
        // At the sentinel every further call yields an End token again, so callers may keep
        // pulling.
        if (atEnd()) {
            token = {TokenKind::End, {}, line_, number_, 0};
            return;
        }
        // `fresh` is taken before startLine, so a line that begins inside a comment or a
        // continuation never opens a directive even if '#' follows.
        if (!lineStarted_) {
            lineStarted_ = true;
            const bool fresh = !inComment_ && continuation_ == Continuation::None;
            startLine();
            if (fresh) {
                const std::string_view text = line_->view();
                std::size_t first = column_;
                while (first < text.size() && isBlank(text[first]))
                    ++first;
                if (first < text.size() && text[first] == '#') {
                    column_ = first;
                    scanDirective(slot);
                    return;
                }
            }
        }
        const std::string_view text = line_->view();
        // A finished line moves the scan to the next one; blank lines and lines wholly inside
        // comments are passed over here without yielding a token.
        if (column_ >= text.size()) {
            line_ = line_->next;
            ++number_;
            column_ = 0;
            lineStarted_ = false;
            continue;
        }
        if (inComment_) {
            skipComment();
            continue;
        }
        const char c = text[column_];
        const char after = column_ + 1 < text.size() ? text[column_ + 1] : '\0';
        const std::size_t start = column_;
        if (isBlank(c)) {
            ++column_;
        } else if (c == '/' && after == '*') {
            inComment_ = true;
            column_ += 2;
        } else if (c == '/' && after == '/') {
            // A line comment ending in a backslash continues onto the next line, which startLine
            // then skips entirely.
            if (text.ends_with('\\'))
                continuation_ = Continuation::LineComment;
            column_ = text.size();
        } else if (c == '"' || c == '\'') {
            ++column_;
            skipQuoted(c);
        } else if (isDigit(c) || (c == '.' && isDigit(after))) {
            ++column_;
            while (column_ < text.size()) {
                const char d = text[column_];
                const bool sign = (d == '+' || d == '-') &&
                                  (text[column_ - 1] == 'e' || text[column_ - 1] == 'E' ||
                                   text[column_ - 1] == 'p' || text[column_ - 1] == 'P');
                if (!IsCIdentifierChar(d) && d != '.' && !sign)
                    break;
                ++column_;
            }
            token = {TokenKind::Number, text.substr(start, column_ - start), line_, number_,
                     static_cast<int>(start)};
            return;
        } else if (IsCIdentifierStart(c)) {
            while (column_ < text.size() && IsCIdentifierChar(text[column_]))
                ++column_;
            token = {TokenKind::Identifier, text.substr(start, column_ - start), line_, number_,
                     static_cast<int>(start)};
            return;
        } else {
            // Only "->" is joined into a two-character token; every other punctuation character,
            // including each half of "==" or "++", comes out alone.
            column_ += c == '-' && after == '>' ? 2 : 1;
            token = {TokenKind::Punctuation, text.substr(start, column_ - start), line_, number_,
                     static_cast<int>(start)};
            return;
        }
    }
}

void CTokenStream::startLine() {
    const std::string_view text = line_->view();
    switch (continuation_) {
    case Continuation::None:
        break;
    case Continuation::LineComment:
        // The whole line belongs to the continued comment, which carries on only if this line also
        // ends in a backslash.
        continuation_ = text.ends_with('\\') ? Continuation::LineComment : Continuation::None;
        column_ = text.size();
        break;
    case Continuation::String:
        // A string continued by a trailing backslash resumes here, running to its closing quote or
        // to a further continuation.
        continuation_ = Continuation::None;
        skipQuoted('"');
        break;
    }
}

void CTokenStream::skipComment() {
    const std::string_view text = line_->view();
    const std::size_t close = text.find("*/", column_);
    if (close == std::string_view::npos) {
        column_ = text.size();
        return;
    }
    inComment_ = false;
    column_ = close + 2;
    if (directiveLine_ == line_)
        column_ = text.size();
    directiveLine_ = nullptr;
}

void CTokenStream::skipQuoted(char quote) {
    const std::string_view text = line_->view();
    while (column_ < text.size()) {
        const char c = text[column_];
        if (c == quote) {
            ++column_;
            return;
        }
        // A backslash skips the next character, so an escaped quote does not close; a backslash as
        // the last character continues only a double-quoted string onto the next line.
        if (c == '\\') {
            if (column_ + 1 == text.size()) {
                if (quote == '"')
                    continuation_ = Continuation::String;
                column_ = text.size();
                return;
            }
            column_ += 2;
            continue;
        }
        ++column_;
    }
}

// Yields one Directive token running from '#' over every backslash-continued line up to the first
// comment; a single line's text views the line, joined lines view slot.joined.
void CTokenStream::scanDirective(Slot& slot) {
    CToken& token = slot.token;
    token = {TokenKind::Directive, {}, line_, number_, static_cast<int>(column_)};
    slot.joined.clear();
    bool joined = false;
    for (;;) {
        const std::string_view text = line_->view();
        const std::size_t start = column_;
        // The directive's text ends at a comment; quotes are followed so that
        // "/*" inside an include name or a string does not count.
        char quote = '\0';
        std::size_t end = start;
        bool comment = false;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (quote) {
                if (c == '\\')
                    ++end;
                else if (c == quote)
                    quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '/' && end + 1 < text.size() &&
                       (text[end + 1] == '*' || text[end + 1] == '/')) {
                comment = true;
                break;
            }
        }
        // A line cut by a comment ends the directive even if it ends in a backslash.
        const bool continues = !comment && text.ends_with('\\');
        // The trailing backslash is left out of the piece: `#define A \` contributes "#define A ".
        const std::string_view piece = text.substr(start, (continues ? end - 1 : end) - start);
        if (comment) {
            // A block comment is handed to the main loop through inComment_, and directiveLine_
            // records the line so skipComment drops what follows the comment on it.
            if (text[end + 1] == '*') {
                inComment_ = true;
                directiveLine_ = line_;
                column_ = end + 2;
            } else {
                if (text.ends_with('\\'))
                    continuation_ = Continuation::LineComment;
                column_ = text.size();
            }
        } else {
            column_ = text.size();
        }
        if (!continues && !joined) {
            token.text = piece;
            return;
        }
        slot.joined += piece;
        joined = true;
        // Joining stops at the last line before the sentinel even when that line still ends in a
        // backslash.
        if (!continues || line_->next == document_.sentinel) {
            token.text = slot.joined;
            return;
        }
        line_ = line_->next;
        ++number_;
        column_ = 0;
    }
}

} // namespace scrib
