/*
 * Checks C and Eiffel source line by line for unclosed strings, bad character constants and
 * unbalanced brackets, returning the first problem's message. CChecker carries state across lines
 * (open comment, continued directive, pending for header, bracket depths); CheckCBalance feeds it
 * each non-empty line with its 1-based number, then asks atEnd about levels still open. OpenLevels
 * keeps a depth and the opening lines of the outer levels, so a message can point at where the
 * innermost open level began. The Eiffel check is one self-contained loop with its own comment and
 * string rules.
 */
#include "editor/text/balance_check.h"

#include "base/messages.h"
#include "editor/editor_messages.h"
#include "editor/text/document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace scrib {

namespace {

// Open levels of one kind, with the opening lines of the first 15 recorded.
class OpenLevels {
public:
    // Deeper levels are counted but their lines are not kept, so the depth may exceed 15.
    void open(int line) {
        if (depth_ < static_cast<int>(lines_.size()))
            lines_[static_cast<std::size_t>(depth_)] = line;
        ++depth_;
    }
    void close() { --depth_; }
    int depth() const { return depth_; }
    // Callers ensure depth > 0. Beyond 15 levels this gives the 15th level's opening line: at
    // depth 20 it reads lines_[14].
    int innermostLine() const {
        return lines_[static_cast<std::size_t>(std::min(depth_, static_cast<int>(lines_.size())) -
                                               1)];
    }

private:
    int depth_ = 0;
    std::array<int, 15> lines_{};
};

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// Skips a character constant starting at text[i] (the quote); false when it is
// not well formed.
bool skipCharConstant(std::string_view text, std::size_t& i) {
    const std::size_t n = text.size();
    if (++i >= n || text[i] == '\'')
        return false;
    if (text[i] == '\\') {
        if (++i >= n)
            return false;
        // In '\101' the digits at indices 2 to 4 are consumed and i stops on the closing quote at
        // 5; a hex escape needs at least one digit and takes any number of them.
        if (isOctal(text[i])) {
            for (int digits = 0; digits < 3 && i < n && isOctal(text[i]); ++digits)
                ++i;
        } else if (text[i] == 'x') {
            const std::size_t start = ++i;
            while (i < n && std::isxdigit(static_cast<unsigned char>(text[i])))
                ++i;
            if (i == start)
                return false;
        } else {
            ++i;
        }
    } else {
        ++i;
    }
    // Exactly one character or escape is allowed, so a multi-character constant such as 'ab' fails
    // here.
    if (i >= n || text[i] != '\'')
        return false;
    ++i;
    return true;
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

class CChecker {
public:
    explicit CChecker(const Document& document) : name_(document.name) {}

    std::optional<std::string> line(std::string_view text, int number);
    std::optional<std::string> atEnd() const;

private:
    std::optional<std::string> directive(std::string_view text, std::size_t i, int number);
    std::optional<std::string> character(char c, int number);

    std::string name_;
    OpenLevels parens_;
    OpenLevels braces_;
    OpenLevels conditionals_;
    int brackets_ = 0;
    bool inComment_ = false;
    bool continuedDirective_ = false;
    bool forPending_ = false; // "for" seen, its parenthesis not yet
    bool inForParens_ = false;
};

std::optional<std::string> CChecker::line(std::string_view text, int number) {
    // A line after a directive ending in backslash belongs to that directive and is skipped; the
    // flag stays set while lines keep ending in backslash.
    if (continuedDirective_) {
        continuedDirective_ = text.ends_with('\\');
        return std::nullopt;
    }
    std::size_t i = 0;
    if (!inComment_) {
        i = skipBlanks(text, 0);
        // A '#' as the first non-blank starts a directive, whose remaining text is not scanned for
        // brackets, strings or comments; inside a block comment '#' means nothing.
        if (i < text.size() && text[i] == '#')
            return directive(text, i + 1, number);
    }
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (inComment_) {
            if (c == '*' && next == '/') {
                inComment_ = false;
                ++i;
            }
            ++i;
            continue;
        }
        if (c == '/' && next == '*') {
            inComment_ = true;
            i += 2;
            continue;
        }
        if (c == '/' && next == '/')
            break;
        if (c == '"') {
            // A backslash skips the next character, so \" does not close the string; a string
            // still open at line end is an error, including one continued with a trailing
            // backslash.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            if (i >= n)
                return MessageFormat(Msg::CUnfinishedString, name_, number);
            ++i;
            continue;
        }
        if (c == '\'') {
            if (!skipCharConstant(text, i))
                return MessageFormat(Msg::CIncorrectCharConstant, name_, number);
            continue;
        }
        if (isIdentifierChar(c)) {
            const std::size_t start = i;
            // Whole identifiers and numbers are read at once, so "for" is recognised only as a
            // complete word followed by a blank, '(' or line end; the flag then waits, across
            // lines if needed, for the next '('.
            while (i < n && isIdentifierChar(text[i]))
                ++i;
            if (text.substr(start, i - start) == "for" &&
                (i == n || text[i] == ' ' || text[i] == '\t' || text[i] == '('))
                forPending_ = true;
            continue;
        }
        if (auto problem = character(c, number))
            return problem;
        ++i;
    }
    return std::nullopt;
}

std::optional<std::string> CChecker::directive(std::string_view text, std::size_t i, int number) {
    continuedDirective_ = text.ends_with('\\');
    const std::string_view word = text.substr(skipBlanks(text, i));
    // The prefix "if" also covers ifdef and ifndef; else and elif change nothing.
    if (word.starts_with("if")) {
        conditionals_.open(number);
    } else if (word.starts_with("endif")) {
        if (conditionals_.depth() == 0)
            return MessageFormat(Msg::CEndifWithoutIf, number);
        conditionals_.close();
    }
    return std::nullopt;
}

std::optional<std::string> CChecker::character(char c, int number) {
    switch (c) {
    case '(':
        parens_.open(number);
        // Only a '(' at depth 1 right after for opens the header; any '(' clears the pending flag.
        if (forPending_ && parens_.depth() == 1)
            inForParens_ = true;
        forPending_ = false;
        break;
    case ')':
        if (parens_.depth() == 0)
            return MessageFormat(Msg::CTooManyParens, name_, number);
        parens_.close();
        if (parens_.depth() == 0)
            inForParens_ = false;
        break;
    case '[':
        ++brackets_;
        break;
    case ']':
        if (brackets_ == 0)
            return MessageFormat(Msg::CTooManyBrackets, name_, number);
        --brackets_;
        break;
    case '{':
    case '}':
        // A brace inside open parentheses is reported as a parenthesis mismatch at the line of the
        // innermost open '('.
        if (parens_.depth() > 0)
            return MessageFormat(Msg::CMismatchedParens, name_, parens_.innermostLine());
        if (c == '{') {
            braces_.open(number);
        } else {
            if (braces_.depth() == 0)
                return MessageFormat(Msg::CTooManyBraces, name_, number);
            braces_.close();
        }
        break;
    case ';':
        // A ';' inside parentheses is an error unless it is directly inside a for header: "for (i
        // = 0; i < n; i++)" passes, while "f(a; b)" or a ';' in nested parentheses of a header
        // fails.
        if (parens_.depth() >= 2 || (parens_.depth() == 1 && !inForParens_))
            return MessageFormat(Msg::CSyntaxError, name_, number);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> CChecker::atEnd() const {
    // Only one leftover is reported, checked in the order parentheses, braces, conditionals.
    if (parens_.depth() > 0)
        return MessageFormat(Msg::CMismatchedParens, name_, parens_.innermostLine());
    if (braces_.depth() > 0)
        return MessageFormat(Msg::CMismatchedBraces, name_, braces_.innermostLine());
    if (conditionals_.depth() > 0)
        return MessageFormat(Msg::CIfWithoutEndif, name_, conditionals_.innermostLine());
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckCBalance(const Document& document) {
    CChecker checker(document);
    int number = 0;
    for (const TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next) {
        ++number;
        // Empty lines still advance the count but are not passed on, so they do not end a
        // continued directive.
        if (line->empty())
            continue;
        if (auto problem = checker.line(line->view(), number))
            return problem;
    }
    return checker.atEnd();
}

std::optional<std::string> CheckEiffelBalance(const Document& document) {
    OpenLevels parens;
    int brackets = 0;
    int number = 0;
    for (const TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next) {
        ++number;
        const std::string_view text = line->view();
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char c = text[i];
            if (c == '-' && i + 1 < n && text[i + 1] == '-')
                break;
            if (c == '"' || c == '\'') {
                // '%' escapes the next character in Eiffel strings and characters.
                for (++i; i < n && text[i] != c; ++i)
                    if (text[i] == '%')
                        ++i;
                // After the loop i sits on the closing quote, which the for's ++i skips; an
                // unclosed string is an error, an unclosed character constant is not.
                if (i >= n && c == '"')
                    return MessageFormat(Msg::CUnfinishedString, document.name, number);
                continue;
            }
            if (c == '(') {
                parens.open(number);
            } else if (c == ')') {
                if (parens.depth() == 0)
                    return MessageFormat(Msg::CTooManyParens, document.name, number);
                parens.close();
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                if (brackets == 0)
                    return MessageFormat(Msg::CTooManyBrackets, document.name, number);
                --brackets;
            }
        }
    }
    if (parens.depth() > 0)
        return MessageFormat(Msg::CMismatchedParens, document.name, parens.innermostLine());
    return std::nullopt;
}

} // namespace scrib
