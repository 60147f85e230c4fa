/*
 * Tests three parts of the editor core on small inputs: splitting a line into tokens under a table
 * of delimiter pairs, searching a TextStore for a pattern, and measuring and wrapping a line with
 * per-byte advances. Each Token is compared as {start byte, length, kind}. Each Selection runs
 * from its first column to one past its last. The tokenizer's returned LineState carries an open
 * block comment into the next line's call.
 */
#include "ledit/lexer.h"
#include "ledit/line_layout.h"
#include "ledit/text_search.h"

#include <gtest/gtest.h>

namespace ledit {
namespace {

// The pairs the Eiffel and C tables are made of, in their order.
const std::vector<DelimiterPair> kEiffel = {{'"', '\\'}, {'\'', '\''}, {'-', '-'}, {'<', '<'},
                                            {'>', 0},    {':', '='},   {'/', '/'}, {'.', 0}};
// Unlike kEiffel, this table has a '/','*' pair and a '*','/' pair, and the tests expect block
// comments from it.
const std::vector<DelimiterPair> kC = {{'"', '\\'}, {'\'', '\''}, {'/', '/'}, {'/', '*'},
                                       {'*', '/'},  {'!', '='},   {1, 1},     {'*', 0}};

// One input line with the complete token list it must produce, in order.
struct TokenCase {
    const char* line;
    std::vector<Token> tokens;
};

// Starts from `state`, which is Code unless a test continues a comment, and ignores the returned
// state. SCOPED_TRACE puts the line text on any failure.
void expectTokens(const LexRules& rules, const TokenCase& c, LineState state = LineState::Code) {
    SCOPED_TRACE(c.line);
    std::vector<Token> tokens;
    rules.tokenize(c.line, state, tokens);
    EXPECT_EQ(tokens, c.tokens);
}

// Escaped quotes stay inside a string: "a\"b" with its quotes is one 6-byte quoted token. A string
// with no closing quote runs to the line end as TokenOpenQuoted ("open is 5 bytes at 11). "1.5e3"
// is one number, and paired characters such as ":=", "//" and "<<" are single operators. A byte
// above 127, like an underscore or a digit, continues a word, so "caf\xE9_2" is one 6-byte word.
TEST(LexerTest, EiffelLinesBecomeTokens) {
    const LexRules rules(kEiffel);
    const TokenCase cases[] = {
        {"x := 10 -- set x",
         {{0, 1, TokenWord}, {2, 2, TokenOperator}, {5, 2, TokenNumber}, {8, 8, kCommentToken}}},
        {"s := \"a\\\"b\"", {{0, 1, TokenWord}, {2, 2, TokenOperator}, {5, 6, TokenQuoted}}},
        {"c := 'x' + \"open",
         {{0, 1, TokenWord},
          {2, 2, TokenOperator},
          {5, 3, TokenQuoted},
          {9, 1, TokenOperator},
          {11, 5, TokenOpenQuoted}}},
        {"r := 1.5e3 // 2",
         {{0, 1, TokenWord},
          {2, 2, TokenOperator},
          {5, 5, TokenNumber},
          {11, 2, TokenOperator},
          {14, 1, TokenNumber}}},
        {"a.b<<c",
         {{0, 1, TokenWord},
          {1, 1, TokenOperator},
          {2, 1, TokenWord},
          {3, 2, TokenOperator},
          {5, 1, TokenWord}}},
        {"caf\xE9_2 #", {{0, 6, TokenWord}, {7, 1, TokenOperator}}},
    };
    for (const TokenCase& c : cases)
        expectTokens(rules, c);
    // Neither '/','*' nor '*','/' is in the Eiffel table.
    EXPECT_FALSE(rules.hasBlockComments());
}

TEST(LexerTest, CBlockCommentsSpanLines) {
    const LexRules rules(kC);
    ASSERT_TRUE(rules.hasBlockComments());
    std::vector<Token> tokens;
    EXPECT_EQ(rules.tokenize("a /* open", LineState::Code, tokens), LineState::BlockComment);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 1, TokenWord}, {2, 7, kCommentToken}}));
    expectTokens(
        rules,
        {"still */ b != c",
         {{0, 8, kCommentToken}, {9, 1, TokenWord}, {11, 2, TokenOperator}, {14, 1, TokenWord}}},
        LineState::BlockComment);
    // A block comment closed on its own line returns to code, and "//" comments out the rest.
    expectTokens(
        rules,
        {"x /*a*/ y // z",
         {{0, 1, TokenWord}, {2, 5, kCommentToken}, {8, 1, TokenWord}, {10, 4, kCommentToken}}});
    tokens.clear();
    EXPECT_EQ(rules.tokenize("*/", LineState::Code, tokens), LineState::Code);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 1, TokenOperator}, {1, 1, TokenOperator}}));
}

// Request fields run pattern, search up, whole word, match case. Matching ignores case unless
// asked. Down finds the first match starting at or after `from`. Up finds a match lying before
// `from`, and neither direction wraps. From {0,10}, the end of "Beta", the next match is {0,11}.
// Up from {0,6} finds nothing, because "Beta" starts there. Whole word skips "betamax". An empty
// pattern never matches.
TEST(TextSearchTest, FindsDownUpWholeWordsAndCase) {
    TextStore text;
    text.assign("alpha Beta beta\nbetamax beta\nBETA");
    struct Case {
        const char* name;
        TextPosition from;
        SearchRequest request;
        std::optional<Selection> found;
    } cases[] = {
        {"down", {0, 0}, {"beta"}, Selection{{0, 6}, {0, 10}}},
        {"down, match case", {0, 0}, {"beta", false, false, true}, Selection{{0, 11}, {0, 15}}},
        {"down from a match's end", {0, 10}, {"beta"}, Selection{{0, 11}, {0, 15}}},
        {"down, whole word", {1, 0}, {"beta", false, true}, Selection{{1, 8}, {1, 12}}},
        {"down, last line", {1, 12}, {"beta"}, Selection{{2, 0}, {2, 4}}},
        {"down, nothing after", {2, 1}, {"beta"}, std::nullopt},
        {"up", {1, 8}, {"beta", true}, Selection{{1, 0}, {1, 4}}},
        {"up, whole word", {1, 8}, {"beta", true, true}, Selection{{0, 11}, {0, 15}}},
        {"up, nothing before", {0, 6}, {"beta", true}, std::nullopt},
        {"latin-1 case", {0, 0}, {"\xC9T\xC9"}, std::nullopt},
        {"empty pattern", {0, 0}, {""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindText(text, c.from, c.request), c.found);
    }
    // Case folding also pairs bytes above 127, so the upper-case pattern finds this lower-case
    // text.
    TextStore accents;
    accents.assign("\xE9t\xE9");
    EXPECT_TRUE(FindText(accents, {}, {"\xC9T\xC9"}));
    // IsMatch checks that the given span itself satisfies the request. "BETA" ignores case and
    // fits the whole word "Beta" at 6..10.
    EXPECT_TRUE(IsMatch(text, {0, 6}, {0, 10}, {"BETA", false, true}));
    // This span is the "beta" prefix of "betamax", so the whole-word test fails.
    EXPECT_FALSE(IsMatch(text, {1, 0}, {1, 4}, {"beta", false, true}));
}

// Every byte is 10 wide and tab stops are every 40. A tab always moves to the next stop: after
// "abcd" at 40 it goes to 80, and in "ab\t\tc" the tabs end at 40 and 80, so 'c' ends at 90.
// columnAt picks the nearest column boundary, clamped to 0..length: 14 gives 1, 16 gives 2, and 30
// inside the tab (10..40) gives 2.
TEST(LineLayoutTest, TabsStopAndWordsWrap) {
    // The same answers by column arithmetic (fixed pitch) and byte by byte.
    for (const bool fixedPitch : {false, true}) {
        SCOPED_TRACE(fixedPitch ? "fixed pitch" : "byte by byte");
        Advances advances;
        advances.width.fill(10);
        advances.tabWidth = 40;
        if (fixedPitch)
            advances.findUniformWidth();
        // findUniformWidth stores the common width when all bytes match. Zero means measure byte
        // by byte.
        EXPECT_EQ(advances.uniform, fixedPitch ? 10 : 0);
        EXPECT_EQ(advances.x("a\tb", 2), 40);
        EXPECT_EQ(advances.x("abcd\tb", 5), 80);
        EXPECT_EQ(advances.x("ab\t\tc", 5), 90);
        EXPECT_EQ(advances.columnAt("abc", 14), 1u);
        EXPECT_EQ(advances.columnAt("abc", 16), 2u);
        EXPECT_EQ(advances.columnAt("abc", 999), 3u);
        EXPECT_EQ(advances.columnAt("a\tb", 30), 2u);
        EXPECT_EQ(advances.columnAt("a\tb", 20), 1u);
        EXPECT_EQ(advances.columnAt("abc", -5), 0u);
        int left = 0;
        // Column 3 ('c') spans 40..50, which holds x = 45. Its left edge is returned through
        // `left`.
        EXPECT_EQ(advances.firstColumnPast("ab\tcd", 45, left), 3u);
        EXPECT_EQ(left, 40);
        // Ten columns to a row: break after the last blank that fits, or where full.
        EXPECT_EQ(WrapRows("one two three four", 100, advances), (std::vector<std::size_t>{0, 8}));
        EXPECT_EQ(WrapRows("abcdefghijklmnopqrstuvwxy", 100, advances),
                  (std::vector<std::size_t>{0, 10, 20}));
        EXPECT_EQ(WrapRows("ab abcdefghijklmn", 100, advances),
                  (std::vector<std::size_t>{0, 3, 13}));
        EXPECT_EQ(WrapRows("", 100, advances), (std::vector<std::size_t>{0}));
    }
    Advances proportional;
    proportional.width.fill(10);
    proportional.width['i'] = 4;
    // One narrower byte makes widths unequal, so uniform stays 0 and "ii" measures 4 + 4 = 8.
    proportional.findUniformWidth();
    EXPECT_EQ(proportional.uniform, 0);
    EXPECT_EQ(proportional.x("iix", 2), 8);
}

} // namespace
} // namespace ledit
