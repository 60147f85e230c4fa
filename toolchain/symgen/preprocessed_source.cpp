/*
 * Splits the preprocessor's output into lines and turns it into a PreprocessedSource: a line whose
 * first non-blank character is '#' is read as a directive, any other line is cut into tokens. One
 * Reader carries the current file index and line number from line to line. A line marker sets
 * both, and every other line moves the line number on by one, so each token and macro is stamped
 * with the place the preprocessor gives for it. File names are kept in first-seen order, and token
 * and macro texts are views into the input text.
 */
#include "toolchain/symgen/preprocessed_source.h"

#include <charconv>

namespace toolchain::symgen {

namespace {

bool identifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool identifierChar(char c) {
    return identifierStart(c) || (c >= '0' && c <= '9');
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    PreprocessedSource run();

private:
    void directive(std::string_view line);
    int fileIndex(std::string_view name);
    void tokens(std::string_view line);

    std::string_view text_;
    PreprocessedSource source_;
    int file_ = -1;
    int line_ = 1;
};

// A linear search means a header entered several times keeps one index. Indexes are positions in
// files and are never removed.
int Reader::fileIndex(std::string_view name) {
    for (std::size_t i = 0; i < source_.files.size(); ++i)
        if (source_.files[i] == name)
            return static_cast<int>(i);
    source_.files.emplace_back(name);
    return static_cast<int>(source_.files.size()) - 1;
}

// "# 12 "name" flags", "#line 12 "name"", "#define NAME ...", "#pragma ...".
void Reader::directive(std::string_view line) {
    // Only called for lines holding a '#', so i starts just past it.
    std::size_t i = line.find('#') + 1;
    while (i < line.size() && blank(line[i]))
        ++i;
    if (line.substr(i, 4) == "line")
        i += 4;
    while (i < line.size() && blank(line[i]))
        ++i;
    // A marker gives the number of the next text line, so line_ is set and not advanced. For
    // example, "# 12 "a.h" 2" sets file_ to a.h's index and line_ to 12, and the next ordinary
    // line is stamped 12. A marker without a quoted name keeps the current file.
    if (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        int number = 0;
        const auto [end, error] = std::from_chars(line.data() + i, line.data() + line.size(), number);
        i = static_cast<std::size_t>(end - line.data());
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close != std::string_view::npos)
                file_ = fileIndex(line.substr(i + 1, close - i - 1));
        }
        line_ = number;
        return;
    }
    // A blank must follow "define", so a word that only begins with it is not taken. The name
    // stops at '(' for function-like macros. Macros seen before any marker (file_ still -1) are
    // dropped.
    if (line.substr(i, 6) == "define" && i + 6 < line.size() && blank(line[i + 6])) {
        i += 6;
        while (i < line.size() && blank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && identifierChar(line[i]))
            ++i;
        if (i > start && file_ >= 0)
            source_.macros.push_back({line.substr(start, i - start), file_, line_});
    }
    ++line_;
}

void Reader::tokens(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        const std::size_t start = i;
        if (blank(c)) {
            ++i;
            continue;
        }
        TokenKind kind = TokenKind::Punctuation;
        if (c == '"' || c == '\'') {
            // A backslash skips the next character, so "a\"b" stays one token. An unclosed literal
            // runs to the end of the line.
            for (++i; i < line.size() && line[i] != c; ++i)
                if (line[i] == '\\')
                    ++i;
            i = std::min(i + 1, line.size());
            kind = TokenKind::Literal;
        } else if (identifierStart(c)) {
            while (i < line.size() && identifierChar(line[i]))
                ++i;
            kind = TokenKind::Identifier;
        } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < line.size() && line[i + 1] >= '0' &&
                                              line[i + 1] <= '9')) {
            // Digits, letters, dots, and a sign right after e, E, p or P form one number, so
            // "1.5e+3" and "0x1p-2" are single tokens while "1-2" splits at '-'.
            for (++i; i < line.size() && (identifierChar(line[i]) || line[i] == '.' ||
                                          ((line[i] == '+' || line[i] == '-') &&
                                           (line[i - 1] == 'e' || line[i - 1] == 'E' ||
                                            line[i - 1] == 'p' || line[i - 1] == 'P')));
                 ++i) {
            }
            kind = TokenKind::Number;
        } else {
            // Any other character is a one-character punctuation token, so "->" becomes '-' and
            // '>'.
            ++i;
        }
        source_.tokens.push_back({kind, line.substr(start, i - start), file_, line_});
    }
}

PreprocessedSource Reader::run() {
    std::size_t start = 0;
    while (start < text_.size()) {
        std::size_t end = text_.find('\n', start);
        // A last line without a newline is still read.
        if (end == std::string_view::npos)
            end = text_.size();
        const std::string_view line = text_.substr(start, end - start);
        std::size_t first = 0;
        while (first < line.size() && blank(line[first]))
            ++first;
        if (first < line.size() && line[first] == '#') {
            directive(line);
        } else {
            tokens(line);
            ++line_;
        }
        start = end + 1;
    }
    return std::move(source_);
}

} // namespace

PreprocessedSource ReadPreprocessed(std::string_view text) {
    return Reader(text).run();
}

} // namespace toolchain::symgen
