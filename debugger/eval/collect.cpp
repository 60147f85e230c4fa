/*
 * Picks the expressions worth displaying out of C source text. A small tokenizer turns the text
 * into names, numbers and single punctuation tokens, dropping literals and comments.
 * CollectExpressions then walks the tokens, starting an expression at each non-keyword name and
 * extending it through member selections and bracketed subscripts. Results go into a list without
 * duplicates until maximum entries are found.
 */
#include "debugger/eval/collect.h"

#include <algorithm>
#include <cctype>

namespace scrib::dbg {

namespace {

struct SourceToken {
    enum class Kind { Name, Number, Other } kind = Kind::Other;
    std::string text;
};

bool isKeyword(std::string_view word) {
    static constexpr std::string_view kKeywords[] = {
        "auto",     "break",  "case",     "char",   "const",    "continue", "default",
        "do",       "double", "else",     "enum",   "extern",   "float",    "for",
        "goto",     "if",     "int",      "long",   "register", "return",   "short",
        "signed",   "sizeof", "static",   "struct", "switch",   "typedef",  "union",
        "unsigned", "void",   "volatile", "while",  "inline",   "restrict"};
    return std::ranges::find(kKeywords, word) != std::end(kKeywords);
}

// C tokens: names, numbers, "->" as one token, everything else one character;
// strings, character constants and comments are skipped.
std::vector<SourceToken> tokens(std::string_view text) {
    std::vector<SourceToken> result;
    std::size_t at = 0;
    const auto isName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    while (at < text.size()) {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '"' || c == '\'') {
            // The contents of a string or character literal are dropped. A backslash skips the
            // character after it, so an escaped quote does not end the literal, and an
            // unterminated literal runs to the end of the text. The quote character stays as one
            // token in the literal's place.
            for (++at; at < text.size() && text[at] != c; ++at)
                at += text[at] == '\\' ? 1 : 0;
            ++at;
            result.push_back({SourceToken::Kind::Other, std::string(1, c)});
        } else if (text.substr(at).starts_with("/*")) {
            const std::size_t end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
        } else if (text.substr(at).starts_with("//")) {
            const std::size_t end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end;
        } else if (isName(c)) {
            const std::size_t start = at;
            while (at < text.size() && isName(text[at]))
                ++at;
            const std::string word(text.substr(start, at - start));
            result.push_back({std::isdigit(static_cast<unsigned char>(c))
                                  ? SourceToken::Kind::Number
                                  : SourceToken::Kind::Name,
                              word});
        } else if (text.substr(at).starts_with("->")) {
            result.push_back({SourceToken::Kind::Other, "->"});
            at += 2;
        } else {
            result.push_back({SourceToken::Kind::Other, std::string(1, c)});
            ++at;
        }
    }
    return result;
}

} // namespace

std::vector<std::string> CollectExpressions(std::string_view source, std::size_t maximum) {
    const std::vector<SourceToken> all = tokens(source);
    std::vector<std::string> found;
    // Adds an expression only while the list is below maximum and only if the same text is not
    // already in it.
    const auto keep = [&](const std::string& expression) {
        if (found.size() < maximum && std::ranges::find(found, expression) == found.end())
            found.push_back(expression);
    };
    const auto isName = [&](std::size_t i) {
        return i < all.size() && all[i].kind == SourceToken::Kind::Name && !isKeyword(all[i].text);
    };
    const auto is = [&](std::size_t i, std::string_view text) {
        return i < all.size() && all[i].kind == SourceToken::Kind::Other && all[i].text == text;
    };
    std::size_t i = 0;
    while (i < all.size() && found.size() < maximum) {
        // A tag after struct, union or enum names a type, not a value.
        const bool tag = i > 0 && all[i - 1].kind == SourceToken::Kind::Name &&
                         (all[i - 1].text == "struct" || all[i - 1].text == "union" ||
                          all[i - 1].text == "enum");
        if (!isName(i) || tag) {
            ++i;
            continue;
        }
        // "TYPE name": the name alone.
        while (isName(i + 1))
            ++i;
        std::string expression = all[i].text;
        std::vector<std::string> inner; // names used inside subscripts
        ++i;
        for (;;) {
            if ((is(i, ".") || is(i, "->")) && isName(i + 1)) {
                expression += all[i].text + all[i + 1].text;
                i += 2;
            } else if (is(i, "[")) {
                // The matching ] is found by bracket depth, so a[b[i]] stays one expression. When
                // no ] matches, the chain stops before the [.
                int depth = 0;
                std::size_t end = i;
                for (; end < all.size(); ++end) {
                    depth += is(end, "[") ? 1 : is(end, "]") ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                if (end == all.size())
                    break;
                for (; i <= end; ++i) {
                    expression += all[i].text;
                    // Names inside the brackets are also kept on their own unless they are calls
                    // or member names. For a[i+1], a[i+1] is collected first and then i.
                    if (isName(i) && !is(i + 1, "(") && !is(i - 1, ".") && !is(i - 1, "->"))
                        inner.push_back(all[i].text);
                }
            } else {
                break;
            }
        }
        // An expression followed by ( is a call and is not kept, but names from its subscripts
        // still are. The scan resumes at the token after the expression.
        if (!is(i, "("))
            keep(expression);
        for (const std::string& name : inner)
            keep(name);
    }
    return found;
}

} // namespace scrib::dbg
