#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> args;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsLikeTheCRunTime) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"prog", {"prog"}},
                      SplitCase{"  prog   a  b\tc ", {"prog", "a", "b", "c"}},
                      // The program name keeps its backslashes; quotes only group.
                      SplitCase{R"("C:\Program Files\mox\bin\make.exe" -f x)",
                                {R"(C:\Program Files\mox\bin\make.exe)", "-f", "x"}},
                      SplitCase{R"(a\b\"c d)", {R"(a\b\c d)"}},
                      SplitCase{R"(p "a b" c)", {"p", "a b", "c"}},
                      SplitCase{R"(p a"b c"d)", {"p", "ab cd"}},
                      // Backslashes are literal unless a quote follows.
                      SplitCase{R"(p a\\b c\)", {"p", R"(a\\b)", R"(c\)"}},
                      // 2n backslashes + quote: n backslashes, the quote toggles.
                      SplitCase{R"(p "a\\" b)", {"p", R"(a\)", "b"}},
                      // 2n+1 backslashes + quote: n backslashes and a literal quote.
                      SplitCase{R"(p a\"b)", {"p", R"(a"b)"}},
                      SplitCase{R"(p a\\\"b)", {"p", R"(a\"b)"}},
                      // "" inside quotes is a literal quote.
                      SplitCase{R"(p "a""b" c)", {"p", R"(a"b)", "c"}},
                      // An empty quoted argument is kept.
                      SplitCase{R"(p "" x)", {"p", "", "x"}},
                      // An unterminated quote runs to the end.
                      SplitCase{R"(p "a b)", {"p", "a b"}}));

TEST(QuoteArgument, RoundTripsThroughSplit) {
    const std::vector<std::string> args = {
        "prog",      "plain",         "with space",        R"(back\slash)",
        R"(trail\)", R"(q"uote)",     R"(both \" and \\)", "",
        "tab\there", R"(end space\ )"};
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
}

} // namespace
} // namespace platform
