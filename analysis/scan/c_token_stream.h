// The tokens of a C document as the analysis scanners see them: identifiers,
// numbers, punctuation ("->" is one token) and preprocessor lines, with comments,
// strings and character constants skipped. The rules:
// - "//" runs to the line end (and on over lines that end with a backslash);
//   "/*" runs to the next "*/", across lines;
// - a string runs to the next unescaped double quote; a backslash at the end of
//   a line continues it on the next line, otherwise the line end closes it;
// - a character constant runs to the next unescaped single quote on its line;
// - a line whose first non-blank character is '#' is one Directive token with
//   its continuation lines; a "/*" in it ends the directive and the comment is
//   skipped as a comment (the rest of a line where that comment closes belongs
//   to the directive and is skipped too);
// - a number is a digit (or '.' and a digit) with the letters, digits, '.' and
//   exponent signs that follow.
// Cost: one pass over the characters; a directive that spans lines is copied.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace scrib {

class Document;
struct TextLine;

enum class TokenKind { End, Identifier, Number, Punctuation, Directive };

struct CToken {
    TokenKind kind = TokenKind::End;
    // Identifier, number or punctuation as written; a directive's logical line
    // from its '#' (continuation backslashes removed, lines joined).
    std::string_view text;
    TextLine* line = nullptr; // where the token starts
    int lineNumber = 0;
    int column = 0;

    bool is(char c) const {
        return kind == TokenKind::Punctuation && text.size() == 1 && text[0] == c;
    }
    bool isArrow() const { return kind == TokenKind::Punctuation && text == "->"; }
    bool isIdentifier() const { return kind == TokenKind::Identifier; }
    bool isIdentifier(std::string_view word) const {
        return kind == TokenKind::Identifier && text == word;
    }
};

class CTokenStream {
public:
    // Starts at `column` of `from` (the first line when null), which has number
    // `number`, outside any comment, string or directive.
    explicit CTokenStream(const Document& document, TextLine* from = nullptr, int number = 1,
                          int column = 0);
    CTokenStream(const CTokenStream&) = delete;
    CTokenStream& operator=(const CTokenStream&) = delete;

    // Moves to the next token and returns it; an End token at the end of the text.
    const CToken& next();
    // The token that next() will return, without moving.
    const CToken& peek();
    // The token next() returned last.
    const CToken& current() const { return slots_[current_].token; }

private:
    struct Slot {
        CToken token;
        std::string joined; // a directive's text when it spans lines
    };

    // What the previous line left open at its end.
    enum class Continuation { None, LineComment, String };

    void scan(Slot& slot);
    void startLine();
    void skipComment();
    void skipQuoted(char quote);
    void scanDirective(Slot& slot);
    bool atEnd() const;

    const Document& document_;
    TextLine* line_;
    int number_;
    std::size_t column_;
    bool inComment_ = false;
    bool lineStarted_;
    Continuation continuation_ = Continuation::None;
    // A comment opened in a directive on this line: where it closes on the same
    // line, the rest of the line still belongs to the directive.
    const TextLine* directiveLine_ = nullptr;
    std::array<Slot, 2> slots_;
    int current_ = 0;
    bool peeked_ = false;
};

// Letters, digits and '_' (ASCII only: bytes above 0x7F are no identifier characters).
bool IsCIdentifierStart(char c);
bool IsCIdentifierChar(char c);

} // namespace scrib
