// Edit scripts applied to texts: results, the five error messages, and chains.
#include "cms/cms_error.h"
#include "cms/line_sequence.h"

#include <gtest/gtest.h>
#include <random>

namespace scrib::cms {
namespace {

std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Archive form is the default, so "@" rules apply unless Patch is passed.
std::vector<std::string> applied(const std::vector<std::string>& source, std::string_view script,
                                 ScriptForm form = ScriptForm::Archive) {
    LineSequence text(views(source));
    text.apply(script, form);
    const std::vector<std::string_view> result = text.lines();
    return {result.begin(), result.end()};
}

const std::vector<std::string> kFive = {"1", "2", "3", "4", "5"};

TEST(EditScript, CommandsUseOriginalLineNumbers) {
    EXPECT_EQ(applied(kFive, "d3 1\n"), (std::vector<std::string>{"1", "2", "4", "5"}));
    EXPECT_EQ(applied(kFive, "a5 1\nsix\n"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "six"}));
    EXPECT_EQ(applied(kFive, "a0 1\nzero\nd2 2\na3 2\nx\ny\nd5 1\n"),
              (std::vector<std::string>{"zero", "1", "x", "y", "4"}));
    // The last inserted line may lack a line end.
    EXPECT_EQ(applied({}, "a0 2\na\nb"), (std::vector<std::string>{"a", "b"}));
}

TEST(EditScript, ArchiveFormUndoublesAtSigns) {
    // In Archive form "@@" in inserted text stands for one "@", so "mail@@home" becomes
    // "mail@home".
    EXPECT_EQ(applied(kFive, "d1 5\na5 2\n@@\nmail@@home\n"),
              (std::vector<std::string>{"@", "mail@home"}));
    // A patch script's lines are plain.
    EXPECT_EQ(applied(kFive, "d1 5\na5 1\n@@\n", ScriptForm::Patch),
              (std::vector<std::string>{"@@"}));
}

// A text's last line end goes with whichever line ends it: a script may insert
// a last line without one, and deleting the last line gives the text the end of
// the line before.
TEST(EditScript, LastLineEndFollowsTheLastLine) {
    struct Case {
        bool sourceEnds;
        const char* script;
        std::vector<std::string> lines;
        bool ends;
    };
    const Case cases[] = {
        {true, "a2 1\nx", {"1", "2", "x"}, false},
        {true, "a0 1\nx", {"x", "1", "2"}, true},
        {false, "d2 1\n", {"1"}, true},
        {false, "d1 1\n", {"2"}, false},
        {false, "a1 1\nx\n", {"1", "x", "2"}, false},
        {false, "d2 1\na2 1\ny", {"1", "y"}, false},
        {false, "d2 1\na2 1\ny\n", {"1", "y"}, true},
        {true, "d1 2\n", {}, true},
    };
    const std::vector<std::string> source = {"1", "2"};
    for (const Case& c : cases) {
        // The second argument says whether the source's last line has a line end.
        LineSequence text(views(source), c.sourceEnds);
        text.apply(c.script, ScriptForm::Archive);
        const std::vector<std::string_view> lines = text.lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.script;
        EXPECT_EQ(text.endsWithLineEnd(), c.ends) << c.script;
    }
}

// Each case pairs a script with the exact message it must raise.
struct BadScript {
    const char* script;
    const char* message;
};

class BadScripts : public testing::TestWithParam<BadScript> {};

// Passes only when apply throws CmsError with that message; any other exception escapes and fails
// the test.
TEST_P(BadScripts, ReportTheirMessage) {
    try {
        applied(kFive, GetParam().script);
        FAIL() << "accepted " << GetParam().script;
    } catch (const CmsError& error) {
        EXPECT_STREQ(error.what(), GetParam().message) << GetParam().script;
    }
}

// "x" sits where a command is due; a missing count gives the same message as a missing line;
// delete lines are 1-based and must lie within the five lines; commands must go in ascending,
// non-overlapping order; a count must be positive; a2 3 runs out of text; and a lone "@" in
// Archive text has no partner.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadScripts,
    testing::Values(BadScript{"c1 1\n", "unknown command in edit script: c"},
                    BadScript{"d1 1\nx\n", "unknown command in edit script: x"},
                    BadScript{"d 1\n", "missing line number in edit script"},
                    BadScript{"a1\nline\n", "missing line number in edit script"},
                    BadScript{"d6 1\n", "incorrect range in edit script"},
                    BadScript{"d4 3\n", "incorrect range in edit script"},
                    BadScript{"d0 1\n", "incorrect range in edit script"},
                    BadScript{"a6 1\nx\n", "incorrect range in edit script"},
                    BadScript{"d3 1\nd2 1\n", "incorrect range in edit script"},
                    BadScript{"d2 2\nd3 1\n", "incorrect range in edit script"},
                    BadScript{"a3 1\nx\na2 1\ny\n", "incorrect range in edit script"},
                    BadScript{"d1 0\n", "incorrect range in edit script"},
                    BadScript{"a2 3\nx\ny\n", "EOF during edit"},
                    BadScript{"a2 1\nmail@home\n", "Missing string delimiter in edit script"}));

// A chain of random scripts applied to one sequence gives what applying each to a
// plain array gives.
TEST(EditScript, LongChainsMatchAPlainArray) {
    // Each round writes a script and, in step, the expected next text, then checks that the
    // sequence gives the same after all 500 rounds.
    std::mt19937 random(7);
    std::vector<std::string> plain;
    for (int i = 0; i < 200; ++i)
        plain.push_back("base " + std::to_string(i));
    LineSequence sequence(views(plain));
    std::vector<std::string> scripts;
    scripts.reserve(500);
    for (int round = 0; round < 500; ++round) {
        std::string script;
        std::vector<std::string> next;
        // A 0-based index into `plain`; commands are written 1-based, so deleting from here writes
        // d(line+1).
        std::size_t line = 0;
        while (line < plain.size()) {
            // Rates chosen so that the text neither dies out nor explodes.
            const unsigned pick = random() % 1000;
            // 2.5% of steps delete one to three lines, half of them then adding one replacement
            // line; 2% insert two lines; the rest copy a line.
            if (pick < 25) {
                const std::size_t count = 1 + random() % 3;
                // A deletion would run past the end, so the round stops and the rest is copied
                // unchanged below.
                if (line + count > plain.size())
                    break;
                script += "d" + std::to_string(line + 1) + " " + std::to_string(count) + "\n";
                line += count;
                if (random() % 2) {
                    script += "a" + std::to_string(line) + " 1\n";
                    next.push_back("r" + std::to_string(round) + "l" + std::to_string(line));
                    script += next.back() + "\n";
                }
            } else if (pick < 45) {
                // Inserting after `line` lines puts the two new lines before plain[line]; round
                // and index keep each inserted line unique.
                script += "a" + std::to_string(line) + " 2\n";
                for (int k = 0; k < 2; ++k) {
                    next.push_back("i" + std::to_string(round) + "." + std::to_string(k));
                    script += next.back() + "\n";
                }
            } else {
                next.push_back(plain[line]);
                ++line;
            }
        }
        next.insert(next.end(), plain.begin() + static_cast<std::ptrdiff_t>(line), plain.end());
        // `scripts` keeps every script alive for the whole test, and reserve(500) stops the vector
        // from reallocating, so each script string stays at one address across all rounds.
        scripts.push_back(script);
        sequence.apply(scripts.back(), ScriptForm::Archive);
        plain = next;
    }
    const std::vector<std::string_view> result = sequence.lines();
    EXPECT_EQ(std::vector<std::string>(result.begin(), result.end()), plain);
}

} // namespace
} // namespace scrib::cms
