/*
 * Implements RegexMatch and RegularExpression. The constructor parses the pattern and compiles the
 * tree into a Program, keeping the first error message. match hands the program to findMatch,
 * which fills the match's slot array of group starts and ends. The hint accessors and itemName
 * read fields the compiler computed, and give neutral values when there is no program. substitute
 * builds replacement text from a match's groups.
 */
#include "editor/regex/regex.h"

#include "editor/regex/regex_matcher.h"
#include "editor/regex/regex_messages.h"
#include "editor/regex/regex_program.h"

#include <algorithm>

namespace scrib {

using regex_detail::MatchOutcome;
using regex_detail::Program;

namespace {

// Compares both sides through regex_detail::upperCase, the same folding the compiled program uses.
std::size_t find(std::string_view text, std::string_view needle, bool ignoreCase) {
    if (!ignoreCase)
        return text.find(needle);
    const auto same = [](char a, char b) {
        return regex_detail::upperCase(static_cast<unsigned char>(a)) ==
               regex_detail::upperCase(static_cast<unsigned char>(b));
    };
    const auto at = std::search(text.begin(), text.end(), needle.begin(), needle.end(), same);
    return at == text.end() ? std::string_view::npos : std::size_t(at - text.begin());
}

} // namespace

int RegexMatch::capturedStart(int group) const {
    // Slots hold pairs: group g starts at 2g and ends at 2g+1. kMaxGroups itself is accepted, so
    // group 9 uses slots 18 and 19.
    if (!hasMatch() || group < 0 || group > kMaxGroups)
        return -1;
    if (slots_[2 * group] < 0 || slots_[2 * group + 1] < 0)
        return -1; // the group took no part
    return slots_[2 * group];
}

int RegexMatch::capturedLength(int group) const {
    // Zero for an absent group, so capturedEnd of an absent group is -1.
    if (capturedStart(group) < 0)
        return 0;
    return slots_[2 * group + 1] - slots_[2 * group];
}

std::string_view RegexMatch::captured(int group) const {
    const int start = capturedStart(group);
    if (start < 0)
        return {};
    return line_.substr(start, capturedLength(group));
}

// With no program, isValid is false and match returns a result whose slots are all unset.
RegularExpression::RegularExpression() : error_(Msg::RegexBad) {}
RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

RegularExpression::RegularExpression(std::string_view pattern, unsigned options)
    : pattern_(pattern) {
    regex_detail::ParsedPattern parsed = regex_detail::parsePattern(pattern);
    error_ = parsed.error;
    // A parse error stops before compiling. program_ is set only when both steps succeed, so a
    // valid expression always has error Msg::None.
    if (error_ != Msg::None)
        return;
    regex_detail::CompileResult compiled = regex_detail::compileProgram(
        parsed.tree, parsed.groupCount, (options & CaseInsensitive) != 0);
    error_ = compiled.error;
    if (error_ == Msg::None)
        program_ = std::make_unique<const Program>(std::move(compiled.program));
}

int RegularExpression::groupCount() const {
    return program_ ? program_->groupCount : 0;
}

std::size_t RegularExpression::programSize() const {
    return program_ ? program_->code.size() : 0;
}

int RegularExpression::requiredFirstCharacter() const {
    return program_ ? program_->requiredFirst : -1;
}

bool RegularExpression::isAnchored() const {
    return program_ && program_->anchored;
}

const std::string& RegularExpression::requiredString() const {
    // The static empty string lets a reference be returned when there is no program.
    static const std::string none;
    return program_ ? program_->requiredString : none;
}

RegexMatch RegularExpression::match(std::string_view line, std::size_t from) const {
    RegexMatch result;
    result.line_ = line;
    // Without a program, the result has no match and gaveUp is false.
    if (!program_)
        return result;
    const MatchOutcome outcome =
        regex_detail::findMatch(*program_, line, from, result.slots_.data());
    result.gaveUp_ = outcome == MatchOutcome::GaveUp;
    return result;
}

std::string RegularExpression::itemName(std::string_view line, const RegexMatch& match) const {
    const std::string& required = requiredString();
    // A non-empty required string implies a program, so program_ is not null here. Only its first
    // occurrence is removed, with case folded as the program folds. Example: required "PROC" on
    // "MAIN PROC" gives "MAIN ", trailing blank kept.
    if (!required.empty()) {
        std::string name(line);
        const std::size_t at = find(line, required, program_->foldCase);
        if (at != std::string::npos)
            name.erase(at, required.size());
        return name;
    }
    if (!match.hasMatch())
        return std::string(line);
    // The clamp keeps the substring start inside the line. Example: a match of "  FOO BAR" skips
    // the leading blanks and stops at the next blank, giving "FOO".
    const std::string_view text = line.substr(
        std::min<std::size_t>(match.capturedStart(), line.size()), match.capturedLength());
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = text.find_first_of(" \t", start);
    // When no blank follows the word, npos as the count takes the rest of the match.
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string RegularExpression::substitute(std::string_view replacement, const RegexMatch& match) {
    std::string result;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
        // Example: "\1-\\x" with group 1 "ab" gives "ab-\x". A trailing lone backslash is kept,
        // because next is then '\0'.
        if (c == '\\' && next >= '0' && next <= '9') {
            result += match.captured(next - '0');
            ++i;
        } else if (c == '\\' && next == '\\') {
            result += '\\';
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace scrib
