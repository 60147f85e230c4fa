/*
 * Extracts C declarations, each with its name, type words, line and extern flag: the parameters of
 * a function, the locals of its body, the members of a structure, and declarations in free text.
 * Tokens are copied into Word values so that they outlive the token stream. StatementSplitter
 * groups them into statements at ';' outside brackets. DeclarationParser then splits each
 * statement into a shared type prefix and declarators separated by commas. Keyword tests go
 * through KeywordCheck together with the fixed word lists here.
 */
#include "analysis/c/declarations.h"

#include "analysis/c/scan_support.h"
#include "analysis/scan/scan_document.h"
#include "editor/language/function_entry.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <algorithm>
#include <array>

namespace scrib {

namespace {

// A token kept beyond the stream's window.
struct Word {
    TokenKind kind;
    std::string text;
    int line;
    int column;

    // True only for a punctuation word of exactly one character equal to c.
    bool is(char c) const { return kind == TokenKind::Punctuation && text.size() == 1 && text[0] == c; }
    bool identifier() const { return kind == TokenKind::Identifier; }
};

Word keep(const CToken& token) {
    return {token.kind, std::string(token.text), token.lineNumber, token.column};
}

constexpr std::array kQualifiers = {"const", "volatile", "static", "extern", "register",
                                    "auto", "inline", "restrict", "__inline", "__restrict"};
constexpr std::array kBaseTypes = {"int", "char", "short", "long", "float", "double",
                                   "void", "unsigned", "signed", "_Bool"};
constexpr std::array kTagKeywords = {"struct", "union", "enum"};
// Words that begin a statement that is no declaration. typedef is among them, so a typedef inside
// a body is not collected.
constexpr std::array kStatements = {"return", "if", "else", "for", "while", "do",
                                    "switch", "case", "default", "break", "continue", "goto",
                                    "sizeof", "typedef"};

template <std::size_t N> bool among(const std::array<const char*, N>& words, std::string_view word) {
    return std::ranges::any_of(words, [word](const char* w) { return word == w; });
}

// Qualifiers, base types and tags all count as type words.
bool isTypeWord(std::string_view word) {
    return among(kQualifiers, word) || among(kBaseTypes, word) || among(kTagKeywords, word);
}

// Turns the words of one declaration ("static char *a, b[2] = {...}") into
// Declarations. `single` lets one lone name declare an int (old-style lists).
class DeclarationParser {
public:
    // The parser appends to `out`, which it holds by reference and which must outlive it.
    DeclarationParser(const KeywordCheck& isKeyword, std::vector<Declaration>& out)
        : isKeyword_(isKeyword), out_(out) {}

    void parse(const std::vector<Word>& words, bool single);

private:
    std::size_t typePrefix(const std::vector<Word>& words, std::vector<std::string>& type) const;
    void declarator(const std::vector<Word>& words, std::size_t from, std::size_t to,
                    const std::vector<std::string>& type);

    const KeywordCheck& isKeyword_;
    std::vector<Declaration>& out_;
};

// Where the matching close of the bracket at `open` is (or the end).
std::size_t closing(const std::vector<Word>& words, std::size_t open) {
    // Counts all three bracket kinds alike; with no match the result is words.size(). For `( a [ 1
    // ] )` starting at 0, depth goes 1, 1, 2, 2, 1, 0, and the result is 5.
    int depth = 0;
    for (std::size_t i = open; i < words.size(); ++i) {
        if (words[i].is('(') || words[i].is('[') || words[i].is('{'))
            ++depth;
        else if ((words[i].is(')') || words[i].is(']') || words[i].is('}')) && --depth == 0)
            return i;
    }
    return words.size();
}

void DeclarationParser::parse(const std::vector<Word>& words, bool single) {
    if (words.empty())
        return;
    // An old-style list item `a` with no declaration of its own becomes an int named a, with the
    // words {"int", "a"}.
    if (single && words.size() == 1) {
        if (words[0].identifier() && !isKeyword_(words[0].text))
            out_.push_back({words[0].text, {"int", words[0].text}, words[0].line, false});
        return;
    }
    std::vector<std::string> type;
    // The type prefix is shared by every declarator. For `static char *a, b[2]`, a gets {static,
    // char, *, a} and b gets {static, char, b, [, ]}.
    std::size_t i = typePrefix(words, type);
    while (i < words.size()) {
        std::size_t end = i;
        // A declarator runs to the next ',' outside brackets. closing jumps over a bracketed run,
        // so the commas in `= {1, 2}` do not split it.
        while (end < words.size() && !words[end].is(',')) {
            if (words[end].is('(') || words[end].is('[') || words[end].is('{'))
                end = closing(words, end);
            if (end < words.size())
                ++end;
        }
        declarator(words, i, std::min(end, words.size()), type);
        // Moves past the comma that ended the declarator.
        i = end + 1;
    }
}

std::size_t DeclarationParser::typePrefix(const std::vector<Word>& words,
                                          std::vector<std::string>& type) const {
    // base becomes true once a base type or typedef name is seen; from then on an unknown
    // identifier ends the prefix as the declarator.
    bool base = false;
    std::size_t i = 0;
    while (i < words.size() && words[i].identifier()) {
        const std::string& word = words[i].text;
        // A tag takes the following name as well, so `struct point p` gives {struct, point}; a
        // `{...}` body after it is skipped.
        if (among(kTagKeywords, word)) {
            type.push_back(word);
            ++i;
            if (i < words.size() && words[i].identifier()) {
                type.push_back(words[i].text);
                ++i;
            }
            if (i < words.size() && words[i].is('{'))
                i = closing(words, i) + 1;
            base = true;
            continue;
        }
        if (isTypeWord(word) || isKeyword_(word)) {
            base = base || among(kBaseTypes, word);
            type.push_back(word);
            ++i;
            continue;
        }
        // A typedef name, unless it is the declarator itself ("register n;").
        const bool last = i + 1 == words.size();
        // In `size_t n;`, size_t becomes the type because a name follows. In `register n;`, n is
        // last, so it is the declarator.
        const bool declaratorFollows =
            !last && (words[i + 1].identifier() || words[i + 1].is('*') || words[i + 1].is('('));
        if (base || !declaratorFollows)
            break;
        type.push_back(word);
        base = true;
        ++i;
    }
    return i;
}

void DeclarationParser::declarator(const std::vector<Word>& words, std::size_t from, std::size_t to,
                                   const std::vector<std::string>& type) {
    Declaration declaration;
    declaration.words = type;
    // extern is read from the shared type words.
    declaration.isExtern = std::ranges::find(type, "extern") != type.end();
    for (std::size_t i = from; i < to; ++i) {
        const Word& word = words[i];
        // An initialiser ends the declarator, and its words are not recorded.
        if (word.is('=')) {
            break;
        } else if (word.is('*')) {
            declaration.words.push_back("*");
        } else if (word.is('(')) {
            // "(*name)" is a pointer to a function; other parentheses after the
            // name hold a function's parameters.
            if (!declaration.name.empty()) {
                // The loop's ++i then steps past the matching ')'.
                i = closing(words, i);
                continue;
            }
            declaration.words.push_back("(");
        } else if (word.is('[')) {
            declaration.words.push_back("[");
            // Array sizes are dropped: `b[2]` records only '[' and ']'.
            i = closing(words, i);
            declaration.words.push_back("]");
        } else if (word.identifier() && declaration.name.empty() && !isKeyword_(word.text) &&
                   !isTypeWord(word.text)) {
            declaration.name = word.text;
            declaration.line = word.line;
            declaration.words.push_back(word.text);
        }
    }
    // A declarator without a name, such as an abstract `*`, adds nothing.
    if (!declaration.name.empty())
        out_.push_back(std::move(declaration));
}

// Collects statements of the body: runs of words up to ';' outside brackets.
// An initialiser's braces and the body of a local structure belong to their
// statement; any other brace ends one (a block, or "if (x) {").
class StatementSplitter {
public:
    template <typename Statement> void feed(const CToken& token, Statement statement);
    // What is left after the last ';'.
    const std::vector<Word>& rest() const { return words_; }

private:
    std::vector<Word> words_;
    // Counts parentheses so that the ';'s in `for (;;)` do not end a statement.
    int parens_ = 0;
    int braces_ = 0; // inside an initialiser or a local structure
};

template <typename Statement>
void StatementSplitter::feed(const CToken& token, Statement statement) {
    // Preprocessor directives are no part of any statement.
    if (token.kind == TokenKind::Directive)
        return;
    // Inside an initialiser or local structure, every token is kept until the braces balance
    // again.
    if (braces_ > 0) {
        words_.push_back(keep(token));
        if (token.is('{'))
            ++braces_;
        else if (token.is('}'))
            --braces_;
        return;
    }
    if (token.is('(')) {
        ++parens_;
    } else if (token.is(')')) {
        // The count never goes below zero.
        parens_ -= parens_ > 0;
    } else if (parens_ == 0 && token.is(';')) {
        statement(words_);
        words_.clear();
        return;
    } else if (parens_ == 0 && token.is('{')) {
        // `int a[] = {1, 2};` keeps its braces because of the '='. `struct {` and `struct s {`
        // keep theirs because a tag is the last or the second-to-last word.
        const bool initialiser = std::ranges::any_of(words_, [](const Word& w) { return w.is('='); });
        const bool structure =
            !words_.empty() && (among(kTagKeywords, words_.back().text) ||
                                (words_.size() >= 2 && among(kTagKeywords, words_[words_.size() - 2].text)));
        if (initialiser || structure) {
            words_.push_back(keep(token));
            braces_ = 1;
        } else {
            // Any other '{' opens a block, and the words before it, such as `if (x)`, are dropped.
            words_.clear();
        }
        return;
    } else if (parens_ == 0 && token.is('}')) {
        // A '}' ends a block; a statement left unfinished inside it is dropped.
        words_.clear();
        return;
    }
    words_.push_back(keep(token));
}

bool declares(const std::vector<Word>& words, const KeywordCheck& isKeyword) {
    // Accepts a statement that starts with a type word, or with two names like `size_t n`, or with
    // a name, stars and a declarator like `FILE *fp;`. `x = 1;` fails because its second word is
    // neither a name nor a '*'.
    if (words.empty() || !words[0].identifier())
        return false;
    const std::string& first = words[0].text;
    if (among(kStatements, first))
        return false;
    if (isTypeWord(first))
        return true;
    if (isKeyword(first) || words.size() < 2)
        return false;
    // The second name may itself be a type word, as in `T const x`.
    if (words[1].identifier())
        return !isKeyword(words[1].text) || isTypeWord(words[1].text);
    // "FILE *fp;": a name, stars, a name, then the end of a declarator.
    std::size_t i = 1;
    // Skips the stars; at least one is needed, followed by a name.
    while (i < words.size() && words[i].is('*'))
        ++i;
    if (i == 1 || i >= words.size() || !words[i].identifier())
        return false;
    return i + 1 == words.size() || words[i + 1].is(',') || words[i + 1].is('=') ||
           words[i + 1].is('[');
}

} // namespace

std::vector<Declaration> ScanParameters(Editor& editor, Document& document,
                                        const FunctionEntry& function) {
    std::vector<Declaration> parameters;
    const auto body = FindBodyStart(document, function);
    // With no first line or no body there are no parameters.
    if (!function.firstLine || !body)
        return parameters;
    const KeywordCheck isKeyword(editor, document);
    // The stream starts at the name's column, so the first '(' it meets opens the parameter list.
    CTokenStream tokens(document, function.firstLine, function.firstLineNumber,
                        function.nameColumn);
    // The list between the parentheses after the name, item by item.
    std::vector<std::vector<Word>> items(1);
    int depth = 0;
    bool listDone = false;
    std::vector<std::vector<Word>> oldStyle(1);
    for (;;) {
        const CToken& token = tokens.next();
        // Stops at the body's '{', matched by its line and column, or at anything past that line.
        if (token.kind == TokenKind::End ||
            (token.lineNumber == body->number && token.column == body->column) ||
            token.lineNumber > body->number)
            break;
        if (token.kind == TokenKind::Directive)
            continue;
        if (!listDone) {
            // The outer '(' is not stored, while inner ones, as in `int (*cb)(int)`, stay with
            // their item.
            if (token.is('(') && depth++ == 0)
                continue;
            if (token.is(')') && --depth == 0) {
                listDone = true;
                continue;
            }
            if (depth == 0)
                continue; // the name
            // Only commas at depth 1 separate the items.
            if (depth == 1 && token.is(','))
                items.emplace_back();
            else
                items.back().push_back(keep(token));
        } else if (token.is(';')) {
            // Between the list and the body come old-style declarations, split at ';'.
            oldStyle.emplace_back();
        } else {
            oldStyle.back().push_back(keep(token));
        }
    }
    std::vector<Declaration> declared;
    DeclarationParser oldStyleParser(isKeyword, declared);
    for (const auto& words : oldStyle)
        oldStyleParser.parse(words, false);
    DeclarationParser listParser(isKeyword, parameters);
    for (const auto& words : items) {
        // For `f(a, b) int a; char *b; {`, the items {a} and {b} take their declarations from the
        // old-style part. A lone name with no such declaration falls to parse with `single` and
        // becomes an int.
        const bool lone = words.size() == 1 && words[0].identifier() && !isKeyword(words[0].text);
        if (lone) {
            const auto found = std::ranges::find(declared, words[0].text, &Declaration::name);
            if (found != declared.end()) {
                parameters.push_back(*found);
                continue;
            }
        }
        listParser.parse(words, true);
    }
    return parameters;
}

std::vector<Declaration> ScanLocals(Editor& editor, Document& document,
                                    const FunctionEntry& function) {
    std::vector<Declaration> locals;
    const auto body = FindBodyStart(document, function);
    if (!body || !function.endLineNumber)
        return locals;
    const KeywordCheck isKeyword(editor, document);
    DeclarationParser parser(isKeyword, locals);
    StatementSplitter splitter;
    // column + 1 starts after the body's '{', so the body itself does not read as a block to the
    // splitter.
    CTokenStream tokens(document, body->line, body->number, body->column + 1);
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End || token.lineNumber > function.endLineNumber)
            break;
        // Only statements that pass declares are parsed.
        splitter.feed(token, [&](const std::vector<Word>& words) {
            if (declares(words, isKeyword))
                parser.parse(words, false);
        });
    }
    return locals;
}

std::vector<Declaration> ParseDeclarations(Editor& editor, std::string_view text) {
    std::vector<Declaration> declarations;
    // The text becomes a scan document so that the same token stream can read it; when that fails,
    // the result is empty.
    const auto document = ScanDocumentFromText(editor.languages, "declaration.c", text);
    if (!document)
        return declarations;
    const KeywordCheck isKeyword(editor, *document);
    DeclarationParser parser(isKeyword, declarations);
    StatementSplitter splitter;
    CTokenStream tokens(*document);
    auto statement = [&](const std::vector<Word>& words) { parser.parse(words, false); };
    for (const CToken* token = &tokens.next(); token->kind != TokenKind::End; token = &tokens.next())
        splitter.feed(*token, statement);
    // The words after the last ';' are parsed too, so `int a` alone still declares a.
    statement(splitter.rest());
    return declarations;
}

std::vector<Declaration> ScanMembers(Editor& editor, Document& document, int line,
                                     int column, std::vector<MemberBody>* nested) {
    std::vector<Declaration> members;
    // A line number with no line gives the sentinel and no members.
    TextLine* start = document.lineAt(line);
    if (start == document.sentinel)
        return members;
    const KeywordCheck isKeyword(editor, document);
    DeclarationParser parser(isKeyword, members);
    StatementSplitter splitter;
    auto statement = [&](const std::vector<Word>& words) {
        const std::size_t before = members.size();
        parser.parse(words, false);
        // A statement carrying a '{' holds a nested structure or union body.
        const auto body = std::ranges::find_if(words, [](const Word& w) { return w.is('{'); });
        if (body == words.end())
            return;
        // No new declaration means an unnamed structure. The recursion reads it from its own '{'
        // and adds its members to the outer list.
        if (members.size() == before) {
            // An unnamed structure or union: its members are the outer one's.
            for (Declaration& inner : ScanMembers(editor, document, body->line, body->column, nested))
                members.push_back(std::move(inner));
        } else if (nested) {
            // Each member declared with a body is recorded with where that body begins; `struct {
            // int x; } a, b;` gives two entries for the same brace.
            for (std::size_t i = before; i < members.size(); ++i)
                nested->push_back({members[i].name, body->line, body->column});
        }
    };
    // column + 1 starts after the structure's '{'.
    CTokenStream tokens(document, start, line, column + 1);
    int depth = 0;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            break;
        // Nested braces raise the depth; the '}' that takes it below zero closes the structure and
        // ends the scan.
        if (token.is('{'))
            ++depth;
        else if (token.is('}') && --depth < 0)
            break;
        splitter.feed(token, statement);
    }
    return members;
}

std::string DeclaredTypeName(Editor& editor, const Document& document,
                             const Declaration& declaration) {
    // The first word before the name that starts like an identifier and is neither a keyword nor a
    // type word: {static, FILE, *, fp} gives FILE, {struct, point, p} gives point, and `int x`
    // gives an empty string.
    const KeywordCheck isKeyword(editor, document);
    for (const std::string& word : declaration.words) {
        if (word == declaration.name)
            break;
        if (!word.empty() && IsCIdentifierStart(word[0]) && !isKeyword(word) && !isTypeWord(word))
            return word;
    }
    return {};
}

// An exact match against the recorded words, so HasWord(d, "*") tells whether the declarator has a
// star.
bool HasWord(const Declaration& declaration, std::string_view word) {
    return std::ranges::find(declaration.words, word) != declaration.words.end();
}

} // namespace scrib
