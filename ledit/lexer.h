// Cuts a line into the tokens the control colours, by the rules its owner's
// delimiter table gives (LEM_SETDELIMITERS):
// - (X, 0), (X, 3), (X, 4) name operator characters; every character outside
//   words, numbers, quoted text and comments is a token of its own anyway;
// - (X, Y) whose X is a quote (" or '): quoted text, Y escapes the next
//   character (Y equal to X: no escape);
// - the first other pair of two characters starts a comment that runs to the
//   end of the line; a pair (X, Y) whose reverse (Y, X) is also listed, X and Y
//   different, opens a comment that the reverse closes, across lines;
// - any other pair of two characters is a two-character operator;
// - (1, 1) carries nothing for this control.
// Of two pairs that are each other's reverse, the first listed opens.
// Words are letters, digits and '_' (and the letters of Windows-1252 above
// 0x7F); a word that starts with a digit is a number, and takes a '.' that a
// digit follows. Blanks are no tokens. Costs one pass over the line.
#pragma once

#include "ledit/ledit_messages.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ledit {

// A comment: drawn in the window's text colour without asking the owner.
inline constexpr std::uint16_t kCommentToken = 0;

struct Token {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint16_t kind = TokenWord;
    bool operator==(const Token&) const = default;
};

// Where a line starts or ends: in code, or inside a comment that spans lines.
enum class LineState : std::uint8_t { Code, BlockComment };

namespace detail {
inline constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    return table;
}();
} // namespace detail

inline bool IsWordByte(unsigned char c) {
    return detail::kWordBytes[c];
}

class LexRules {
public:
    LexRules() = default;
    explicit LexRules(std::span<const DelimiterPair> pairs);

    bool hasBlockComments() const { return !blockOpen_.empty(); }

    // Appends the tokens of `line` to `tokens`; returns the state at its end.
    LineState tokenize(std::string_view line, LineState state, std::vector<Token>& tokens) const;

private:
    struct Quote {
        char quote;
        char escape; // 0: none
    };
    // The end of the block comment whose text starts at `from`, or npos.
    std::size_t blockEnd(std::string_view line, std::size_t from) const;
    std::size_t quotedEnd(std::string_view line, std::size_t from, const Quote& quote,
                          bool& closed) const;
    const Quote* quoteFor(char c) const;
    bool twoCharOperatorAt(std::string_view line, std::size_t at) const;

    std::vector<Quote> quotes_;
    std::string lineComment_;
    std::string blockOpen_;
    std::string blockClose_;
    std::vector<std::array<char, 2>> twoCharOperators_;
};

} // namespace ledit
