// The scanner's records over tables of C fragments: the calls of a function,
// the globals of a file, its structures, and a function's parameters and locals.
#include "analysis/c/call_graph.h"
#include "analysis/c/declarations.h"
#include "analysis/c/globals.h"
#include "analysis/c/structures.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"
#include "editor/text/document_list.h"
#include "editor/text/primitives.h"
#include "tests/analysis/analysis_fixture.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace scrib::testing {
namespace {

// Takes the names by copy so that sorting leaves the caller's list alone; sort = false keeps the
// given order where that order is part of the check.
std::string joined(std::vector<std::string> names, bool sort = true) {
    if (sort)
        std::ranges::sort(names);
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// One case: a description that is printed for the case, the C text, and the expected
// space-separated result.
struct Fragment {
    const char* what;
    const char* text;
    const char* expected;
};

// Names the cases by what they show, not by their bytes.
void PrintTo(const Fragment& fragment, std::ostream* out) {
    *out << fragment.what;
}

// --- calls --------------------------------------------------------------------

class CallsTest : public AnalysisTest, public ::testing::WithParamInterface<Fragment> {};

// The calls of main() in each fragment; compare() and helper() are functions
// of the file, so passing them by name counts as a call.
const Fragment kCalls[] = {
    {"plain calls, each once", "int main(void) { f(); g(1); f(); }", "f g"},
    {"calls in strings and comments are text",
     "int main(void) { puts(\"h(1)\"); /* g(2); */ // k(3);\n c = 'x'; }", "puts"},
    {"keywords before '(' are no calls",
     "int main(void) { if (a) while (b) return sizeof(int) + (int)x; switch (c) {} }", ""},
    {"a known function passed as an argument",
     "int compare(const void* a, const void* b) { return 0; }\n"
     "int main(void) { qsort(v, n, sizeof(int), compare); }",
     "compare qsort"},
    {"an unknown name passed as an argument is no call",
     "int main(void) { qsort(v, n, sizeof(int), unknown); }", "qsort"},
    {"a name used before it is passed is no call",
     "int helper(void) { return 1; }\n"
     "int main(void) { int x = helper; run(x, helper); }",
     "run"},
    {"a call split over lines and one inside a directive",
     "int main(void)\n{\n#define X f()\n  g\n  (1);\n}", "g"},
    {"a nested call and a call in a condition", "int main(void) { if (ok(h(1))) return p(q(2)); }",
     "h ok p q"},
};

// The calls are sorted and each name appears once. Names in strings, comments and directives,
// names after keywords, and names used before being passed are not calls, while a call split over
// lines still is.
TEST_P(CallsTest, CollectsTheCallsOfMain) {
    openC(GetParam().text);
    Document* all[] = {&document()};
    // The known functions come from the one open document, so only the file's own functions count
    // as called when passed by name.
    const KnownFunctions known(editor, all);
    // Fills the record of main that CallsOf reads below.
    CollectCalls(editor, document(), function("main"), known);
    EXPECT_EQ(joined(CallsOf(function("main")).calls.names()), GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, CallsTest, ::testing::ValuesIn(kCalls));

// b.c is written to disk and then opened from that text, so a.c and b.c are both open C documents.
TEST_F(AnalysisTest, CallersComeFromTheCallsOfEveryMarkedDocument) {
    write("b.c", "void b1(void) { shared(); }\nvoid b2(void) { a1(); }\n");
    openC("void shared(void) {}\nvoid a1(void) { shared(); a1(); }\n", "a.c");
    open(testing_support::ReadFile(path("b.c")), "b.c");
    // The graph is built over all open C documents; the returned list holds the marked ones, with
    // a.c first.
    const std::vector<Document*> marked = BuildCallGraph(editor, OpenCDocuments(editor), true);
    ASSERT_EQ(marked.size(), 2u);
    Document& a = *marked[0];
    // Callers span documents: shared is called by a1 in a.c and by b1 in b.c.
    EXPECT_EQ(joined(CallsOf(*FindFunction(a, "shared")).callers.names()), "a1 b1");
    // a1 calls itself, so it is among its own callers.
    EXPECT_EQ(joined(CallsOf(*FindFunction(a, "a1")).callers.names()), "a1 b2");
}

TEST_F(AnalysisTest, CallSitesNameTheCallingFunctionAndTheLine) {
    openC("int f(int x) { return x; }\n"
          "void g(void)\n{\n  f(1);\n  run(f, 2); /* f(3) */\n}\n"
          "void h(void) { int f2 = 0; }\n");
    const auto hits = FindCallSites(editor, OpenCDocuments(editor), "f");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].function, "g");
    EXPECT_EQ(hits[0].line, 4);
    // The text is the whole line, indent included.
    EXPECT_EQ(hits[0].text, "  f(1);");
    EXPECT_EQ(hits[1].line, 5);
}

// --- globals ------------------------------------------------------------------

class GlobalsTest : public AnalysisTest, public ::testing::WithParamInterface<Fragment> {};

// The expected names are sorted. A declaration may name several globals, initialisers and tags are
// not variables, and of the two function pointers only handler is listed.
const Fragment kGlobals[] = {
    {"declarators of one declaration", "int a, b[10], *c;", "a b c"},
    {"declarations inside a function are no globals", "void f(void) { int a, b[10], *c; }", ""},
    {"one-letter names are globals too", "int x = 1; char *p;", "p x"},
    {"typedefs are skipped, variables after them are not", "typedef int T, *PT;\nT v;", "v"},
    {"a tag is no variable", "struct s;\nstruct s { int m; } var;\nenum e { A, B } which;",
     "var which"},
    {"prototypes and their parameters are no globals", "int f(int a, char *b);\nint g;", "g"},
    {"old-style parameters stay the function's", "int f(a)\nint a;\n{ return a; }\nint z;", "z"},
    {"a pointer to a function", "void (*handler)(int);\nint (*table[4])(void);", "handler"},
    {"an initialiser's names and members are no globals",
     "struct p origin = { .x = 1, .y = y0 };\nint n = sizeof(origin.x);", "n origin"},
    {"storage classes and qualifiers",
     "static const char *names[] = {\"a\"};\nextern volatile int flag;", "flag names"},
};

// Only file-level declarations are listed, with includes followed as far as the session's
// parameters allow.
TEST_P(GlobalsTest, FindsTheFileLevelVariables) {
    openC(GetParam().text);
    IncludeFollower includes = session.includeFollower();
    GlobalList globals;
    // ScanGlobals appends to globals; the count it returns is checked in a later test.
    ScanGlobals(editor, document(), includes, globals);
    std::vector<std::string> names;
    for (const GlobalEntry& global : globals)
        names.push_back(global.name);
    EXPECT_EQ(joined(names), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, GlobalsTest, ::testing::ValuesIn(kGlobals));

TEST_F(AnalysisTest, AGlobalKeepsItsLineColumnAndFile) {
    openC("\n  int counter = 0;\n");
    IncludeFollower includes = session.includeFollower();
    GlobalList globals;
    // Returns the number of globals found, one here.
    ASSERT_EQ(ScanGlobals(editor, document(), includes, globals), 1);
    EXPECT_EQ(globals[0].line, 2);
    // Column 13 is the offset just past the name: two spaces, "int " and the seven letters of
    // "counter".
    EXPECT_EQ(globals[0].column, 13);
    EXPECT_EQ(globals[0].text, "  int counter = 0;");
    EXPECT_EQ(globals[0].file, path("t.c"));
}

// quoted.h includes itself and t.c, yet each file is read only once, so there is no loop and own
// is not repeated; missing.h is passed over.
TEST_F(AnalysisTest, IncludesAreFollowedAsTheParametersAllowOnceEach) {
    write("inc/quoted.h", "int fromQuoted;\n#include \"quoted.h\"\n#include \"t.c\"\n");
    write("inc/angled.h", "int fromAngled;\n");
    openC("#include \"quoted.h\"\n#include <angled.h>\n#include \"missing.h\"\nint own;\n");
    // Both headers can be found only through this include path.
    parameters.includePath = {path("inc")};
    // Flags 0 follow nothing, FollowQuoted follows only quoted.h, and the value 3 is expected to
    // follow the angled include as well.
    for (const auto& [flags, expected] :
         std::vector<std::pair<int, std::string>>{{0, "own"},
                                                  {include_flags::FollowQuoted, "fromQuoted own"},
                                                  {3, "fromAngled fromQuoted own"}}) {
        parameters.flags = flags;
        // A new follower for each pass, made after the flags change.
        IncludeFollower includes = session.includeFollower();
        GlobalList globals;
        ScanGlobals(editor, document(), includes, globals);
        std::vector<std::string> names;
        for (const GlobalEntry& global : globals)
            names.push_back(global.name);
        EXPECT_EQ(joined(names), expected) << "flags " << flags;
    }
    // The parse reports progress to the host while it reads the files.
    EXPECT_FALSE(host.progress.empty()); // the parser's progress names the files
}

// local.h lies beside sub/main.c and not on the include path, yet its global is found.
TEST_F(AnalysisTest, AQuotedIncludeIsFirstLookedForBesideTheIncludingFile) {
    write("sub/local.h", "int beside;\n");
    std::filesystem::create_directories(path("sub"));
    open("#include \"local.h\"\n", "sub/main.c");
    IncludeFollower includes = session.includeFollower();
    GlobalList globals;
    ScanGlobals(editor, document(), includes, globals);
    ASSERT_EQ(globals.size(), 1u);
    // The global is reported with the header's path, not the including file's path.
    EXPECT_EQ(globals[0].file, path("sub/local.h"));
}

// --- structures -----------------------------------------------------------------

class StructuresTest : public AnalysisTest, public ::testing::WithParamInterface<Fragment> {};

// Each entry as "name:first-last".
const Fragment kStructures[] = {
    {"a typedef with two names", "typedef struct tag {\n int a;\n} Name, *PName;",
     "Name:1-3 PName:1-3"},
    {"a tagged structure keeps its tag; its variables are no structures",
     "struct point { int x, y; } origin, corner;", "point:1-1"},
    {"an anonymous structure takes its variable's name", "struct { int x; } only;", "only:1-1"},
    {"a union, and a typedef of a tagged structure without body",
     "union u {\n int i;\n float f;\n};\ntypedef struct point Point;\ntypedef struct point "
     "*PPoint;",
     "u:1-4 Point:5-5 PPoint:6-6"},
    {"structures inside bodies and parameters do not count",
     "struct outer { struct inner { int a; } in; };\nvoid f(struct arg *p) { struct local { int b; "
     "} l; }",
     "outer:1-1"},
    {"a reference is no definition", "struct s *p;\nstruct s;\nstruct s f(void);", ""},
    {"a name already in the list is not added again",
     "struct a { int x; };\ntypedef struct { int y; } a;", "a:1-1"},
};

// The list is compared in its own order, without sorting, as one "name:first-last" entry per
// structure with 1-based lines. A typedef gives an entry for each of its names, an anonymous
// structure takes its variable's name, and a name already listed is not added again.
TEST_P(StructuresTest, FindsTheDefinitionsAtFileLevel) {
    openC(GetParam().text);
    IncludeFollower includes = session.includeFollower();
    StructureList list;
    ScanStructures(document(), includes, list);
    std::vector<std::string> entries;
    for (const auto& entry : list.entries())
        entries.push_back(entry->name + ":" + std::to_string(entry->firstLineNumber) + "-" +
                          std::to_string(entry->lastLineNumber));
    EXPECT_EQ(joined(entries, false), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, StructuresTest, ::testing::ValuesIn(kStructures));

TEST_F(AnalysisTest, AStructureFollowsEditsAndKeepsItsTextWhenClosed) {
    openC("int x;\nstruct s {\n  int m;\n};\n");
    IncludeFollower includes = session.includeFollower();
    StructureList& list = session.structures();
    // Fills the session's structure list, so the entry lives on after the view closes.
    ScanStructures(document(), includes, list);
    ASSERT_NE(list.find("s"), nullptr);
    setCaret(1, 0);
    InsertLines(editor, "/* new line */\n");
    EXPECT_EQ(list.find("s")->firstLineNumber, 3);
    EXPECT_EQ(list.find("s")->lastLineNumber, 5);
    // Answers the save question that comes up when the modified view closes.
    script.answerNo(); // do not save
    CloseView(editor, editor.activeView);
    const StructEntry& closed = *list.find("s");
    EXPECT_EQ(closed.document, nullptr);
    // Once the document is gone, the entry keeps its lines as text with CRLF line ends, along with
    // the file name they came from.
    EXPECT_EQ(closed.savedText, "struct s {\r\n  int m;\r\n};\r\n");
    EXPECT_EQ(closed.fileName(), path("t.c"));
}

// --- parameters and locals ------------------------------------------------------

std::string declarationsText(const std::vector<Declaration>& declarations) {
    // Each declaration is written as "name:" followed by its words, each preceded by a space;
    // declarations are joined by "; ".
    std::string text;
    for (const Declaration& declaration : declarations) {
        if (!text.empty())
            text += "; ";
        text += declaration.name + ":";
        for (const std::string& word : declaration.words)
            text += " " + word;
    }
    return text;
}

class ParametersTest : public AnalysisTest, public ::testing::WithParamInterface<Fragment> {};

// Old-style parameters come in the order of the names, with an undeclared one taken as int;
// comments and directives among the parameters are skipped.
const Fragment kParameters[] = {
    {"prototype style", "int f(int a, const char *s, struct point p[]) { }",
     "a: int a; s: const char * s; p: struct point p [ ]"},
    {"no parameters", "int f(void) { }", ""},
    {"a pointer to a function", "int f(int (*cmp)(const void *, const void *), int n) { }",
     "cmp: int ( * cmp; n: int n"},
    {"old style, in the order of the names", "int f(a, b, c)\nchar *c;\nlong a;\n{ }",
     "a: long a; b: int b; c: char * c"},
    {"old style, declarators sharing a type", "int f(a, b)\nchar *a, b;\n{ }",
     "a: char * a; b: char b"},
    {"a typedef'd type", "int f(FILE *fp, size_t n) { }", "fp: FILE * fp; n: size_t n"},
    {"a comment and a directive among them", "int f(int a, /* b, */\n#if X\n int c)\n{ }",
     "a: int a; c: int c"},
};

// Declares the parameters of f only.
TEST_P(ParametersTest, DeclaresEachParameter) {
    openC(GetParam().text);
    EXPECT_EQ(declarationsText(ScanParameters(editor, document(), function("f"))),
              GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, ParametersTest, ::testing::ValuesIn(kParameters));

class LocalsTest : public AnalysisTest, public ::testing::WithParamInterface<Fragment> {};

// Statements declare nothing. Initialisers with braces, calls and strings do not split
// declarators, declarations in nested blocks count, and static, extern and register stay among the
// words.
const Fragment kLocals[] = {
    {"declarators of one declaration", "void f(void) { int a, *b, c[3]; }",
     "a: int a; b: int * b; c: int c [ ]"},
    {"float and FILE *", "void f(void) { float x; FILE *fp; double d = 1.0; }",
     "x: float x; fp: FILE * fp; d: double d"},
    {"typedef'd and tagged types", "void f(void) { size_t n; struct list *l = 0; enum color c; }",
     "n: size_t n; l: struct list * l; c: enum color c"},
    {"statements declare nothing",
     "void f(void) { x = 1; g(x); if (a) b = 2; for (i = 0; i < n; i++) {} return a * b; p->q = r; "
     "}",
     ""},
    {"an initialiser with braces and commas",
     "void f(void) { int v[] = {1, 2, 3}, w = g(1, 2); char s[] = \"a,b\"; }",
     "v: int v [ ]; w: int w; s: char s [ ]"},
    {"blocks inside the body", "void f(void) { if (x) { int inner; } while (y) { long l; } }",
     "inner: int inner; l: long l"},
    {"a local structure and its variable",
     "void f(void) { struct { int a; } s; static int count; }",
     "s: struct s; count: static int count"},
    {"extern locals are marked", "void f(void) { extern int shared; register i; }",
     "shared: extern int shared; i: register i"},
};

// Declares the locals of f, those in nested blocks included.
TEST_P(LocalsTest, DeclaresEachLocal) {
    openC(GetParam().text);
    EXPECT_EQ(declarationsText(ScanLocals(editor, document(), function("f"))), GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, LocalsTest, ::testing::ValuesIn(kLocals));

// Only the extern declaration is flagged.
TEST_F(AnalysisTest, AnExternLocalIsFlagged) {
    openC("void f(void) { extern int shared; int own; }");
    const auto locals = ScanLocals(editor, document(), function("f"));
    ASSERT_EQ(locals.size(), 2u);
    // Locals come in text order, so the extern one is first.
    EXPECT_TRUE(locals[0].isExtern);
    EXPECT_FALSE(locals[1].isExtern);
}

} // namespace
} // namespace scrib::testing
