// The measures of C functions over a table of bodies, the start of a header
// comment, and the Audit report written from them.
#include "analysis/metrics/audit_report.h"
#include "analysis/metrics/function_metrics.h"
#include "editor/text/document.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace scrib::testing {
namespace {

// The measures a case names, as "key=value" words.
std::map<std::string, std::string> measuresOf(const FunctionMetrics& m) {
    // Every measure as text under the short key the cases use; level is a double, so to_string
    // gives six decimals, as in "level=0.000000".
    std::map<std::string, std::string> all = {
        {"lines", std::to_string(m.lines)},
        {"chars", std::to_string(m.characters)},
        {"comments", std::to_string(m.commentCharacters)},
        {"N1", std::to_string(m.totalOperators)},
        {"N2", std::to_string(m.totalOperands)},
        {"n1", std::to_string(OperatorKindsUsed(m))},
        {"n2", std::to_string(m.distinctOperands)},
        {"refs", std::to_string(m.references)},
        {"expr", std::to_string(m.expressions)},
        {"depth", std::to_string(m.maxDepth)},
        {"gotos", std::to_string(m.gotos)},
        {"control", std::to_string(m.controlOperators)},
        {"level", std::to_string(m.level)},
    };
    // Adds op0 up to op(kOperatorKinds - 1), the count of each single operator kind, so a case can
    // check kinds one by one.
    for (int kind = 0; kind < kOperatorKinds; ++kind)
        all["op" + std::to_string(kind)] =
            std::to_string(m.operatorCounts[static_cast<std::size_t>(kind)]);
    return all;
}

// One measured body: a description, the text placed between the function's braces, and the
// expected measures as space-separated "key=value" words.
struct BodyCase {
    const char* what;
    const char* body; // between "int f(void)\n{\n" and "\n}\n"
    const char* expected;
};

class MeasureTest : public AnalysisTest, public ::testing::WithParamInterface<BodyCase> {};

// Only the measures a case names are checked. "x /= 2" counts under op1 with op0 and op31 at zero,
// while "!=" counts under both op19 and op31. In the "//" case, 13 is the 8 characters of the line
// plus the 5 of its comment counted again. With no identifiers n2 is 0 and so is the level, and
// "_name" and "__name" are one distinct operand.
const BodyCase kBodies[] = {
    {"a division assignment is one operator of its own", "x /= 2;",
     "op1=1 op0=0 op31=0 N2=2 expr=1"},
    {"an inequality counts '!' and '='", "if (a != b) return;", "op19=1 op31=1 N1=6 control=2"},
    {"float and const are control keywords, char and int are not",
     "float v; const int c; char h; int i;", "control=2 N1=5 n2=4"},
    {"a '//' comment counts in the characters once more", "x; // ab",
     "lines=2 chars=13 comments=5"},
    {"a block comment over two lines", "/* a\n b */ x;", "lines=3 chars=14 comments=9 N2=1"},
    {"numbers only: operands but no identifiers, level 0", "return 1 + 2;",
     "N2=2 n2=0 level=0.000000"},
    {"every kind of number is one operand", "y = 1e5 + 0x1FUL + 0.5 + 017 + 3.f;",
     "N2=6 n2=1 op20=0"},
    {"strings with escapes and a continued line", "s = \"a\\\"b\"; t = \"ab\\\ncd\";",
     "lines=3 N2=4 n2=2 expr=2"},
    {"character constants", "c = '\\n' + '\\x41' + '\\'' + '\\0' + 'a';", "N2=6 n2=1 op2=4"},
    {"member names and the two kinds of '*'", "p->next.q = *p * (int *)v;",
     "op7=1 op20=1 op34=2 op32=1 n2=2 refs=3"},
    {"'*=' and the longest operators", "a *= b <<= c >= d && e++ || f--;",
     "op33=1 op22=1 op31=1 op25=1 op13=1 op4=1 op10=1 op8=1"},
    {"nested braces", "{ { } }\n{ }", "depth=3"},
    {"goto is a control keyword and a goto", "goto out; out: return;",
     "gotos=1 control=2 N2=2 n2=1"},
    {"directives: '#' and the directive's name", "#ifdef X\n x;\n#endif",
     "op37=2 N2=2 n2=2 lines=4"},
    {"a leading '_' is skipped", "_name = __name;", "N2=2 n2=1"},
};

// Measures f and checks each word of the case against the map from measuresOf.
TEST_P(MeasureTest, CountsTheBody) {
    const BodyCase& c = GetParam();
    openC(std::string("int f(void)\n{\n") + c.body + "\n}\n");
    const auto metrics = MeasureFunction(document(), function("f"));
    // Stops the case if f cannot be measured, before *metrics is used.
    ASSERT_TRUE(metrics);
    const auto measures = measuresOf(*metrics);
    std::istringstream expected(c.expected);
    // Reads the expectations word by word; the part before '=' is the key and the rest is the
    // expected text.
    for (std::string word; expected >> word;) {
        const std::size_t equals = word.find('=');
        // at() throws for a key that measuresOf does not produce, so a misspelt key fails the case
        // instead of passing unnoticed.
        EXPECT_EQ(measures.at(word.substr(0, equals)), word.substr(equals + 1)) << word;
    }
}

// Names each instance "case" plus its index, since the descriptions hold characters that test
// names may not contain.
INSTANTIATE_TEST_SUITE_P(Bodies, MeasureTest, ::testing::ValuesIn(kBodies),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// a appears twice and 2 once, so N2 = 3. Only a counts as a distinct operand, because numbers add
// none (as the number-only case shows), so n2 = 1.
TEST_F(AnalysisTest, HalsteadMeasuresComeFromTheCounts) {
    openC("int f(int a)\n{\n    return a + a * 2;\n}\n");
    const auto m = MeasureFunction(document(), function("f"));
    ASSERT_TRUE(m);
    // N1: return + * ; N2: a a 2; n1 = 2 kinds; n2 = 1 (a).
    EXPECT_EQ(m->totalOperators, 3);
    EXPECT_EQ(m->totalOperands, 3);
    // Length is N1 + N2 = 3 + 3.
    EXPECT_DOUBLE_EQ(m->length, 6);
    // Volume is the length times log2 of the vocabulary; here the vocabulary is 2 operator kinds
    // plus 1 distinct operand, giving 6 · log2(3).
    EXPECT_DOUBLE_EQ(m->volume, 6 * std::log2(3));
    // Level is (2 / n1) · (n2 / N2) = (2 / 2) · (1 / 3).
    EXPECT_DOUBLE_EQ(m->level, (2.0 / 2) * (1.0 / 3));
    // Density is dereferenced, so it yields a value here: volume divided by level.
    EXPECT_DOUBLE_EQ(*Density(*m), m->volume / m->level);
}

// A function whose braces share its one line counts one line and its single return expression.
TEST_F(AnalysisTest, AOneLineFunctionIsMeasured) {
    openC("int f(void) { return 1; }\n");
    const auto m = MeasureFunction(document(), function("f"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->lines, 1);
    EXPECT_EQ(m->expressions, 1);
}

// One header case: a description, a text that contains f, and the 1-based line where f's header is
// expected to start.
struct HeaderCase {
    const char* what;
    const char* text; // the function f is measured
    int start;        // line number where its header comment starts
};

class HeaderStartTest : public AnalysisTest, public ::testing::WithParamInterface<HeaderCase> {};

// The start is the first line of a comment block just above f, or else the line after the last
// text before f. A directive above f ends the header, and a comment on the same line as the
// previous function's "}" belongs to that function.
const HeaderCase kHeaders[] = {
    {"a block comment above", "int x;\n/* c\n   d */\nint f(void)\n{\n}\n", 2},
    {"no comment: from the line after the last text", "int x;\n\nint f(void)\n{\n}\n", 2},
    {"line comments up to the closing brace before",
     "int a(void)\n{\n}\n// one\n// two\nint f(void)\n{\n}\n", 4},
    {"line comments from the first line", "// one\nint f(void)\n{\n}\n", 1},
    {"a directive above", "#include <x.h>\nint f(void)\n{\n}\n", 2},
    {"a comment after a closing brace is the other function's",
     "int a(void)\n{\n} /* end of a */\nint f(void)\n{\n}\n", 4},
    {"the first line of the text", "int f(void)\n{\n}\n", 1},
};

TEST_P(HeaderStartTest, FindsTheLine) {
    const HeaderCase& c = GetParam();
    openC(c.text);
    // The search starts from f's first line; the result is a line object, which is turned into a
    // 1-based number for the comparison.
    TextLine* start = HeaderCommentStart(document(), function("f").firstLine);
    EXPECT_EQ(document().lineNumberOf(start), c.start);
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderStartTest, ::testing::ValuesIn(kHeaders),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// --- the Audit report ---------------------------------------------------------

class AuditReportTest : public AnalysisTest {
protected:
    const char* const kText = "/* Small. */\n"
                              "int small(void)\n"
                              "{\n"
                              "    return 1;\n"
                              "}\n"
                              "\n"
                              "int big(int a)\n"
                              "{\n"
                              "    small(); small();\n"
                              "    return a * a + a;\n"
                              "}\n";

    // Writes a report of the one open document to report.prt and returns the file's text. The
    // callback counts how often the report asks before replacing an existing file, and it answers
    // with erase.
    std::string report(std::uint32_t flags, bool erase = true) {
        ReportOptions options;
        options.flags = flags;
        options.file = path("report.prt");
        Document* documents[] = {&document()};
        // Reset for each report, so a test sees only the questions of its last report.
        asked = 0;
        result = WriteAuditReport(
            editor, documents, options,
            [&](const std::string&) {
                ++asked;
                return erase;
            },
            std::chrono::system_clock::now());
        // Returns what the file holds afterwards, including the untouched earlier text when the
        // write is declined.
        return testing_support::ReadFile(options.file);
    }

    // The result of the last report; asked counts the questions that report put.
    ReportResult result = ReportResult::Written;
    int asked = 0;
};

TEST_F(AuditReportTest, PlainReportInNameOrderWithHeadersAndCallers) {
    openC(kText);
    const std::string text = report(report_flags::Prototypes | report_flags::Comments |
                                    report_flags::CalledBy | report_flags::SortByName);
    EXPECT_EQ(result, ReportResult::Written);
    // Each report here is expected to begin with this title.
    EXPECT_TRUE(text.starts_with("Scrib Xref ")) << text;
    const std::string name = document().name;
    const std::string expected = "\r\nbig [" + name +
                                 "] Ligne 7\r\n"
                                 "\r\nint big(int a)\r\n\r\n"
                                 "\r\nsmall [" +
                                 name +
                                 "] Ligne 2\r\n"
                                 "/* Small. */\r\nint small(void)\r\n\r\n"
                                 "Called by:\r\nbig\r\n\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(AuditReportTest, SortedByLengthLargestFirstAndAppended) {
    openC(kText);
    const std::uint32_t flags = report_flags::Length | report_flags::SortByLength;
    // SortByLength with the Length measure turned on puts the longer big first.
    const std::string first = report(flags);
    EXPECT_LT(first.find("\r\nbig "), first.find("\r\nsmall ")) << first;
    EXPECT_NE(first.find("Length: 12 \r\n"), std::string::npos) << first;
    // A second report into the report's own file is appended without a question.
    const std::string both = report(flags);
    EXPECT_EQ(asked, 0);
    // The first report is kept unchanged at the start of the file.
    EXPECT_EQ(both.substr(0, first.size()), first);
    // After it comes a separator of 75 dashes and a CRLF, 77 characters, before the second report.
    EXPECT_EQ(both.substr(first.size(), 77), std::string(75, '-') + "\r\n");
}

// SortByLength without the Length flag keeps name order, which puts big before small.
TEST_F(AuditReportTest, ASortWithoutItsMeasureKeepsNameOrder) {
    openC(kText);
    const std::string text = report(report_flags::Volume | report_flags::SortByLength);
    EXPECT_LT(text.find("\r\nbig "), text.find("\r\nsmall ")) << text;
}

// A file that is not a report is left as it is when the callback declines, and the result says so.
TEST_F(AuditReportTest, AForeignFileIsReplacedOnlyWhenTheUserAgrees) {
    openC(kText);
    testing_support::WriteFile(path("report.prt"), "keep me");
    EXPECT_EQ(report(report_flags::Prototypes, false), "keep me");
    EXPECT_EQ(result, ReportResult::Declined);
    EXPECT_EQ(asked, 1);
    // When the callback agrees, the file is replaced by a new report.
    EXPECT_TRUE(report(report_flags::Prototypes, true).starts_with("Scrib Xref"));
}

// The RTF report is one group, from "{\rtf1\ansi" to its closing brace, and each entry's name is
// set in bold.
TEST_F(AuditReportTest, RtfReportIsOneGroupAndEscapesBraces) {
    openC(kText);
    const std::string text = report(report_flags::Rtf | report_flags::Prototypes);
    EXPECT_TRUE(text.starts_with("{\\rtf1\\ansi")) << text;
    EXPECT_TRUE(text.ends_with("}\r\n"));
    EXPECT_NE(text.find("\\par{\\bullet\\b \\xe big} ["), std::string::npos) << text;
    EXPECT_NE(text.find("{\\b\\f0 int big(int a)}\\par\r\n"), std::string::npos) << text;
    // A second RTF report into the same file is no report to append to.
    report(report_flags::Rtf);
    // The second RTF report asks once before it writes, since an RTF file is not appended to.
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace scrib::testing
