// The output of the cross compiler's preprocessor (-E -dD) as tokens that know
// their file and line: line markers ("# 12 "file.h" 2") set the place, the
// "#define" lines that -dD keeps become macros, strings and character
// constants are single tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolchain::symgen {

enum class TokenKind { Identifier, Number, Punctuation, Literal };

struct Token {
    TokenKind kind;
    std::string_view text; // into the preprocessed text
    int file;              // index into PreprocessedSource::files
    int line;

    bool is(char c) const { return kind == TokenKind::Punctuation && text.size() == 1 && text[0] == c; }
    bool isWord(std::string_view word) const { return kind == TokenKind::Identifier && text == word; }
};

struct Macro {
    std::string_view name;
    int file;
    int line;
};

struct PreprocessedSource {
    // File names as the markers give them; "<built-in>" and "<command-line>" included.
    std::vector<std::string> files;
    std::vector<Token> tokens;
    std::vector<Macro> macros;
};

// Reads `text`, which must outlive the result.
PreprocessedSource ReadPreprocessed(std::string_view text);

} // namespace toolchain::symgen
