/*
 * Measures one function's text with a hand-written scanner and derives Halstead figures from the
 * counts. MeasureFunction picks the range: Measurer::header counts the leading comment lines
 * whole, as comment, then Measurer::body scans from the header line, or the first line, up to a
 * stop line. It sorts each character into identifiers, keywords, literals, comments and operators,
 * adding to the counters of FunctionMetrics. Strings and block comments can run on through
 * continueOnNextLine, which also counts the lines it enters. DeriveMetrics then turns the counts
 * into length, volume, level and comment share. HeaderCommentStart also serves the audit report.
 */
#include "analysis/metrics/function_metrics.h"

#include "editor/language/function_entry.h"
#include "editor/language/language.h"
#include "editor/text/document.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstring>

namespace scrib {

namespace {

// C's letters and digits (ASCII; no locale).
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIdentifierChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text of a line after its leading blanks and tabs.
std::string_view trimmedStart(const TextLine* line) {
    std::string_view text = line->view();
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Which keywords are control keywords, by their letters.
bool isControlKeyword(std::string_view word) {
    assert(!word.empty());
    // Decided by letters alone and called only for words IsKeyword accepted: 'c' unless "ch" (case
    // yes, char no), 'd' for two letters or "de" (do, default, not double), 'e' only "el" (else,
    // not enum), 'i' only "if" (not int), 'r' with 't' third (return, not register), 's' only "sw"
    // (switch).
    const char second = word.size() > 1 ? word[1] : '\0';
    switch (word[0]) {
    case 'b':
    case 'f':
    case 'w':
    case 'g':
        return true;
    case 'c':
        return second != 'h';
    case 'd':
        return word.size() == 2 || second == 'e';
    case 'e':
        return second == 'l';
    case 'i':
        return second == 'f';
    case 'r':
        return word.size() > 2 && word[2] == 't';
    case 's':
        return second == 'w';
    default:
        return false;
    }
}

struct OperatorSpelling {
    // kind indexes FunctionMetrics::operatorCounts.
    std::string_view text;
    int kind;
};

// Longest first within each leading character; '*' and '/' are handled apart.
constexpr OperatorSpelling kOperators[] = {
    {"+=", 3},  {"++", 4},  {"+", 2},  {"-=", 6},  {"->", 7},  {"--", 8},  {"-", 5},
    {"||", 10}, {"|=", 11}, {"|", 9},  {"&&", 13}, {"&=", 14}, {"&", 12},  {"(", 15},
    {")", 16},  {"[", 17},  {"]", 18}, {"!", 19},  {".", 20},  {"%=", 36}, {"%", 21},
    {"<<", 22}, {"<=", 24}, {"<", 28}, {">>", 23}, {">=", 25}, {">", 27},  {"==", 26},
    {"=", 31},  {"^", 29},  {"~", 30}, {"?", 35},  {"#", 37},
};

// The characters an operator of the table starts with.
constexpr std::array<bool, 256> kOperatorStart = [] {
    // A bitmap of leading characters lets anOperator turn away most characters without walking the
    // table.
    std::array<bool, 256> starts{};
    for (const OperatorSpelling& spelling : kOperators)
        starts[static_cast<unsigned char>(spelling.text[0])] = true;
    return starts;
}();

// These kinds are missing from the table and are counted by star and slash, so every kind from 0
// to 37 has one spelling or case.
constexpr int kStarAlone = 32;
constexpr int kStarAssign = 33;
constexpr int kStarBeforeOperand = 34;
constexpr int kMemberDot = 20;
constexpr int kMemberArrow = 7;
constexpr int kDirective = 37;
constexpr int kSlash = 0;
constexpr int kSlashAssign = 1;

class Measurer {
public:
    // stop is exclusive: scanning ends before that line.
    Measurer(const Document& document, TextLine* stop) : document_(document), stop_(stop) {}

    // Header lines count whole, as comment.
    void header(TextLine* from, TextLine* to) {
        // Lines from `from` up to, not including, `to`; every character counts as comment, and
        // equal ends count nothing.
        for (TextLine* line = from; line != to; line = line->next) {
            ++m_.lines;
            m_.characters += line->length;
            m_.commentCharacters += line->length;
        }
    }

    void body(TextLine* from) {
        // Each line reached here is counted once; lines entered by continueOnNextLine are counted
        // there instead.
        for (line_ = from; line_ != stop_ && line_ != document_.sentinel;) {
            ++m_.lines;
            m_.characters += line_->length;
            text_ = line_->view();
            i_ = 0;
            // Leading blanks stay in the character count but are not scanned.
            while (i_ < text_.size() && isBlank(text_[i_]))
                ++i_;
            if (!scanLine())
                return;
            line_ = line_->next;
        }
    }

    FunctionMetrics take() { return std::move(m_); }

private:
    // '\0' past the end lets the lookaheads below skip bounds checks.
    char at(std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }

    // Moves to the next line for a construct that goes on there; false at the
    // end of the function.
    bool continueOnNextLine() {
        line_ = line_->next;
        if (line_ == stop_ || line_ == document_.sentinel)
            return false;
        ++m_.lines;
        text_ = line_->view();
        i_ = 0;
        return true;
    }

    // Scans the rest of the current line (and the lines a comment or string
    // goes on to); false when the scan ends inside the function.
    bool scanLine() {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            // A word must start with a letter: '_' falls to the default step, so "_foo" is counted
            // as the identifier "foo".
            if (isLetter(c))
                identifier();
            else if (c == '"') {
                if (!stringLiteral())
                    return false;
            } else if (c == '\'')
                characterConstant();
            else if (isDigit(c))
                number();
            else if (c == '/') {
                if (!slash())
                    return false;
            } else if (c == '*')
                star();
            else if (c == '{') {
                // depth_ never drops below 0, because a '}' at depth 0 is skipped; maxDepth is the
                // deepest brace nesting seen.
                ++depth_;
                m_.maxDepth = std::max(m_.maxDepth, depth_);
                ++i_;
            } else if (c == '}') {
                if (depth_ > 0)
                    --depth_;
                ++i_;
            } else if (c == ';') {
                // Each ';' counts as one expression.
                ++m_.expressions;
                ++i_;
            } else if (!anOperator())
                ++i_; // '_' before a word, ',', ':', blanks and the rest
        }
        return true;
    }

    void identifier() {
        const std::size_t start = i_;
        while (i_ < text_.size() && isIdentifierChar(text_[i_]))
            ++i_;
        const std::string_view word = text_.substr(start, i_ - start);
        // A word is a keyword only if it starts lowercase and the document has a language that
        // lists it; keywords count as operators, control ones also as control operators, and goto
        // as a goto too.
        const bool keyword = std::islower(static_cast<unsigned char>(word[0])) &&
                             document_.language && IsKeyword(*document_.language, word);
        if (keyword) {
            ++m_.totalOperators;
            if (isControlKeyword(word)) {
                ++m_.controlOperators;
                if (word[0] == 'g')
                    ++m_.gotos;
            }
            return;
        }
        // Every other word is an operand: distinctOperands grows by what identifiers.add returns,
        // totalOperands and references by one.
        m_.distinctOperands += m_.identifiers.add(word);
        ++m_.totalOperands;
        ++m_.references;
    }

    // Up to the closing quote; a backslash at a line's end goes on to the next
    // line, which counts as visited.
    bool stringLiteral() {
        // A whole string is one operand, whatever its length.
        ++m_.totalOperands;
        ++i_;
        for (;;) {
            if (i_ >= text_.size())
                return true; // an unclosed string ends with its line
            const char c = text_[i_++];
            if (c == '"')
                return true;
            if (c != '\\')
                continue;
            if (i_ < text_.size()) {
                ++i_;
                continue;
            }
            if (!continueOnNextLine())
                return false;
            // That line is never visited by body, so its characters are added here.
            m_.characters += line_->length;
        }
    }

    // A backslash and an escape (octal digits, 'x' and hex digits, or one
    // character), or one character; then the closing quote.
    void characterConstant() {
        // One operand. After "\x" up to three hex digits are read, after "\" up to three decimal
        // digits, else one character: '\x41' reads x41 and then the quote, which is consumed only
        // if present.
        ++m_.totalOperands;
        ++i_;
        if (at(i_) == '\\') {
            ++i_;
            if (at(i_) == 'x' || at(i_) == 'X') {
                ++i_;
                for (int n = 0; n < 3 && std::isxdigit(static_cast<unsigned char>(at(i_))); ++n)
                    ++i_;
            } else if (isDigit(at(i_))) {
                for (int n = 0; n < 3 && isDigit(at(i_)); ++n)
                    ++i_;
            } else if (i_ < text_.size()) {
                ++i_;
            }
        } else if (i_ < text_.size()) {
            ++i_;
        }
        if (at(i_) == '\'')
            ++i_;
    }

    // A decimal, octal or hexadecimal constant with its fraction, exponent and
    // suffixes: one operand.
    void number() {
        // One operand. A hex constant reads its hex digits; a decimal one reads digits and dots,
        // then an exponent only when a digit follows the e and its optional sign: "1e+5" is read
        // whole, while in "1e" the e is left to be scanned as the word "e".
        ++m_.totalOperands;
        if (at(i_) == '0' && (at(i_ + 1) == 'x' || at(i_ + 1) == 'X')) {
            i_ += 2;
            while (std::isxdigit(static_cast<unsigned char>(at(i_))))
                ++i_;
        } else {
            while (isDigit(at(i_)) || at(i_) == '.')
                ++i_;
            const bool sign = at(i_ + 1) == '+' || at(i_ + 1) == '-';
            if ((at(i_) == 'e' || at(i_) == 'E') && isDigit(at(i_ + (sign ? 2 : 1)))) {
                i_ += sign ? 2 : 1;
                while (isDigit(at(i_)))
                    ++i_;
            }
        }
        // strchr also finds the terminating '\0', so the second test stops the loop at the end of
        // the line.
        while (std::strchr("uUlLfF", at(i_)) && at(i_) != '\0')
            ++i_;
    }

    bool slash() {
        // A "//" comment takes the rest of the line and ends this line's scan.
        if (at(i_ + 1) == '/') {
            m_.commentCharacters += static_cast<int>(text_.size() - i_);
            m_.characters += static_cast<int>(text_.size() - i_ - 1);
            i_ = text_.size();
            return true;
        }
        if (at(i_ + 1) == '*')
            return blockComment();
        // '/' and "/=" are counted as their own kinds.
        count(at(i_ + 1) == '=' ? kSlashAssign : kSlash);
        i_ += at(i_ + 1) == '=' ? 2 : 1;
        return true;
    }

    bool blockComment() {
        int length = 0;
        std::size_t from = i_;
        std::size_t searchFrom = i_ + 2;
        for (;;) {
            const std::size_t close = text_.find("*/", searchFrom);
            if (close != std::string_view::npos) {
                length += static_cast<int>(close + 2 - from);
                i_ = close + 2;
                break;
            }
            length += static_cast<int>(text_.size() - from);
            if (!continueOnNextLine()) {
                m_.characters += length;
                m_.commentCharacters += length;
                return false;
            }
            from = searchFrom = 0;
        }
        m_.characters += length;
        m_.commentCharacters += length;
        return true;
    }

    void star() {
        if (at(i_ + 1) == '=') {
            count(kStarAssign);
            i_ += 2;
            return;
        }
        // Past blanks and '(' the next character decides: a letter, digit, '_' or '*' makes it a
        // star before an operand ("*p", "* (q"), anything else a star alone ("*)").
        std::size_t next = i_ + 1;
        while (isBlank(at(next)) || at(next) == '(')
            ++next;
        count(isIdentifierChar(at(next)) || at(next) == '*' ? kStarBeforeOperand : kStarAlone);
        ++i_;
    }

    bool anOperator() {
        if (!kOperatorStart[static_cast<unsigned char>(text_[i_])])
            return false;
        const std::string_view rest = text_.substr(i_);
        // Within each leading character the longer spellings come first, so the first match is the
        // longest: "+=" is found before "+".
        for (const OperatorSpelling& spelling : kOperators) {
            if (rest[0] != spelling.text[0] || !rest.starts_with(spelling.text))
                continue;
            count(spelling.kind);
            i_ += spelling.text.size();
            // The member name after "." or "->" is skipped, so it is counted neither as an operand
            // nor as an identifier.
            if (spelling.kind == kMemberDot || spelling.kind == kMemberArrow) {
                while (isBlank(at(i_)))
                    ++i_;
                while (isIdentifierChar(at(i_)))
                    ++i_;
            } else if (spelling.kind == kDirective) {
                // The lowercase word straight after '#' is skipped, so "#include" counts one
                // operator and no identifier.
                while (std::islower(static_cast<unsigned char>(at(i_))))
                    ++i_;
            }
            return true;
        }
        return false;
    }

    void count(int kind) {
        // Each operator is counted under its kind and in the total.
        ++m_.operatorCounts[static_cast<std::size_t>(kind)];
        ++m_.totalOperators;
    }

    const Document& document_;
    TextLine* stop_;
    TextLine* line_ = nullptr;
    std::string_view text_;
    std::size_t i_ = 0;
    int depth_ = 0;
    FunctionMetrics m_;
};

// Reading backwards from the end of `line`: the line of the first character
// that is no blank, tab or line end, and its index; the document's first line
// and npos when there is none.
std::pair<TextLine*, std::size_t> lastCharacterUpTo(const Document& document, TextLine* line) {
    // Walks back over blank lines; a document blank up to its first line gives that line with
    // npos.
    for (;; line = line->prev) {
        const std::string_view text = line->view();
        const std::size_t at = text.find_last_not_of(" \t");
        if (at != std::string_view::npos)
            return {line, at};
        if (line == document.firstLine())
            return {line, std::string_view::npos};
    }
}

// The line holding the "/*" that opens the comment whose "*/" ends at `end`
// (the index of its '/'); the document's first line when there is none.
TextLine* commentOpening(const Document& document, TextLine* line, std::size_t end) {
    std::string_view text = line->view().substr(0, end - 1);
    for (;;) {
        if (text.find("/*") != std::string_view::npos)
            return line;
        if (line == document.firstLine())
            return line;
        line = line->prev;
        text = line->view();
    }
}

} // namespace

int OperatorKindsUsed(const FunctionMetrics& metrics) {
    // The number of operator kinds used at least once (Halstead's n1).
    return static_cast<int>(
        std::ranges::count_if(metrics.operatorCounts, [](int count) { return count != 0; }));
}

std::optional<double> Density(const FunctionMetrics& metrics) {
    // Level is 0 when no operator kind or no operand was counted, and then there is no density.
    if (metrics.level == 0)
        return std::nullopt;
    return metrics.volume / metrics.level;
}

void DeriveMetrics(FunctionMetrics& metrics) {
    // Reset first so the early return leaves zeros: a function of two characters or fewer, or one
    // with no operand, has no derived figures.
    metrics.length = metrics.volume = metrics.commentsPercent = metrics.level = 0;
    if (metrics.characters <= 2 || metrics.totalOperands == 0)
        return;
    // With 4 operator kinds, 3 distinct operands, 10 operators and 6 operands: length 16,
    // vocabulary 7, volume 16 × log2 7 ≈ 44.9, level (2 / 4) × (3 / 6) = 0.25.
    const int n1 = OperatorKindsUsed(metrics);
    const int vocabulary = n1 + metrics.distinctOperands;
    metrics.commentsPercent = 100.0 * metrics.commentCharacters / metrics.characters;
    metrics.length = metrics.totalOperators + metrics.totalOperands;
    // An empty vocabulary has no volume (log2 of 0 is no number).
    if (vocabulary > 0)
        metrics.volume = metrics.length * std::log2(vocabulary);
    if (n1 != 0)
        metrics.level =
            (2.0 / n1) * (static_cast<double>(metrics.distinctOperands) / metrics.totalOperands);
}

TextLine* HeaderCommentStart(const Document& document, TextLine* first) {
    // A function on the document's first line or on a '#' line, or one right below a '#' line, has
    // no header comment.
    if (first == document.firstLine() || first->view().starts_with('#'))
        return first;
    TextLine* previous = first->prev;
    if (previous->view().starts_with('#'))
        return first;
    // Steps back over "//" lines; if they run up to the document's first line, the comment starts
    // there.
    while (trimmedStart(previous).starts_with("//")) {
        if (previous == document.firstLine())
            return previous;
        previous = previous->prev;
    }
    const auto [line, at] = lastCharacterUpTo(document, previous);
    TextLine* candidate = line;
    if (at != std::string_view::npos) {
        const std::string_view text = line->view();
        if (text[at] == '/' && at > 0 && text[at - 1] == '*')
            candidate = commentOpening(document, line, at);
        else if (at + 1 == text.size())
            candidate = line->next;
    }
    // A '}' there closes the function before, so the header starts on the line after it.
    if (trimmedStart(candidate).starts_with('}'))
        return candidate->next;
    return candidate;
}

std::optional<FunctionMetrics> MeasureFunction(const Document& document,
                                               const FunctionEntry& function) {
    // Without a first line there is nothing to measure.
    if (!function.firstLine)
        return std::nullopt;
    // When headerLine is set the body scan starts there, and lines from firstLine up to it fall in
    // neither the header nor the body.
    TextLine* bodyStart = function.headerLine ? function.headerLine : function.firstLine;
    // The body ends before the line of the closing brace, unless that brace
    // closes on the line it opened.
    TextLine* stop = !function.lastLine               ? document.sentinel
                     : function.lastLine == bodyStart ? bodyStart->next
                                                      : function.lastLine;
    Measurer measurer(document, stop);
    measurer.header(HeaderCommentStart(document, function.firstLine), function.firstLine);
    measurer.body(bodyStart);
    FunctionMetrics metrics = measurer.take();
    // No characters read means no measures.
    if (metrics.characters == 0)
        return std::nullopt;
    metrics.name = function.name;
    DeriveMetrics(metrics);
    return metrics;
}

} // namespace scrib
