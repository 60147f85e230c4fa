// The definition walk and completion over a file and its includes, structure
// members after "." and "->", and whole-word uses.
#include "analysis/c/definitions.h"
#include "analysis/c/members.h"
#include "analysis/c/usage.h"
#include "editor/text/document.h"
#include "editor/view/completion.h"
#include "tests/analysis/analysis_fixture.h"

#include <algorithm>

namespace scrib::testing {
namespace {

// Joins the names with one space between them and none at either end, so an empty list gives ""
// and a case that expects no candidates compares with the empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

TEST_F(AnalysisTest, TheDefinitionIsTheFirstNameAtParenthesisDepthZero) {
    write("defs.h", "#define LIMIT 10\nextern int total;\n");
    openC("#include \"defs.h\"\n"
          "int f(int total);\n"      // a parameter: inside parentheses
          "struct s { int total; };\n" // inside braces, but at depth 0: found
          "int total;\n");
    // One expectation: the name looked up, the full path of the file that should define it, and
    // the 1-based line there.
    struct Case {
        const char* name;
        std::string file;
        int line;
    };
    for (const Case& expected : {Case{"LIMIT", path("defs.h"), 1}, Case{"total", path("defs.h"), 2},
                                 Case{"f", path("t.c"), 2}}) {
        IncludeFollower includes = session.includeFollower();
        const auto record = FindDefinition(editor, document(), includes, expected.name);
        // Stops this case before the record is dereferenced when nothing is found; streaming the
        // name shows which lookup failed.
        ASSERT_TRUE(record) << expected.name;
        EXPECT_EQ(record->file, expected.file) << expected.name;
        EXPECT_EQ(record->line, expected.line) << expected.name;
    }
    IncludeFollower includes = session.includeFollower();
    const auto record = FindDefinition(editor, document(), includes, "f");
    EXPECT_EQ(record->context, "#include \"defs.h\"\r\nint f(int total);\r\nstruct s { int total; };");
    // f is defined in the open document itself, so the record points at that document.
    EXPECT_EQ(record->document, &document());
}

// "target" appears only after "->" and ".", and "return" is a keyword; "return_value" starts with
// "return" but is a longer name, so neither lookup yields a record.
TEST_F(AnalysisTest, MembersAndKeywordsAreNoDefinitions) {
    openC("void g(void) { p->target = 1; q.target = 2; }\nint return_value;\n");
    IncludeFollower includes = session.includeFollower();
    EXPECT_FALSE(FindDefinition(editor, document(), includes, "target"));
    EXPECT_FALSE(FindDefinition(editor, document(), includes, "return"));
}

// With the prefix "counter", every expected name is strictly longer than the prefix: "counter"
// itself and "count_of" are left out, while a macro and a variable from defs.h and a prototype's
// parameter name are offered.
TEST_F(AnalysisTest, CompletionOffersLongerNamesOfTheFileAndItsIncludes) {
    write("defs.h", "#define counter_max 9\nint counter_total;\n");
    openC("#include \"defs.h\"\nint counter;\nint count_of(int counter_arg);\n");
    IncludeFollower includes = session.includeFollower();
    NameList names = CompleteName(editor, document(), includes, "counter");
    // Sorted before the comparison, so the order NameList keeps is not part of what is checked.
    std::vector<std::string> sorted = names.names();
    std::ranges::sort(sorted);
    EXPECT_EQ(joined(sorted), "counter_arg counter_max counter_total");
}

// --- members ---------------------------------------------------------------------

const char* const kShapes = "typedef struct point {\n"
                            "    int x, y;\n"
                            "} Point, *PPoint;\n"
                            "struct node {\n"
                            "    struct node *next;\n"
                            "    Point where;\n"
                            "    struct { int r, g, b; } colour;\n"
                            "    union { long as_long; double as_double; };\n"
                            "    char name[16];\n"
                            "};\n";

// Both texts are compared unsorted, so each expected list also states the order the candidates
// must come in.
struct MemberCase {
    const char* expression; // the text typed before the caret on the last line
    const char* expected;
};

class MembersTest : public AnalysisTest, public ::testing::WithParamInterface<MemberCase> {};

// The anonymous union's members are offered as members of node itself, while the anonymous struct
// is reached through "colour"; a subscript, a pointer typedef and a global of a typedef'd type all
// lead to point, and an int variable or a call leads to no members.
const MemberCase kMembers[] = {
    {"n->", "as_double as_long colour name next where"},
    {"n->na", "name"},
    {"n->next->", "as_double as_long colour name next where"},
    {"n->where.", "x y"},
    {"n->colour.", "b g r"},
    {"list[2].where.", "x y"},
    {"pp->", "x y"},
    {"origin.", "x y"},
    {"count.", ""},
    {"f()->", ""},
};

TEST_P(MembersTest, OffersTheMembersOfTheExpressionsStructure) {
    write("shapes.h", kShapes);
    const std::string typed = GetParam().expression;
    openC("#include \"shapes.h\"\nPoint origin;\nint count;\n"
          "void f(struct node *n, PPoint pp)\n{\n    struct node list[4];\n    " +
          typed + "\n}\n");
    // Column 4 plus the expression's length is the position just after the typed text; for
    // example, "n->na" gives column 9.
    setCaret(7, 4 + static_cast<int>(typed.size()));
    // WordBeforeCaret yields the partly typed name ("na" for "n->na", empty right after an
    // operator), which filters the members.
    EXPECT_EQ(joined(CompletionCandidates(editor, WordBeforeCaret(editor))), GetParam().expected)
        << typed;
}

INSTANTIATE_TEST_SUITE_P(Expressions, MembersTest, ::testing::ValuesIn(kMembers));

// The chain lists the names before the final "." or "->" from left to right, skipping subscripts
// and spaces; a parenthesised expression gives an empty chain, while a line without a member
// operator gives no chain at all.
TEST(MemberChain, ReadsTheNamesBeforeTheOperator) {
    struct Case {
        const char* line;
        std::optional<std::vector<std::string>> chain;
    };
    const Case cases[] = {
        {"a.b->c[i + 1] . ", std::vector<std::string>{"a", "b", "c"}},
        {"  x->", std::vector<std::string>{"x"}},
        {"(p)->", std::vector<std::string>{}},
        {"x + y", std::nullopt},
    };
    // The position is the full line length, that is, the caret at the end of the line.
    for (const Case& c : cases)
        EXPECT_EQ(MemberChainBefore(c.line, std::string_view(c.line).size()), c.chain) << c.line;
}

TEST_F(AnalysisTest, CompletionWithoutAnOperatorOffersNamesOfTheIncludesToo) {
    write("lib.h", "int library_call(int);\n");
    openC("#include \"lib.h\"\nint library_local;\nvoid f(void) { lib }\n");
    // Column 18 is just past "lib" in "void f(void) { lib }", where 15 characters precede the
    // word.
    setCaret(3, 18);
    // Without "." or "->", the candidates come from the file and its includes alike: the prototype
    // in lib.h and the file's own global.
    EXPECT_EQ(joined(CompletionCandidates(editor, "lib")), "library_call library_local");
}

// --- uses ------------------------------------------------------------------------

TEST_F(AnalysisTest, WholeWordUsesSkipStringsCommentsAndLongerNames) {
    openC("int total;\n"
          "/* total */ char *s = \"total\";\n"
          "int totals, subtotal;\n"
          "#define SUM total + 1\n"
          "void f(void) { total++; x.total = 0; }\n");
    const auto hits = FindWordUses(editor, OpenDocuments(editor), "total");
    std::vector<int> lines;
    for (const UsageHit& hit : hits)
        lines.push_back(hit.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(hits[2].function, "f");
}

TEST_F(AnalysisTest, UsesInADocumentOfAnotherLanguageSkipItsComments) {
    open("; total in a comment\n  mov eax, total\n", "t.asm");
    const auto hits = FindWordUses(editor, OpenDocuments(editor), "total");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 2);
}

} // namespace
} // namespace scrib::testing
