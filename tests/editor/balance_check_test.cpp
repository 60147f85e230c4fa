/*
 * Tests the C and Eiffel balance checkers on a document opened through the editor fixture. Each
 * case text is opened as a.c or a.e, the matching checker runs, and its first problem, or "" when
 * it finds none, is compared with the expected message. expected() builds the full message by
 * putting the document path in front, unless the message starts with '=', in which case it is
 * taken whole.
 */
#include "editor/text/balance_check.h"
#include "editor/text/document_list.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

struct BalanceCase {
    const char* source;
    // After "<name>: "; the whole text after a leading '='; "" for none.
    const char* message;
};

class BalanceTest : public EditorTest {
protected:
    // Sets eiffel_ before opening, so that expected() puts the same file name as the document in
    // front of the message.
    std::string check(std::string_view source, bool eiffel) {
        eiffel_ = eiffel;
        open(source, eiffel ? "a.e" : "a.c");
        const auto problem = eiffel ? CheckEiffelBalance(document()) : CheckCBalance(document());
        // A checker that finds nothing returns an empty optional, which becomes "" and so equals
        // expected("").
        return problem.value_or("");
    }
    bool eiffel_ = false;
    // Turns the short form of BalanceCase::message into the text the checker returns.
    std::string expected(const char* message) {
        if (!*message)
            return "";
        if (message[0] == '=')
            return message + 1;
        return path(eiffel_ ? "a.e" : "a.c") + ": " + message;
    }
};

TEST_F(BalanceTest, CSourcesGiveTheirFirstProblem) {
    const BalanceCase cases[] = {
        {"int main(void)\n{\n  return 0;\n}\n", ""},
        {"for (i = 0; i < n; i++) x();\n", ""},
        {"/* ( { [ \" ' */\n// ) } ]\nint a;\n", ""},
        {"#define X(a) ((a)\n#if 0\n#endif\n", ""},
        {"#define LONG(a) \\\n   ((a)\nint x;\n", ""},
        {"char c = '\\'', d = '\\x41', e = '\\0', f = '\"';\n", ""},
        {"s = \"a \\\" ( b\";\n", ""},
        {"x = \"abc;\n", "unfinished string line 1"},
        {"c = 'ab';\n", "incorrect char constant line 1"},
        {"c = '';\n", "incorrect char constant line 1"},
        {"f(a));\n", "too many ')' at line 1"},
        {"a[1]];\n", "too many ']' at line 1"},
        {"f(\n  a,\n  {\n", "Mismatched () after line 1"},
        {"\nf((a)\n", "Mismatched () after line 2"},
        {"}\n", "too many } at line 1"},
        {"{\n  {\n}\n", "mismatched { } after line 1"},
        {"{\n\n{\n", "mismatched { } after line 3"},
        {"f(a; b);\n", "Syntax error line 1"},
        {"for (i = f(a; b); ;) x;\n", "Syntax error line 1"},
        {"format (a; b);\n", "Syntax error line 1"},
        {"#endif\n", "=#endif without matching #if line 1"},
        {"#ifdef A\n#if B\n#endif\n", "#if without matching #endif line 1"},
    };
    for (const BalanceCase& c : cases)
        EXPECT_EQ(check(c.source, false), expected(c.message)) << c.source;
}

// Eiffel strings escape with '%', "--" starts a comment, and ')' inside a character constant does
// not count.
TEST_F(BalanceTest, EiffelSourcesGiveTheirFirstProblem) {
    const BalanceCase cases[] = {
        {"feature f (a: INTEGER) is\n  do\n    x := \"a%\"(b\"  -- )\n  end\n", ""},
        {"c := ')'\n", ""},
        {"x := \"open\n", "unfinished string line 1"},
        {"f (a))\n", "too many ')' at line 1"},
        {"a]\n", "too many ']' at line 1"},
        {"f (a,\n  (b\n", "Mismatched () after line 2"},
    };
    for (const BalanceCase& c : cases)
        EXPECT_EQ(check(c.source, true), expected(c.message)) << c.source;
}

TEST_F(BalanceTest, DeepNestingNamesTheInnermostRecordedLine) {
    std::string source;
    for (int i = 0; i < 20; ++i)
        source += "{\n";
    EXPECT_EQ(check(source, false), path("a.c") + ": mismatched { } after line 15");
}

} // namespace
} // namespace scrib::testing
