/*
 * Turns a delimiter table into lexing rules and cuts one line at a time into tokens. The
 * constructor sorts the two-character pairs into quotes, a line comment, a block-comment open and
 * close, and two-character operators. tokenize walks the line once and returns whether the line
 * ends inside a block comment; that state must be passed in with the next line.
 */
#include "ledit/lexer.h"

#include <algorithm>

namespace ledit {

namespace {

bool isQuote(std::uint8_t c) {
    return c == '"' || c == '\'';
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// An empty rule never matches, so a table without comment pairs yields no comments; `at` must lie
// inside the line.
bool matchesAt(std::string_view line, std::size_t at, std::string_view text) {
    return !text.empty() && line[at] == text[0] && line.substr(at, text.size()) == text;
}

} // namespace

LexRules::LexRules(std::span<const DelimiterPair> pairs) {
    auto listed = [&](std::uint8_t first, std::uint8_t second) {
        return std::any_of(pairs.begin(), pairs.end(), [&](const DelimiterPair& pair) {
            return pair.first == first && pair.second == second;
        });
    };
    for (const DelimiterPair& pair : pairs) {
        const char first = static_cast<char>(pair.first);
        const char second = static_cast<char>(pair.second);
        // One-character entries, and the (1, 1) marker.
        if (pair.second <= 4)
            continue;
        if (isQuote(pair.first)) {
            quotes_.push_back({first, pair.second == pair.first ? '\0' : second});
        } else if (lineComment_.empty()) {
            lineComment_ = {first, second};
        } else if (blockOpen_.empty() && pair.first != pair.second &&
                   listed(pair.second, pair.first)) {
            blockOpen_ = {first, second};
            blockClose_ = {second, first};
        } else if (blockClose_ != std::string{first, second}) {
            twoCharOperators_.push_back({first, second});
        }
    }
}

const LexRules::Quote* LexRules::quoteFor(char c) const {
    auto found = std::find_if(quotes_.begin(), quotes_.end(),
                              [c](const Quote& quote) { return quote.quote == c; });
    return found == quotes_.end() ? nullptr : &*found;
}

// Reads two bytes, so a position on the last byte never starts an operator.
bool LexRules::twoCharOperatorAt(std::string_view line, std::size_t at) const {
    if (at + 1 >= line.size())
        return false;
    return std::any_of(twoCharOperators_.begin(), twoCharOperators_.end(),
                       [&](const auto& op) { return op[0] == line[at] && op[1] == line[at + 1]; });
}

std::size_t LexRules::blockEnd(std::string_view line, std::size_t from) const {
    const std::size_t close = line.find(blockClose_, from);
    return close == std::string_view::npos ? close : close + blockClose_.size();
}

// Scans from the byte after the opening quote. An escape skips itself and the next byte only when
// a next byte exists; a line-final escape is read as plain text. For `"a\"b"` the scan steps over
// `\"` and returns 6 with `closed` true. An unclosed quote returns the line's length.
std::size_t LexRules::quotedEnd(std::string_view line, std::size_t from, const Quote& quote,
                                bool& closed) const {
    std::size_t at = from + 1;
    while (at < line.size()) {
        if (quote.escape && line[at] == quote.escape && at + 1 < line.size()) {
            at += 2;
            continue;
        }
        if (line[at++] == quote.quote) {
            closed = true;
            return at;
        }
    }
    closed = false;
    return at;
}

LineState LexRules::tokenize(std::string_view line, LineState state,
                             std::vector<Token>& tokens) const {
    auto add = [&](std::size_t start, std::size_t end, std::uint16_t kind) {
        tokens.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start), kind});
    };
    std::size_t at = 0;
    // A line that starts inside a block comment is comment up to and including the close; with no
    // close, the whole line is one comment token and the state carries on.
    if (state == LineState::BlockComment) {
        const std::size_t end = blockEnd(line, 0);
        if (end == std::string_view::npos) {
            add(0, line.size(), kCommentToken);
            return LineState::BlockComment;
        }
        add(0, end, kCommentToken);
        at = end;
    }
    while (at < line.size()) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (isBlank(c)) {
            ++at;
            continue;
        }
        if (matchesAt(line, at, lineComment_)) {
            add(at, line.size(), kCommentToken);
            break;
        }
        if (matchesAt(line, at, blockOpen_)) {
            const std::size_t end = blockEnd(line, at + blockOpen_.size());
            if (end == std::string_view::npos) {
                add(at, line.size(), kCommentToken);
                return LineState::BlockComment;
            }
            add(at, end, kCommentToken);
            at = end;
            continue;
        }
        std::size_t end = at + 1;
        std::uint16_t kind = TokenOperator;
        if (const Quote* quote = quoteFor(static_cast<char>(c))) {
            bool closed = false;
            end = quotedEnd(line, at, *quote, closed);
            kind = closed ? TokenQuoted : TokenOpenQuoted;
        } else if (IsWordByte(c)) {
            const bool number = isDigit(c);
            while (end < line.size()) {
                const auto next = static_cast<unsigned char>(line[end]);
                const bool decimalPoint = number && next == '.' && end + 1 < line.size() &&
                                          isDigit(static_cast<unsigned char>(line[end + 1]));
                if (!IsWordByte(next) && !decimalPoint)
                    break;
                ++end;
            }
            kind = number ? TokenNumber : TokenWord;
        } else if (twoCharOperatorAt(line, at)) {
            end = at + 2;
        }
        add(at, end, kind);
        at = end;
    }
    return LineState::Code;
}

} // namespace ledit
