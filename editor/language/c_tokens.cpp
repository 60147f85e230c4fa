/*
 * Steps through a document's text one significant character at a time, carrying comment and
 * continuation state from line to line. beginLine decides at each new line whether the whole line
 * is skipped, and next() skips blanks, comments and quoted text within it. identifier() reads a
 * name in place, so the next next() continues after it.
 */
#include "editor/language/c_tokens.h"

#include "editor/text/document.h"

#include <cctype>

namespace scrib {

bool IsIdentifierStart(char c) {
    // The cast keeps bytes above 127 from reaching isalpha as negative values.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// With a starting column the column is moved back one, so the first next() increments it back onto
// the requested character and skips beginLine's directive check.
CTokenWalker::CTokenWalker(const Document& document, TextLine* from, int number, int column)
    : document_(document), line_(from ? from : document.firstLine()), number_(number),
      column_(static_cast<std::size_t>(column)), started_(column > 0) {
    // The first next() looks at the starting column itself.
    if (started_)
        --column_;
}

void CTokenWalker::beginLine() {
    column_ = 0;
    // The sentinel has no text; next() sees it and returns false.
    if (line_ == document_.sentinel)
        return;
    const std::string_view text = line_->view();
    // A line that continues a skipped directive or // comment is skipped as well, and a further
    // trailing backslash extends the chain.
    if (skipContinuation_) {
        skipContinuation_ = text.ends_with('\\');
        column_ = text.size();
        return;
    }
    // Inside a block comment a '#' does not start a directive.
    if (inComment_)
        return;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Leading blanks are allowed before '#', so "  #define X" is skipped as a whole.
    if (i < text.size() && text[i] == '#') {
        skipContinuation_ = text.ends_with('\\');
        column_ = text.size();
    }
}

bool CTokenWalker::next() {
    if (!started_) {
        started_ = true;
        beginLine();
    } else {
        // Steps past the character returned last time, or past an identifier's last character.
        ++column_;
    }
    for (;;) {
        if (line_ == document_.sentinel)
            return false;
        const std::string_view text = line_->view();
        if (column_ >= text.size()) {
            line_ = line_->next;
            ++number_;
            beginLine();
            continue;
        }
        const char c = text[column_];
        // At the line end next is '\0', so a '/' there cannot open a comment.
        const char next = column_ + 1 < text.size() ? text[column_ + 1] : '\0';
        if (inComment_) {
            if (c == '*' && next == '/') {
                inComment_ = false;
                ++column_;
            }
            ++column_;
        } else if (c == '/' && next == '*') {
            inComment_ = true;
            column_ += 2;
        } else if (c == '/' && next == '/') {
            // A // comment ending in a backslash continues onto the next line, which beginLine
            // then skips.
            skipContinuation_ = text.ends_with('\\');
            column_ = text.size();
        } else if (c == '"' || c == '\'') {
            // A backslash skips the character after it, and an unclosed quote ends at the line
            // end; the final increment steps past the closing quote.
            for (++column_; column_ < text.size() && text[column_] != c; ++column_)
                if (text[column_] == '\\')
                    ++column_;
            ++column_;
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++column_;
        } else {
            return true;
        }
    }
}

std::string_view CTokenWalker::identifier() {
    const std::string_view text = line_->view();
    const std::size_t start = column_;
    // For "foo(" at column 4, column_ ends at 6 and "foo" is returned, so next() resumes at '('.
    while (column_ + 1 < text.size() && IsIdentifierChar(text[column_ + 1]))
        ++column_;
    return text.substr(start, column_ - start + 1);
}

} // namespace scrib
