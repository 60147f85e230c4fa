/*
 * Checks the single current search pattern, which CompilePattern replaces. MatchPattern runs that
 * pattern over one line and returns the start index, with the match length passed back through its
 * out parameter, and PatternItemName reads a name from the last match. Messages go through the
 * scripted UI installed by the fixture, so each test can inspect what would have been shown.
 */
#include "editor/regex/regex.h"
#include "platform/scripted_ui.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

class CurrentPatternTest : public ::testing::Test {
protected:
    platform::ScriptedUi script;
    // ScopedUi installs the script for the test's lifetime; being declared after script, it is
    // built after it and destroyed before it.
    platform::ScopedUi scope{script};
};

TEST_F(CurrentPatternTest, CompiledPatternMatchesLines) {
    ASSERT_TRUE(CompilePattern("[a-z]+\\("));
    EXPECT_EQ(CurrentPattern().pattern(), "[a-z]+\\(");
    int length = -1;
    // 'compute(' starts at index 4 of 'x = compute(1);' and spans seven letters plus the
    // parenthesis, so length is 8.
    EXPECT_EQ(MatchPattern("x = compute(1);", length), 4);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(MatchPattern("no call here", length), -1);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(CurrentPatternTest, ErrorsAreShownAndLeaveNothingToMatch) {
    ASSERT_TRUE(CompilePattern("abc"));
    EXPECT_FALSE(CompilePattern("[z-a]"));
    EXPECT_FALSE(CompilePattern("(a"));
    // Each failed compile reports its own message, in call order.
    EXPECT_EQ(script.errors(), (std::vector<std::string>{"Invalid [] range", "Mismatched ()"}));
    EXPECT_EQ(script.shown()[0].title, "Error");
    int length = 0;
    // Even 'abc', which the earlier pattern matched, now gives -1: the failed compiles left no
    // usable pattern.
    EXPECT_EQ(MatchPattern("abc", length), -1);
}

TEST_F(CurrentPatternTest, GivingUpIsToldOncePerExpression) {
    ASSERT_TRUE(CompilePattern("(a|a|a|a|a|a|a|a)*b"));
    // A long run of 'a's before 'cb' makes the repeated alternation try so many paths that the
    // matcher gives up, and the test expects -1 rather than a position.
    const std::string line = std::string(140000, 'a') + "cb";
    int length = 0;
    EXPECT_EQ(MatchPattern(line, length), -1);
    EXPECT_EQ(MatchPattern(line, length), -1);
    // Two give-ups with the same compiled expression produce a single message, and that message
    // names the expression.
    ASSERT_EQ(script.errors().size(), 1u);
    EXPECT_NE(script.errors()[0].find("(a|a|a|a|a|a|a|a)*b"), std::string::npos);

    // Compiling the same text again counts as a new expression, so its first give-up is reported
    // again.
    ASSERT_TRUE(CompilePattern("(a|a|a|a|a|a|a|a)*b"));
    EXPECT_EQ(MatchPattern(line, length), -1);
    EXPECT_EQ(script.errors().size(), 2u);
}

TEST_F(CurrentPatternTest, ItemNameFollowsTheLastMatch) {
    ASSERT_TRUE(CompilePattern("^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]"));
    int length = 0;
    const std::string line = "Setup PROC NEAR";
    ASSERT_EQ(MatchPattern(line, length), 0);
    // After a hit the item name is the leading identifier before PROC; after a miss the whole line
    // comes back unchanged.
    EXPECT_EQ(PatternItemName(line), "Setup");
    ASSERT_EQ(MatchPattern("; comment", length), -1);
    EXPECT_EQ(PatternItemName("; comment"), "; comment");
}

} // namespace
} // namespace scrib
