/*
 * Checks RegularExpression and the RegexMatch it returns through Google Test cases. Parameterised
 * suites compile a pattern and compare the leftmost match offset and length, or the exact compile
 * error text. Plain tests cover capture groups, a later start offset, case folding, compile-time
 * hints, item names, substitution and the work bound. Every case builds its own expression, so no
 * state passes between tests.
 */
#include "editor/regex/regex.h"

#include <chrono>
#include <gtest/gtest.h>

namespace scrib {
namespace {

// One matching expectation. An offset of -1 means no match is expected, and the length is then
// never compared.
struct MatchCase {
    const char* pattern;
    std::string text;
    int offset; // -1: no match
    int length;
};

// Lets Google Test show the pattern between slashes and the text in quotes in failure messages.
std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
    return out << "/" << c.pattern << "/ on \"" << c.text << "\"";
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

// The assertion stops a case whose pattern failed to compile and prints its error string. gaveUp
// must be false, so no input here may reach the work bound.
TEST_P(Matching, FindsTheLeftmostMatch) {
    const MatchCase& c = GetParam();
    const RegularExpression re(c.pattern);
    ASSERT_TRUE(re.isValid()) << re.errorString();
    const RegexMatch m = re.match(c.text);
    EXPECT_FALSE(m.gaveUp());
    EXPECT_EQ(m.capturedStart(), c.offset);
    // A failed match reports start -1, which has no meaningful length.
    if (c.offset >= 0) {
        EXPECT_EQ(m.capturedLength(), c.length);
    }
}

// 490 'x' bytes followed by "target!" make a 497-byte line. "target" starts at 490. "x*t" spans
// 490 x's plus 't', which is 491 bytes. "[a-z]+!$" covers the whole line because 'x' is a
// lowercase letter.
const std::string k497 = std::string(490, 'x') + "target!";

// Alternation is ordered, not longest: "a|" on "xa" matches empty at 0 before ever reaching the
// 'a'. An empty match at the very end of the text is refused, so "^$" and "x*" on "" give -1.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Matching,
    ::testing::Values(
        // Literals, the required first character and the literal prefix.
        MatchCase{"abc", "xxabcxx", 2, 3}, MatchCase{"abc", "ababc", 2, 3},
        MatchCase{"abc", "abab", -1, 0}, MatchCase{"abd", "abcabcabd", 6, 3},
        MatchCase{"a", "", -1, 0},
        // Any character, anchors.
        MatchCase{"a.c", "abc", 0, 3}, MatchCase{"a.c", "ac", -1, 0},
        MatchCase{"^ab", "abab", 0, 2}, MatchCase{"^ab", "xab", -1, 0},
        MatchCase{"ab$", "abab", 2, 2}, MatchCase{"ab$", "aba", -1, 0}, MatchCase{"^$", "", -1, 0},
        MatchCase{"^abc$", "abc", 0, 3}, MatchCase{"^a|b", "xxb", 2, 1},
        MatchCase{"x^a", "x^a", -1, 0},
        // Sets.
        MatchCase{"[abc]+", "xxcabz", 2, 3}, MatchCase{"[^abc]+", "abxyc", 2, 2},
        MatchCase{"[a-c]+", "zbcadz", 1, 3}, MatchCase{"[]x]+", "a]x]b", 1, 3},
        MatchCase{"[^]x]+", "]]ab]", 2, 2}, MatchCase{"[-a]+", "b-a-", 1, 3},
        MatchCase{"[a-]+", "b-a-", 1, 3}, MatchCase{"[\\]+", "a\\\\b", 1, 2},
        MatchCase{"[b-a]", "ab", 1, 1}, MatchCase{"[0-9]+\\.[0-9]+", "x = 12.5;", 4, 4},
        // Escapes make special characters literal.
        MatchCase{"a\\.c", "abc a.c", 4, 3}, MatchCase{"\\(\\*\\)", "f(*)", 1, 3},
        MatchCase{"\\\\", "a\\b", 1, 1}, MatchCase{"\\$", "a$b", 1, 1},
        // Alternation: the first alternative that leads to a match wins.
        MatchCase{"a|ab", "ab", 0, 1}, MatchCase{"ab|a", "ab", 0, 2},
        MatchCase{"cat|dog", "hotdog", 3, 3}, MatchCase{"(a|ab)c", "abc", 0, 3},
        MatchCase{"a|", "xa", 0, 0}, MatchCase{"x(|a)y", "xy xay", 0, 2},
        // Greedy repetition that gives back what the rest needs.
        MatchCase{"a*", "aaa", 0, 3}, MatchCase{"a*ab", "aaab", 0, 4},
        MatchCase{"a+", "baaa", 1, 3}, MatchCase{"ab?c", "ac abc", 0, 2},
        MatchCase{"ab?c", "abbc abc", 5, 3}, MatchCase{".*x", "axbxc", 0, 4},
        MatchCase{"(ab)+c", "ababab abc", 7, 3}, MatchCase{"(ab)*c", "xababc", 1, 5},
        MatchCase{"(a|b)*c", "abbac", 0, 5}, MatchCase{"([a-z]+ )*;", "int a b ;", 0, 9},
        MatchCase{"a[bc]*c", "abcbcd", 0, 5}, MatchCase{"x+y+x", "xxyyxy", 0, 5},
        // Empty matches: allowed except at the very end of the text.
        MatchCase{"x*", "abc", 0, 0}, MatchCase{"x*", "", -1, 0}, MatchCase{"$", "abc", -1, 0},
        MatchCase{"b*$", "ab", 1, 1}, MatchCase{"", "a", 0, 0},
        // Bytes above 127 are characters like any other.
        MatchCase{"caf\xe9", "un caf\xe9", 3, 4}, MatchCase{"[\xe0-\xff]+", "ab\xe9\xe8z", 2, 2},
        MatchCase{"[^a-z]+", "ab\x80\x81\x01z", 2, 3}, MatchCase{".\xff", "\x01\xfe\xff", 1, 2},
        // Long lines.
        MatchCase{"target", k497, 490, 6}, MatchCase{"x*t", k497, 0, 491},
        MatchCase{"[a-z]+!$", k497, 0, 497}));

// A pattern that must fail to compile, and the exact string errorString must return for it.
struct ErrorCase {
    const char* pattern;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
    return out << "/" << c.pattern << "/";
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

// An invalid expression must also report no match on any text.
TEST_P(Errors, NameTheFault) {
    const RegularExpression re(GetParam().pattern);
    EXPECT_FALSE(re.isValid());
    EXPECT_EQ(re.errorString(), GetParam().message) << GetParam().pattern;
    EXPECT_FALSE(re.match("anything").hasMatch());
}

// Ten groups are refused whether they are sequential or nested. * or + over an operand that can be
// empty is refused. A second repetition operator directly after another is refused, and so is an
// operator with nothing before it.
INSTANTIATE_TEST_SUITE_P(
    BadPatterns, Errors,
    ::testing::Values(
        ErrorCase{"[z-a]", "Invalid [] range"}, ErrorCase{"[c-a]", "Invalid [] range"},
        ErrorCase{"[abc", "Trailing backslash"}, ErrorCase{"[]", "Trailing backslash"},
        ErrorCase{"[^]", "Trailing backslash"}, ErrorCase{"ab\\", "Trailing backslash"},
        ErrorCase{"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "Too many () in reg exp"},
        ErrorCase{"((((((((((a))))))))))", "Too many () in reg exp"},
        ErrorCase{"(a*)*", "Operand of +? could be empty"},
        ErrorCase{"(a?)+", "Operand of +? could be empty"},
        ErrorCase{"(a|)*", "Operand of +? could be empty"},
        ErrorCase{"()+", "Operand of +? could be empty"},
        ErrorCase{"^*", "Operand of +? could be empty"}, ErrorCase{"a**", "Bad regular expression"},
        ErrorCase{"a+?", "Bad regular expression"}, ErrorCase{"a?*", "Bad regular expression"},
        ErrorCase{"(a*)?*", "Bad regular expression"}, ErrorCase{"*a", "?*+ followed by nothing"},
        ErrorCase{"a|+b", "?*+ followed by nothing"}, ErrorCase{"(?a)", "?*+ followed by nothing"},
        ErrorCase{"(a", "Mismatched ()"}, ErrorCase{"a)", "Mismatched ()"},
        ErrorCase{"(a))", "Mismatched ()"}, ErrorCase{"((a)", "Mismatched ()"}));

// These are the accepted neighbours of the error cases. Nine groups compile. ? over a possibly
// empty operand is allowed, unlike * and + in "(a*)*" and "()+". An empty group and a group
// holding only an anchor are accepted.
TEST(RegexErrors, NineGroupsAndAnOptionalEmptyOperandAreAccepted) {
    for (const char* pattern : {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "(a*)?", "()", "(^a)"})
        EXPECT_TRUE(RegularExpression(pattern).isValid()) << pattern;
}

// 900 copies of "[ab]" must fit within kMaxProgramSize. Doubling that to 1800 copies, or a
// 40000-byte literal, must overflow it and fail with the generic message.
TEST(RegexErrors, ProgramsAreLimitedIn32766Bytes) {
    std::string sets;
    for (int i = 0; i < 900; ++i)
        sets += "[ab]";
    const RegularExpression fits(sets);
    ASSERT_TRUE(fits.isValid());
    EXPECT_LE(fits.programSize(), RegularExpression::kMaxProgramSize);
    EXPECT_EQ(RegularExpression(sets + sets).errorString(), "Bad regular expression");
    EXPECT_EQ(RegularExpression(std::string(40000, 'a')).errorString(), "Bad regular expression");
}

// The literal grows in 10-byte steps to 600 bytes. In "zz...kz" the capture is the literal plus
// the single k. Changing byte 400 of the subject must prevent any match, so every part of the
// literal is compared.
TEST(RegexLongLiterals, SpanSeveralNodes) {
    std::string literal;
    while (literal.size() < 600)
        literal += "abcdefghij";
    const RegularExpression re(literal + "k*");
    EXPECT_EQ(re.match("zz" + literal + "kz").captured(), literal + "k");
    std::string broken = literal;
    broken[400] = 'X';
    EXPECT_FALSE(re.match(broken).hasMatch());
}

// Index 0 is the whole match. A listed "" means the group took part but matched empty. Groups past
// the end of the vector are not checked.
struct CaptureCase {
    const char* pattern;
    const char* text;
    std::vector<const char*> groups; // group 0 first; null: took no part
};

TEST(RegexCaptures, GroupsTakeWhatTheirLastPassMatched) {
    // "((a)|(b))+" on "ab": group 2 keeps "a" from the first pass although the last pass took the
    // other branch. "(ab|a)(bc)?" on "abc" keeps the first alternative "ab", so (bc)? cannot match
    // and stays unset.
    const CaptureCase cases[] = {
        {"(a+)(b+)", "xaabbb", {"aabbb", "aa", "bbb"}},
        {"(a|b)*c", "abac", {"abac", "a"}},
        {"((a)|(b))+", "ab", {"ab", "b", "a", "b"}},
        {"(x)?y", "y", {"y", nullptr}},
        {"(a*)b", "b", {"b", ""}},
        {"([a-z]+)=([0-9]+)", "  width=640;", {"width=640", "width", "640"}},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)",
         "abcdefghi",
         {"abcdefghi", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
        {"(ab|a)(bc)?", "abc", {"ab", "ab", nullptr}},
    };
    for (const CaptureCase& c : cases) {
        const RegexMatch m = RegularExpression(c.pattern).match(c.text);
        ASSERT_TRUE(m.hasMatch()) << c.pattern;
        // SCOPED_TRACE adds the pattern and group number to any failure reported inside this
        // iteration.
        for (std::size_t group = 0; group < c.groups.size(); ++group) {
            SCOPED_TRACE(std::string(c.pattern) + " group " + std::to_string(group));
            if (c.groups[group]) {
                EXPECT_EQ(m.captured(static_cast<int>(group)), c.groups[group]);
            } else {
                EXPECT_EQ(m.capturedStart(static_cast<int>(group)), -1);
            }
        }
    }
}

// A search starting at 3 (the space) finds the word at 4, and one starting at 5 yields "wo".
// Starting at 7, the line end, finds nothing. "^" still means column 0, so "^t" fails from 4,
// while "$" still means the line end.
TEST(RegexMatchFrom, StartsLaterButKeepsTheLineStart) {
    const RegularExpression word("[a-z]+");
    const std::string line = "one two";
    EXPECT_EQ(word.match(line, 3).capturedStart(), 4);
    EXPECT_EQ(word.match(line, 5).captured(), "wo");
    EXPECT_FALSE(word.match(line, 7).hasMatch());
    EXPECT_FALSE(RegularExpression("^t").match(line, 4).hasMatch());
    EXPECT_EQ(RegularExpression("o$").match(line, 4).capturedStart(), 6);
}

// Folding applies to set ranges and negated sets too. In "[a-c]+x" on "zCBAX" the match starts at
// 1. "[^a]" on "Aab" skips both 'A' and 'a' and lands at 2. Bytes above 127 fold as well in the
// fifth case. The final check shows that matching is case-sensitive without the flag.
TEST(RegexCaseInsensitive, FoldsLettersOfTheCodePage) {
    struct Case {
        const char* pattern;
        const char* text;
        int offset;
    };
    const Case cases[] = {
        {"begin", "  BEGIN", 2},       {"BEGIN", "xBeGiN", 1},
        {"[a-c]+x", "zCBAX", 1},       {"[^a]", "Aab", 2},
        {"\xe9t\xe9", "\xc9T\xc9", 0}, {"end;", "END", -1},
        {"x*proc", "XXPROC", 0},       {"(if|while) *\\(", "WHILE (", 0},
    };
    for (const Case& c : cases) {
        const RegularExpression re(c.pattern, RegularExpression::CaseInsensitive);
        EXPECT_EQ(re.match(c.text).capturedStart(), c.offset) << c.pattern << " on " << c.text;
    }
    EXPECT_FALSE(RegularExpression("begin").match("BEGIN").hasMatch());
}

// requiredFirstCharacter is -1 unless the pattern begins with a plain literal outside any group:
// "ab*" gives 'a', while "a*b" and "(abc)" do not. isAnchored holds only when every alternative
// starts with ^. In "x?ab.cde" the required string is the three-byte "cde" rather than "ab". A
// pattern with a known first character or an anchor reports no required string in these cases.
TEST(RegexHints, FirstCharacterAnchorAndRequiredString) {
    struct Case {
        const char* pattern;
        int first;
        bool anchored;
        const char* required;
    };
    const Case cases[] = {
        {"abc", 'a', false, ""},
        {"ab*", 'a', false, ""},
        {"a*b", -1, false, "b"},
        {"^abc", -1, true, ""},
        {"^a|^b", -1, true, ""},
        {"^a|b", -1, false, ""},
        {"(abc)", -1, false, ""},
        {" *PROCEDURE [a-z]+", -1, false, "PROCEDURE "},
        {"x?ab.cde", -1, false, "cde"},
        {"[ \t]+PROC", -1, false, "PROC"},
        {"^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]", -1, true, ""},
        {"a*|b", -1, false, ""},
    };
    for (const Case& c : cases) {
        const RegularExpression re(c.pattern);
        ASSERT_TRUE(re.isValid()) << c.pattern;
        EXPECT_EQ(re.requiredFirstCharacter(), c.first) << c.pattern;
        EXPECT_EQ(re.isAnchored(), c.anchored) << c.pattern;
        EXPECT_EQ(re.requiredString(), c.required) << c.pattern;
    }
}

// The expected names differ by pattern. For the anchored PROC pattern it is the identifier the
// match begins with. For " *PROCEDURE " it is the text after the keyword, keeping the line's
// leading blanks, whatever the case flag. For the general pattern it is the first word. With an
// empty RegexMatch the whole line comes back.
TEST(RegexItemName, TakenFromTheMatchOrTheLine) {
    const RegularExpression proc("^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]");
    const std::string line = "Compute\tPROC NEAR";
    EXPECT_EQ(proc.itemName(line, proc.match(line)), "Compute");

    const RegularExpression procedure(" *PROCEDURE ");
    const std::string pascal = "  PROCEDURE Draw(x);";
    EXPECT_EQ(procedure.itemName(pascal, procedure.match(pascal)), "  Draw(x);");

    const RegularExpression procedureAnyCase(" *procedure ", RegularExpression::CaseInsensitive);
    EXPECT_EQ(procedureAnyCase.itemName(pascal, procedureAnyCase.match(pascal)), "  Draw(x);");

    const RegularExpression words("[a-z]+ +[a-z]+");
    const std::string text = "  first second third";
    EXPECT_EQ(words.itemName(text, words.match(text)), "first");
    EXPECT_EQ(words.itemName(text, RegexMatch()), text);
}

// \N inserts group N and \0 the whole match. A doubled backslash yields one literal backslash, so
// the '1' after it stays plain text. \3 refers to (x)?, which took no part, and inserts nothing. A
// backslash before a non-digit or at the end is copied unchanged.
TEST(RegexSubstitute, GroupsAndBackslashes) {
    const std::string line = "width=640";
    const RegexMatch m = RegularExpression("([a-z]+)=([0-9]+)(x)?").match(line);
    const struct {
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"\\2:\\1", "640:width"}, {"[\\0]", "[width=640]"}, {"a\\\\1", "a\\1"}, {"\\3-", "-"},
        {"\\x\\", "\\x\\"},       {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegularExpression::substitute(c.replacement, m), c.expected) << c.replacement;
}

// Patterns that make a plain backtracker take exponential time finish quickly
// and give the right answer on lines of editor length and well beyond.
TEST(RegexWork, PathologicalPatternsStayFast) {
    // Only the second case has a match, at 0 after 20000 a's. Each case must finish without giving
    // up, give the right offset and run under five seconds.
    const struct {
        const char* pattern;
        std::string text;
        int offset;
    } cases[] = {
        {"(a|a)*b", std::string(497, 'a'), -1},
        {"(a|a)*b", std::string(20000, 'a') + "b", 0},
        {"(a+)+b", std::string(5000, 'a'), -1},
        {"([a-z]+ *)*;", std::string(3000, 'w') + " x", -1},
        {"(x+x+)+y", std::string(2000, 'x'), -1},
        {"[a-z]*[0-9]", std::string(100000, 'q'), -1},
        {".*a.*b.*c", std::string(3000, 'a') + std::string(3000, 'b'), -1},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const RegexMatch m = RegularExpression(c.pattern).match(c.text);
        EXPECT_FALSE(m.gaveUp()) << c.pattern;
        EXPECT_EQ(m.capturedStart(), c.offset) << c.pattern;
        // The five-second limit is loose on purpose, so that a correct answer reached by
        // exponential work still fails the test.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.pattern;
    }
}

// On a line too long to remember every tried position, a pattern that needs
// exponential work stops at the bound and counts as not matching.
TEST(RegexWork, GivesUpPastTheBound) {
    const RegularExpression re("(a|a|a|a|a|a|a|a)*b");
    // A match does exist here, the bare "b" at the end reached by an empty repetition. Giving up
    // still yields no match at all.
    const RegexMatch m = re.match(std::string(140000, 'a') + "cb");
    EXPECT_TRUE(m.gaveUp());
    EXPECT_FALSE(m.hasMatch());
    // Work that only grows with the line is never cut short.
    EXPECT_TRUE(re.match(std::string(140000, 'a') + "b").hasMatch());
}

} // namespace
} // namespace scrib
