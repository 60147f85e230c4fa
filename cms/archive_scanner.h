// The tokens of an archive: numbers, identifiers, "@" strings, ":" and ";".
// The scanner works on the text with its line ends already made LF.
#pragma once

#include <string_view>

namespace scrib::cms {

enum class TokenKind { Number, Identifier, String, Colon, Semicolon, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // For a string, its body between the delimiters, "@" still doubled.
    std::string_view text;
    // An identifier-like word that does not begin with a letter.
    bool badStart = false;
};

// Whether `name` reads back as one identifier (a user, a symbolic name): a
// letter, then letters, digits and the other identifier characters.
bool IsArchiveIdentifier(std::string_view name);

class ArchiveScanner {
public:
    explicit ArchiveScanner(std::string_view text, std::size_t offset = 0)
        : text_(text), position_(offset) {}

    // The next token without consuming it; errors of the lexical rules throw CmsError.
    const Token& peek();
    Token next();

    std::size_t position() const { return position_; }

private:
    Token scan();
    std::string_view scanWord();
    std::string_view scanString();
    bool atCrLf() const {
        return text_[position_] == '\r' && position_ + 1 < text_.size() &&
               text_[position_ + 1] == '\n';
    }

    std::string_view text_;
    std::size_t position_;
    Token lookahead_;
    bool hasLookahead_ = false;
};

} // namespace scrib::cms
