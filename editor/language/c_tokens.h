// Walks a document's text by the C token rules: blanks, comments, strings,
// character constants and preprocessor lines (with their continuation lines) are
// skipped, leaving the characters that matter for braces, parentheses and names.
#pragma once

#include "editor/text/text_line.h"

#include <string_view>

namespace scrib {

class Document;

class CTokenWalker {
public:
    // Starts at column 0 of `from` (the first line when null), numbered `number`;
    // or at `column` of it, outside any comment, string or directive.
    explicit CTokenWalker(const Document& document, TextLine* from = nullptr, int number = 1,
                          int column = 0);

    // Moves to the next significant character; false at the end of the text.
    bool next();
    char character() const { return line_->text()[column_]; }
    TextLine* line() const { return line_; }
    int column() const { return static_cast<int>(column_); }
    int lineNumber() const { return number_; }
    // The identifier that starts at the current character; the walker moves onto
    // its last character.
    std::string_view identifier();

private:
    void beginLine();

    const Document& document_;
    TextLine* line_;
    int number_;
    std::size_t column_ = 0;
    bool started_ = false;
    bool inComment_ = false;
    bool skipContinuation_ = false; // the skipped line ended with a backslash
};

bool IsIdentifierStart(char c);
bool IsIdentifierChar(char c);

} // namespace scrib
