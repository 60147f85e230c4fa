// Search definition as the command runs it, with a host that records what it
// was asked to open or show.
#include "analysis/analysis_messages.h"
#include "analysis/definition/cross_reference_lookup.h"
#include "analysis/definition/definition_search.h"
#include "base/commands/command_ids.h"
#include "editor/text/document.h"
#include "editor/text/undo.h"
#include "project/settings/settings.h"
#include "tests/analysis/analysis_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace scrib::testing {
namespace {

class DefinitionSearchTest : public AnalysisTest {
protected:
    // F8 at the first occurrence of `text` on `line`, as the dispatcher runs it
    // (it records the command for Undo first).
    bool f8(int line, std::string_view text, DefinitionMode mode = DefinitionMode::GoTo) {
        caretAt(line, text);
        // The position and the command record go on the undo log before the search, so a test can
        // tell whether the command kept that record or removed it.
        RecordPosition(editor);
        RecordAction(editor, UndoKind::Command, cmd::SearchDefinition);
        return SearchDefinitionCommand(editor, mode);
    }
    // True only when the newest undo entry is the Search Definition record that f8 pushed.
    bool undoRecorded() {
        return !editor.undoLog.empty() &&
               editor.undoLog.last().wParam == static_cast<std::uint32_t>(cmd::SearchDefinition);
    }
};

TEST_F(DefinitionSearchTest, AnIncludeLineOpensTheIncludedFile) {
    write("inc/defs.h", "int x;\n");
    write("local.h", "int y;\n");
    // Quotes and angle brackets are both read, and spaces may stand before and after the '#'.
    openC("#include \"defs.h\"\n  #  include <local.h>\n");
    // The include path is set only after the document has opened, and the command still uses it.
    parameters.includePath = {path("inc")};
    EXPECT_TRUE(f8(1, "defs"));
    EXPECT_TRUE(f8(2, "local")); // not on the path: beside the document
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("inc/defs.h"), 0},
                                                                {path("local.h"), 0}}));
}

TEST_F(DefinitionSearchTest, ACalledFunctionIsGoneToInTheDocumentThatDefinesIt) {
    open("int helper(int a)\n{\n    return a;\n}\n", "lib.c");
    openC("void main(void) { helper (1); }\n");
    EXPECT_TRUE(f8(1, "helper"));
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("lib.c"), 1}}));
    EXPECT_TRUE(undoRecorded());
}

TEST_F(DefinitionSearchTest, NothingFoundReportsAndDropsTheUndoRecord) {
    openC("void main(void) { unknown(1); int 9lives; }\n\n");
    struct Case {
        int line;
        const char* at;
        std::string message;
    };
    // An unknown name, a word that starts with a digit and an empty line each fail with their own
    // message, and each case removes the undo record.
    for (const Case& c : {Case{1, "unknown", "Can't find the definition of 'unknown'"},
                          Case{1, "9lives", "'9lives' is not an identifier"},
                          Case{2, "", "Place the cursor at the symbol you want to search"}}) {
        pane.errors.clear();
        EXPECT_FALSE(f8(c.line, c.at));
        EXPECT_EQ(pane.errors, std::vector<std::string>{c.message});
        EXPECT_FALSE(undoRecorded()) << c.message;
    }
}

TEST_F(DefinitionSearchTest, SwitchAndCaseShowTheCasesOfTheirSwitch) {
    openC("void f(int k)\n"
          "{\n"
          "    switch (k) {\n"
          "    case 1:\n"
          "        g();\n"
          "        switch (k) { case 7: break; }\n"
          "        break;\n"
          "    case 2: /* case 9: */\n"
          "    default:\n"
          "        h();\n"
          "    }\n"
          "}\n");
    // The switch keyword and one of its case labels give the same list; cases is reset each time,
    // so the second pass must fill it again.
    for (const auto& [line, word] : {std::pair{3, "switch"}, std::pair{8, "case"}}) {
        host.cases.reset();
        EXPECT_TRUE(f8(line, word)) << word;
        ASSERT_TRUE(host.cases) << word;
        // Only the outer switch's labels count: the nested case 7 and the commented case 9 are not
        // listed, and 11 is the line of the switch's closing brace.
        EXPECT_EQ(host.cases->lines, (std::vector<int>{4, 8, 9})) << word;
        EXPECT_EQ(host.cases->endLine, 11);
        EXPECT_EQ(host.cases->title, "    switch (k) ");
        EXPECT_EQ(host.cases->items(),
                  (std::vector<std::string>{"1:", "2: /* case 9: */", "default:"}));
        // Body 0 runs from case 1 up to the line before case 2, with the label's four spaces of
        // indentation taken off each line.
        EXPECT_EQ(host.cases->body(0),
                  (std::vector<std::string>{"case 1:", "    g();", "    switch (k) { case 7: break; }",
                                            "    break;"}));
    }
}

TEST_F(DefinitionSearchTest, AStrayClosingBraceIsReported) {
    openC("}\n");
    std::string error;
    // The braces do not balance, so no cases are collected, and the error names the document's
    // file and the line of the stray brace.
    EXPECT_FALSE(CollectCases(document(), 1, 4, error));
    EXPECT_EQ(error, path("t.c") + ": too many } at line 1");
}

TEST_F(DefinitionSearchTest, AParameterIsShownWithItsStructure) {
    openC("struct point { int x, y; };\n"
          "int area(struct point *corner, int scale)\n"
          "{\n"
          "    int local = scale;\n"
          "    return corner->x * local;\n"
          "}\n");
    EXPECT_TRUE(f8(5, "corner"));
    // Member x leads back to corner, which is already shown, so that window is only focused and no
    // second one opens.
    EXPECT_TRUE(f8(5, "x *")); // a member: the structure variable before "->"
    EXPECT_TRUE(f8(5, "local"));
    ASSERT_EQ(host.windows.size(), 2u); // the second request for corner only focused
    EXPECT_EQ(host.focused, std::vector<std::string>{"corner"});
    const DefinitionHit& argument = host.windows[0].second;
    EXPECT_EQ(argument.name, "Argument corner area( )");
    EXPECT_EQ(argument.line, 2);
    EXPECT_EQ(argument.text, "struct point { int x, y; };\r\n");
    EXPECT_EQ(host.windows[1].second.name, "Local local area( )");
    EXPECT_EQ(host.windows[1].second.line, 4);
}

TEST_F(DefinitionSearchTest, AStructureOfTheDocumentIsShownFromItsLines) {
    openC("typedef struct {\n  int m;\n} Thing;\nThing *t;\n");
    EXPECT_TRUE(f8(4, "Thing"));
    ASSERT_EQ(host.windows.size(), 1u);
    const DefinitionHit& hit = host.windows[0].second;
    // A structure found in the open document comes back as that document and the line range of its
    // typedef.
    EXPECT_EQ(hit.document, &document());
    EXPECT_EQ(hit.firstLine, 1);
    EXPECT_EQ(hit.lastLine, 3);
}

TEST_F(DefinitionSearchTest, AGlobalIsOpenedOrShownByMode) {
    write("g.h", "extern int shared;\n");
    openC("#include \"g.h\"\nint counter = 0;\nvoid f(void) { counter = shared; }\n");
    EXPECT_TRUE(f8(3, "counter ="));
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("t.c"), 2}}));
    EXPECT_TRUE(f8(3, "shared", DefinitionMode::Show));
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(host.windows[0].second.file, path("g.h"));
    EXPECT_EQ(host.windows[0].second.text, "extern int shared;\r\n");
}

TEST_F(DefinitionSearchTest, TheLastResortIsTheFirstNameInTheFileUnlessTheCaretIsOnIt) {
    openC("enum { RED, GREEN };\nint paint(void) { return GREEN; }\n");
    EXPECT_TRUE(f8(2, "GREEN"));
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("t.c"), 1}}));
    // With the caret on that first appearance, nothing else is left to go to: the script log gets
    // one error, GREEN is recorded as closed and the pane reports the failure.
    EXPECT_FALSE(f8(1, "GREEN"));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"'GREEN': not found"});
    EXPECT_EQ(host.closed, std::vector<std::string>{"GREEN"});
    EXPECT_EQ(pane.errors, std::vector<std::string>{"Can't find the definition of 'GREEN'"});
}

TEST_F(DefinitionSearchTest, FortranLabelsAndUpperCaseFunctions) {
    open("      SUBROUTINE WORK(N)\n      GOTO 100\n  100 CONTINUE\n      END\n", "w.f");
    EXPECT_TRUE(f8(2, "100"));
    EXPECT_EQ(caret(), std::make_pair(3, 0));
    open("      CALL work(2)\n", "m.f");
    EXPECT_TRUE(f8(1, "work"));
    EXPECT_EQ(host.opened.back(), (RecordingHost::Opened{path("w.f"), 1}));
}

TEST_F(DefinitionSearchTest, AssemblyLooksForTheWordThenUpperCased) {
    open("MAIN PROC NEAR\n  ret\nMAIN ENDP \n", "a.asm");
    open("  call main\n", "b.asm");
    EXPECT_TRUE(f8(1, "main"));
    EXPECT_EQ(host.opened.back(), (RecordingHost::Opened{path("a.asm"), 1}));
}

TEST(CrossReferenceHitTest, ReadsTheDefinitionsLinesFromTheNamedFile) {
    testing_support::TempDir dir;
    const std::string source = dir.file("s.c");
    testing_support::WriteFile(source, "int a;\n#define LONG 1 + \\\n   2\nstruct s {\n  int m;\n};\nint maxlen;\n");
    const std::string xrf = "@ " + source + "\r\n" +
                            "V maxlen 1 7\r\n"
                            "M LONG 1 2\r\n"
                            "S s 1 4 6\r\n"
                            "V a 1\r\n" // a lone number: a line of file 1
                            "V max 2 7\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    for (const Case& c : {Case{"max", std::nullopt}, // file 2 has no line
                          Case{"maxlen", "int maxlen;\r\n"},
                          Case{"LONG", "#define LONG 1 + \\\r\n   2\r\n"},
                          Case{"s", "struct s {\r\n  int m;\r\n};\r\n"},
                          Case{"ma", std::nullopt}}) {
        const auto hit = CrossReferenceHit(xrf, c.name);
        ASSERT_EQ(hit.has_value(), c.text.has_value()) << c.name;
        if (hit) {
            EXPECT_EQ(hit->text, *c.text) << c.name;
            EXPECT_EQ(hit->file, source);
        }
    }
}

// The real symgen.exe of the build's compiler root, through the project's
// cross-reference file: written when missing, found in an included header.
TEST_F(DefinitionSearchTest, TheCrossReferenceFileIsWrittenBySymgenAndSearched) {
    const char* root = std::getenv("SCRIB_ROOT");
    // Skipped unless SCRIB_ROOT names a compiler root that holds bin/symgen.exe.
    if (!root || !std::filesystem::exists(std::string(root) + "/bin/symgen.exe"))
        GTEST_SKIP() << "no compiler root with symgen.exe";
    write("types.h", "typedef struct { int w; } Box;\nenum mode { OFF, ON };\n");
    openC("#include \"types.h\"\nint f(void) { return ON; }\n");
    IdeState& state = ideState();
    state.project.name = "p";
    state.project.make = MakeSettings{"make", "", path("out")};
    state.compilerRoot = root;
    std::filesystem::create_directories(path("out"));
    EXPECT_TRUE(f8(2, "ON"));
    EXPECT_TRUE(std::filesystem::exists(path("out/t.xrf")));
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("types.h"), 2}}));
    // Only EXPECT checks come before this, so the shared state is put back for the tests that
    // follow even when one of them fails.
    state = IdeState{};
}

// A cross-reference tool that fails is reported, and the other sources are
// still searched.
TEST_F(DefinitionSearchTest, AFailingCrossReferenceToolIsReportedAndTheSearchGoesOn) {
    openC("int counter;\nint f(void) { return counter; }\n");
    IdeState& state = ideState();
    state.project.name = "p";
    state.project.make = MakeSettings{"make", "", path("out")};
    state.compilerRoot = path("no-root"); // no bin/symgen.exe there
    std::filesystem::create_directories(path("out"));
    EXPECT_TRUE(f8(2, "counter"));
    EXPECT_EQ(pane.errors, std::vector<std::string>{"Errors during compilation"});
    EXPECT_EQ(host.opened, (std::vector<RecordingHost::Opened>{{path("t.c"), 1}}));
    state = IdeState{};
}

} // namespace
} // namespace scrib::testing
