/*
 * Tests the delimiter tables built from description strings, the choice of table by file name, and
 * TokenColour, which picks a colour from the token kind, the keywords of a syntax set and the
 * colour settings.
 */
#include "yarn/settings/delimiters.h"
#include "yarn/settings/token_colour.h"

#include <gtest/gtest.h>

namespace yarn {
namespace {

using ledit::DelimiterPair;

// Checks the pair count of both built-in descriptions and a few entries at fixed positions, so
// changing either string shows up here.
TEST(DelimiterTableTest, TheTwoTablesHaveTheirPairs) {
    const auto eiffel = BuildDelimiterTable(kEiffelDelimiters);
    ASSERT_EQ(eiffel.size(), 28u);
    EXPECT_EQ(eiffel[0], (DelimiterPair{'"', '\\'}));
    EXPECT_EQ(eiffel[2], (DelimiterPair{'-', '-'}));
    EXPECT_EQ(eiffel[16], (DelimiterPair{':', '='}));
    EXPECT_EQ(eiffel[27], (DelimiterPair{'/', 0}));
    const auto c = BuildDelimiterTable(kCDelimiters);
    ASSERT_EQ(c.size(), 27u);
    EXPECT_EQ(c[3], (DelimiterPair{'/', '*'}));
    EXPECT_EQ(c[4], (DelimiterPair{'*', '/'}));
}

TEST(DelimiterTableTest, CodesAndLimits) {
    EXPECT_EQ(BuildDelimiterTable("0x3a4b2"),
              (std::vector<DelimiterPair>{{1, 1}, {'a', 3}, {'b', 4}}));
    // An overlong description is cut at kMaxDelimiterPairs instead of growing the table.
    EXPECT_EQ(BuildDelimiterTable(std::string(600, '0')).size(), kMaxDelimiterPairs);
}

// Extensions match regardless of case (A.H takes the C table). Names with no C extension,
// including names with no extension at all, fall back to the Eiffel table.
TEST(DelimiterTableTest, TheTableIsChosenByExtension) {
    const std::pair<const char*, std::string_view> cases[] = {
        {"a.e", kEiffelDelimiters}, {"a.c", kCDelimiters},           {"a.cpp", kCDelimiters},
        {"A.H", kCDelimiters},      {"Makefile", kEiffelDelimiters}, {"a.txt", kEiffelDelimiters},
    };
    for (const auto& [path, table] : cases)
        EXPECT_EQ(DelimiterDescriptionFor(path), table) << path;
}

// Keyword lookup is case-sensitive, so "Class" gets the default colour. Quoted and open-quoted
// tokens both take quotedText, and operators take the default colour.
TEST(TokenColourTest, KindsAndKeywordsDecideTheColour) {
    CSyntaxColoring coloring;
    coloring.number = 1;
    coloring.defaultColour = 2;
    coloring.quotedText = 3;
    CSyntaxSet set;
    set.keywordColours.set("class", 9);
    struct Case {
        std::uint16_t kind;
        const char* text;
        ColorRef colour;
    } cases[] = {
        {ledit::TokenWord, "class", 9},   {0x8000, "class", 9},
        {ledit::TokenWord, "Class", 2},   {ledit::TokenWord, "x", 2},
        {ledit::TokenQuoted, "\"s\"", 3}, {ledit::TokenOpenQuoted, "\"s", 3},
        {ledit::TokenNumber, "12", 1},    {0x0014, "1.5", 1},
        {ledit::TokenOperator, ":=", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenColour(coloring, &set, {c.kind, c.text}), c.colour);
    }
    // With no syntax set the result is empty, even for a word that would be a keyword.
    EXPECT_EQ(TokenColour(coloring, nullptr, {ledit::TokenWord, "class"}), std::nullopt);
    set.keywordColours.erase("class");
    // Once the keyword is erased, the same word falls back to the default colour.
    EXPECT_EQ(TokenColour(coloring, &set, {ledit::TokenWord, "class"}), 2u);
}

} // namespace
} // namespace yarn
