// The program's own regular expressions: a backtracking matcher over a compiled
// node program, used by search and replace, the languages' function patterns and
// find in files. Text is single-byte; a line is matched on its own.
//
// Syntax: every character stands for itself except ^ $ . [ ( ) | ? + * and '\'.
//   .        any character          ^  start of the line   $  end of the line
//   [abc]    one of the set         [^abc]  one character not in the set
//            ranges a-z; ']' or '-' first and '-' last are literal; '\' is
//            literal inside brackets
//   ( )      group, captured as 1 to 9          a|b   alternatives
//   * + ?    0 or more, 1 or more, 0 or 1 of the preceding item (greedy)
//   \c       the character c itself
// The first alternative that leads to a match wins.
#pragma once

#include "base/messages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace scrib {

namespace regex_detail {
struct Program;
}

// The outcome of matching one line: where the match is and what each group took.
// It refers to the line it was matched against, which must outlive it.
class RegexMatch {
public:
    static constexpr int kMaxGroups = 9;

    bool hasMatch() const { return slots_[0] >= 0; }
    // The work bound was reached before the line was decided (a pathological
    // expression); the line counts as not matching.
    bool gaveUp() const { return gaveUp_; }

    // Group 0 is the whole match; -1 for a group that took no part.
    int capturedStart(int group = 0) const;
    int capturedLength(int group = 0) const;
    int capturedEnd(int group = 0) const { return capturedStart(group) + capturedLength(group); }
    std::string_view captured(int group = 0) const;

private:
    friend class RegularExpression;

    using Slots = std::array<int, 2 * (kMaxGroups + 1)>;
    // ("slots" would clash with Qt's keyword macro where both are included.)
    static constexpr Slots kUnset = [] {
        Slots unset{};
        unset.fill(-1);
        return unset;
    }();

    std::string_view line_;
    // Start and end of each group, -1 when unset.
    Slots slots_ = kUnset;
    bool gaveUp_ = false;
};

class RegularExpression {
public:
    enum Option : unsigned {
        NoOptions = 0,
        // Letters match either case (ASCII and the Windows-1252 accented letters).
        CaseInsensitive = 1,
    };

    static constexpr std::size_t kMaxProgramSize = 32766;

    // An invalid expression that matches nothing.
    RegularExpression();
    explicit RegularExpression(std::string_view pattern, unsigned options = NoOptions);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;

    const std::string& pattern() const { return pattern_; }
    bool isValid() const { return program_ != nullptr; }
    // Msg::None when valid; otherwise the message that names the fault.
    MessageId error() const { return error_; }
    std::string errorString() const { return std::string(MessageText(error_)); }
    int groupCount() const;
    // Bytes in the compiled program.
    std::size_t programSize() const;

    // The first match that starts at or after `from`. '^' still means the start
    // of the line, not `from`. A match can only start before the end of the line:
    // an empty match at the very end does not count.
    RegexMatch match(std::string_view line, std::size_t from = 0) const;

    // Hints computed when compiling. The first character every match starts
    // with when the expression starts with a literal, else -1.
    int requiredFirstCharacter() const;
    // Every alternative starts with '^'.
    bool isAnchored() const;
    // When the expression is one sequence that begins with a repeated item: the
    // longest literal in that sequence. Empty otherwise.
    const std::string& requiredString() const;

    // The name of the item on a line that a function pattern found: the line
    // without the required string when there is one; otherwise the first word
    // of the match (blank- or tab-delimited); without a match, the whole line.
    std::string itemName(std::string_view line, const RegexMatch& match) const;

    // The replacement text with "\0" to "\9" replaced by what the groups took
    // (nothing for a group that took no part) and "\\" by one backslash; any
    // other character, a backslash before it included, stands for itself.
    static std::string substitute(std::string_view replacement, const RegexMatch& match);

private:
    std::string pattern_;
    MessageId error_;
    std::unique_ptr<const regex_detail::Program> program_;
};

// The current expression, replaced by each compilation, as search and the
// function patterns use it. Errors are shown in the error box.
bool CompilePattern(std::string_view pattern, unsigned options = RegularExpression::NoOptions);
// Offset of the first match in `text` with its length, or -1. A line on which
// the current expression gives up counts as not matching; the first time that
// happens for an expression a message says so.
int MatchPattern(std::string_view text, int& length);
// The item name (see RegularExpression::itemName) after the last MatchPattern on `text`.
std::string PatternItemName(std::string_view text);
const RegularExpression& CurrentPattern();

} // namespace scrib
