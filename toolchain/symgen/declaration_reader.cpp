/*
 * Walks the tokens of a preprocessed C source and reports declarations as Symbols tagged by one
 * letter: F for function definitions, P for prototypes, V and X for variables, T for typedefs, S
 * for structure and union tags, t for enum tags, E for enumeration constants and M for macros.
 * run() calls declaration() repeatedly; declaration() reads specifiers and then one declarator
 * after another, skipping initialisers and bodies by bracket matching. Typedef names are
 * remembered so that later declarations using them as a type parse correctly.
 */
#include "toolchain/symgen/declaration_reader.h"

#include <array>
#include <unordered_set>

namespace toolchain::symgen {

namespace {

// Words that may appear before or between declarators without being the declared name. kBaseTypes
// and the short, long, signed and unsigned checks decide which of them also count as a type.
constexpr std::array<std::string_view, 40> kSpecifiers = {
    "typedef",  "extern",     "static",    "auto",        "register",      "const",
    "volatile", "restrict",   "inline",    "__inline",    "__inline__",    "__restrict",
    "__restrict__", "_Noreturn", "__extension__", "signed", "unsigned",  "__signed__",
    "short",    "long",       "int",       "char",        "float",         "double",
    "void",     "_Bool",      "__int64",   "__int128",    "_Complex",      "__complex__",
    "__const",  "__volatile__", "__volatile", "_Thread_local", "__thread", "__cdecl",
    "__stdcall", "__fastcall", "_Atomic",  "__unaligned"};
constexpr std::array<std::string_view, 7> kBaseTypes = {"int", "char", "float", "double",
                                                        "void", "_Bool", "__int64"};
// Each may take a parenthesised argument, which skipAttributes skips whole.
constexpr std::array<std::string_view, 7> kAttributes = {
    "__attribute__", "__attribute", "__declspec", "__asm__", "asm", "__asm", "_Static_assert"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
    for (std::string_view w : words)
        if (w == word)
            return true;
    return false;
}

// file stays -1 when no name was read, and emit ignores such declarators.
struct Declarator {
    std::string_view name;
    int file = -1;
    int line = 0;
    bool function = false;
};

class DeclarationReader {
public:
    DeclarationReader(const PreprocessedSource& source,
                      const std::function<void(const Symbol&)>& found)
        : tokens_(source.tokens), found_(found) {}

    void run();

private:
    bool atEnd() const { return i_ >= tokens_.size(); }
    const Token& token() const { return tokens_[i_]; }
    bool is(char c) const { return !atEnd() && token().is(c); }
    // Skips a bracketed group that starts at the current token.
    void skipGroup();
    void skipAttributes();
    void declaration();
    // Returns whether a base type was read; sets the storage flags.
    bool specifiers(bool& isTypedef, bool& isExtern);
    void aggregate();
    void enumBody();
    void memberDeclarations();
    bool declarator(Declarator& result, bool& pointer);
    void emit(char kind, std::string_view name, int file, int line, int lastLine = 0) {
        if (file >= 0 && !name.empty())
            found_({kind, name, file, line, lastLine});
    }

    const std::vector<Token>& tokens_;
    const std::function<void(const Symbol&)>& found_;
    std::size_t i_ = 0;
    // Names declared by typedef so far. specifiers() treats such a word as a type when no type has
    // been read yet.
    std::unordered_set<std::string_view> typedefNames_;
};

// Counts open and close brackets of all three kinds together, so "(a[1])" ends after its ')'.
// Called on a token that is not a bracket, it skips just that token; at end of input it stops with
// the group unclosed.
void DeclarationReader::skipGroup() {
    int depth = 0;
    do {
        if (token().is('(') || token().is('[') || token().is('{'))
            ++depth;
        else if (token().is(')') || token().is(']') || token().is('}'))
            --depth;
        ++i_;
    } while (!atEnd() && depth > 0);
}

void DeclarationReader::skipAttributes() {
    // __attribute__((x)) and __declspec(y) are taken together with their argument; a word without
    // a following '(' is skipped alone.
    while (!atEnd() && token().kind == TokenKind::Identifier && among(kAttributes, token().text)) {
        ++i_;
        if (is('('))
            skipGroup();
    }
}

void DeclarationReader::enumBody() {
    // The constants: a name at the start or after a ',' at depth 0.
    ++i_; // '{'
    bool expectName = true;
    int depth = 0;
    while (!atEnd()) {
        const Token& t = token();
        // Only a '}' at depth 0 ends the body; braces inside an initialiser are counted in depth.
        if (depth == 0 && t.is('}')) {
            ++i_;
            return;
        }
        if (t.is('(') || t.is('[') || t.is('{'))
            ++depth;
        else if (t.is(')') || t.is(']') || t.is('}'))
            --depth;
        else if (depth == 0 && t.is(','))
            expectName = true;
        else if (depth == 0 && expectName && t.kind == TokenKind::Identifier) {
            emit('E', t.text, t.file, t.line);
            expectName = false;
        }
        ++i_;
    }
}

void DeclarationReader::memberDeclarations() {
    // Inside a structure: only nested tags and enumeration constants matter.
    ++i_; // '{'
    // Members themselves are not reported. Nested tag bodies go through aggregate(), and other
    // groups are skipped whole.
    while (!atEnd() && !is('}')) {
        if (token().isWord("struct") || token().isWord("union") || token().isWord("enum"))
            aggregate();
        else if (is('(') || is('['))
            skipGroup();
        else if (is('{'))
            skipGroup();
        else
            ++i_;
    }
    // Steps past the closing '}', so the token before i_ is the one aggregate() reads as the
    // close.
    if (!atEnd())
        ++i_;
}

// "struct tag { ... }", "enum tag { ... }", or a reference "struct tag".
void DeclarationReader::aggregate() {
    const Token& keyword = token();
    const bool isEnum = keyword.isWord("enum");
    ++i_;
    skipAttributes();
    std::string_view tag;
    if (!atEnd() && token().kind == TokenKind::Identifier) {
        tag = token().text;
        ++i_;
    }
    skipAttributes();
    // A reference without a body, as in "struct tag *p", reports nothing.
    if (!is('{'))
        return;
    if (isEnum)
        enumBody();
    else
        memberDeclarations();
    // The reported span ends at the closing brace when it is in the same file; otherwise lastLine
    // falls back to the keyword's line.
    const Token& close = tokens_[i_ - 1];
    if (!tag.empty())
        emit(isEnum ? 't' : 'S', tag, keyword.file, keyword.line,
             close.file == keyword.file ? close.line : keyword.line);
}

bool DeclarationReader::specifiers(bool& isTypedef, bool& isExtern) {
    bool base = false;
    // Reads words until one is neither a specifier, an attribute, a tag keyword nor a usable
    // typedef name; that word is left for declarator().
    while (!atEnd() && token().kind == TokenKind::Identifier) {
        const std::string_view word = token().text;
        if (among(kAttributes, word)) {
            skipAttributes();
        } else if (word == "struct" || word == "union" || word == "enum") {
            aggregate();
            base = true;
        } else if (word == "__typeof__" || word == "typeof" || word == "__typeof") {
            ++i_;
            if (is('('))
                skipGroup();
            base = true;
        } else if (among(kSpecifiers, word)) {
            isTypedef = isTypedef || word == "typedef";
            isExtern = isExtern || word == "extern";
            base = base || among(kBaseTypes, word) || word == "short" || word == "long" ||
                   word == "signed" || word == "unsigned";
            ++i_;
        } else if (!base && typedefNames_.contains(word)) {
            base = true;
            ++i_;
        } else {
            break;
        }
    }
    return base;
}

// Reads stars and qualifiers, then a name or a parenthesised inner declarator, then array and
// parameter suffixes, and returns false when no name is found. function is set only when the first
// suffix follows a plain name. Thus "int (*fp)(int)" is a pointer, not a function, while "int
// (f)(int)" is a function.
bool DeclarationReader::declarator(Declarator& result, bool& pointer) {
    while (!atEnd()) {
        if (is('*')) {
            pointer = true;
            ++i_;
        } else if (token().kind == TokenKind::Identifier &&
                   (among(kSpecifiers, token().text) || among(kAttributes, token().text))) {
            if (among(kAttributes, token().text))
                skipAttributes();
            else
                ++i_;
        } else {
            break;
        }
    }
    if (atEnd())
        return false;
    bool innerPointer = false;
    if (is('(')) {
        // "(*name)" or "(name)": the name is inside.
        ++i_;
        if (!declarator(result, innerPointer))
            return false;
        // Any tokens left before the closing ')' are skipped, with brackets matched.
        while (!atEnd() && !is(')'))
            is('(') || is('[') ? skipGroup() : void(++i_);
        if (atEnd())
            return false;
        ++i_;
    } else if (token().kind == TokenKind::Identifier) {
        result.name = token().text;
        result.file = token().file;
        result.line = token().line;
        ++i_;
    } else {
        return false;
    }
    bool first = true;
    while (!atEnd()) {
        if (is('[')) {
            skipGroup();
        } else if (is('(')) {
            if (first && !innerPointer)
                result.function = true;
            skipGroup();
        } else if (token().kind == TokenKind::Identifier && among(kAttributes, token().text)) {
            skipAttributes();
        } else {
            break;
        }
        first = false;
    }
    pointer = pointer || innerPointer;
    return true;
}

void DeclarationReader::declaration() {
    const Token& start = token();
    bool isTypedef = false;
    bool isExtern = false;
    specifiers(isTypedef, isExtern);
    for (;;) {
        if (atEnd())
            return;
        if (is(';')) {
            ++i_;
            return;
        }
        Declarator d;
        bool pointer = false;
        const std::size_t before = i_;
        // On a shape the reader cannot parse, it moves to the next ';' or past the next body. It
        // always advances at least one token, so run() makes progress.
        if (!declarator(d, pointer)) {
            // Something this reader does not know: go on after the next ';' or body.
            if (i_ == before)
                ++i_;
            while (!atEnd() && !is(';') && !is('{'))
                ++i_;
            if (is('{'))
                skipGroup();
            else if (!atEnd())
                ++i_;
            return;
        }
        // A function declarator followed by anything but ';', ',' or '=' starts a body. In "int
        // f(a) int a; { ... }", the old-style parameter declarations before '{' are passed over.
        if (d.function && !isTypedef && !is(';') && !is(',') && !is('=')) {
            // A definition: the body, after old-style parameter declarations.
            while (!atEnd() && !is('{'))
                ++i_;
            emit('F', d.name, d.file, d.line);
            if (!atEnd())
                skipGroup();
            return;
        }
        // Initialiser tokens are skipped with brackets matched, so commas inside "{1, 2}" or "f(a,
        // b)" do not end the declarator.
        if (is('=')) {
            ++i_;
            while (!atEnd() && !is(',') && !is(';'))
                is('(') || is('[') || is('{') ? skipGroup() : void(++i_);
        }
        // The typedef's symbol starts at the declaration's first token when that token is in the
        // same file, so "typedef struct {...} T;" is reported from the typedef keyword.
        if (isTypedef) {
            typedefNames_.insert(d.name);
            int last = d.line;
            for (std::size_t j = i_; j < tokens_.size() && j < i_ + 1; ++j)
                last = tokens_[j].file == start.file ? tokens_[j].line : last;
            emit('T', d.name, d.file, start.file == d.file ? start.line : d.line, last);
        } else if (d.function) {
            emit('P', d.name, d.file, d.line);
        } else {
            emit(isExtern ? 'X' : 'V', d.name, d.file, d.line);
        }
        // After ',' the loop reads the next declarator with the same specifiers, as in "int a,
        // *b;".
        if (is(','))
            ++i_;
    }
}

void DeclarationReader::run() {
    while (!atEnd()) {
        if (is(';')) {
            ++i_;
            continue;
        }
        const std::size_t before = i_;
        declaration();
        // A declaration that consumed nothing would loop forever, so one token is skipped instead.
        if (i_ == before)
            ++i_;
    }
}

} // namespace

// Declarations are reported in token order first, then every macro of the source as an 'M' symbol
// with no last line.
void ReadDeclarations(const PreprocessedSource& source,
                      const std::function<void(const Symbol&)>& found) {
    DeclarationReader(source, found).run();
    for (const Macro& macro : source.macros)
        found({'M', macro.name, macro.file, macro.line, 0});
}

} // namespace toolchain::symgen
