/*
 * Tests of building function lists for C, Fortran, Pascal and assembly sources, and of keeping
 * list entries on their lines through edits. The FunctionListTest helper opens a text under a file
 * name, runs RefreshFunctionList and renders each entry as "name first-last" through functionsOf.
 * functionsOf also checks that each entry's line pointers, line numbers and name column agree with
 * the document. An entry whose last line is unknown prints "?" in its place.
 */
#include "editor/language/function_list.h"
#include "editor/text/primitives.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

// Functions written as "name first-last"; the last line "?" while unknown.
std::vector<std::string> functionsOf(Document& document) {
    std::vector<std::string> shown;
    for (const auto& entry : document.functionList) {
        const std::string last = entry->lastLine ? std::to_string(entry->endLineNumber) : "?";
        shown.push_back(entry->name + " " + std::to_string(entry->firstLineNumber) + "-" + last);
        // Each entry keeps both a line pointer and a line number; these checks catch the two
        // drifting apart after edits.
        EXPECT_EQ(entry->firstLine, document.lineAt(entry->firstLineNumber)) << entry->name;
        // nameColumn must index the entry's name inside the text of its first line.
        EXPECT_EQ(entry->firstLine->view().substr(static_cast<std::size_t>(entry->nameColumn),
                                                  entry->name.size()),
                  entry->name);
        // The last line is checked only when it is known; an open entry has no lastLine.
        if (entry->lastLine) {
            EXPECT_EQ(entry->lastLine, document.lineAt(entry->endLineNumber)) << entry->name;
        }
    }
    return shown;
}

class FunctionListTest : public EditorTest {
protected:
    // Opens the source under the given file name, refreshes the list once and returns the rendered
    // entries.
    std::vector<std::string> functions(std::string_view source, const std::string& file) {
        open(source, file);
        RefreshFunctionList(editor, document());
        return functionsOf(document());
    }
};

using Functions = std::vector<std::string>;

TEST_F(FunctionListTest, C) {
    const char* source = "#include <stdio.h>\n"
                         "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                         "static int count(const char *s);\n"
                         "struct point { int x, y; };\n"
                         "int table[] = { 1, 2 };\n"
                         "static int\n"
                         "count(const char *s)\n"
                         "{\n"
                         "    /* } */ return s[0] == '}';\n"
                         "}\n"
                         "int old(a, b)\n"
                         "int a; char *b;\n"
                         "{ return a; }\n"
                         "void __declspec(dllexport) exported(void) { }\n"
                         "int main(int argc, char **argv)\n"
                         "{\n"
                         "    if (argc) { puts(\"{\"); }\n";
    // The prototype, the macro, the struct and the table give no entry. A header split over two
    // lines starts at the name line, 7. A brace inside a comment or a character literal does not
    // end count. The old-style parameter declarations stay with old, and __declspec is passed over
    // to find exported. main's braces never close, so it runs to the text's last line, 17.
    EXPECT_EQ(functions(source, "a.c"),
              (Functions{"count 7-10", "old 11-13", "exported 14-14", "main 15-17"}));
    const FunctionEntry& count = *document().functionList[0];
    EXPECT_EQ(count.headerLine, document().lineAt(8));
    EXPECT_EQ(count.bodyLineIndex, 7);
    // A successful refresh marks the document's list as valid.
    EXPECT_TRUE(document().has(Document::FunctionListValid));
}

// A reserved word before '(' names no function: a statement left at the top
// level, or the return type of a function that returns a function pointer.
TEST_F(FunctionListTest, CReservedWordsNameNoFunction) {
    const char* source = "#if 0\n"
                         "for (i = 0; i < n; i++) {\n"
                         "}\n"
                         "#endif\n"
                         "void (*handler(int sig))(int)\n"
                         "{\n"
                         "}\n"
                         "int after(void) { return sizeof (int); }\n";
    EXPECT_EQ(functions(source, "a.c"), (Functions{"after 8-8"}));
}

TEST_F(FunctionListTest, Fortran) {
    const char* source = "C     PROGRAM COMMENTED\n"
                         "      PROGRAM MAIN\n"
                         "      CALL SEND(X)\n"
                         "      END\n"
                         "      subroutine calc(a, b)\n"
                         "      ENDDO\n"
                         "      end\n"
                         "      SUBROUTINE LAST\n";
    EXPECT_EQ(functions(source, "a.f"), (Functions{"MAIN 2-4", "calc 5-7", "LAST 8-8"}));
}

TEST_F(FunctionListTest, Pascal) {
    // The forward declaration and the program line give no entries. The nested Inner gets its own
    // entry, listed after Outer. A begin inside braces, case...end, record...end and the quoted
    // 'end' do not close a block, and keywords match in any case. Last has two begins but one end,
    // so its last line stays unknown.
    const char* source = "program demo;\n"
                         "procedure Later; forward;\n"
                         "procedure Outer(x: integer);\n"
                         "  procedure Inner;\n"
                         "  begin { begin }\n"
                         "    case x of 1: ; end;\n"
                         "  end;\n"
                         "var r: record a: integer; end;\n"
                         "begin\n"
                         "  s := 'end';\n"
                         "END;\n"
                         "function Last: integer;\n"
                         "begin\n"
                         "BEGIN\n"
                         "  Inner;\n"
                         "end;\n";
    EXPECT_EQ(functions(source, "a.pas"), (Functions{"Outer 3-11", "Inner 4-7", "Last 12-?"}));
}

TEST_F(FunctionListTest, PascalUnitsStartAtTheImplementation) {
    // In a unit, the procedure declared in the interface part gives no entry; only the one after
    // implementation is listed.
    EXPECT_EQ(
        functions("unit u;\ninterface\nprocedure P;\nimplementation\nprocedure P;\nbegin\nend;\n",
                  "u.pas"),
        Functions{"P 5-7"});
}

TEST_F(FunctionListTest, Assembly) {
    // A line starting with ';' is a comment. PROC and ENDP match in either case, with a comment
    // after ENDP or a trailing blank after endp.
    const char* source = "; main PROC commented\n"
                         "Main PROC NEAR\n"
                         "  ret\n"
                         "Main ENDP ; end\n"
                         "helper proc far\n"
                         "helper endp \n";
    EXPECT_EQ(functions(source, "a.asm"), (Functions{"Main 2-4", "helper 5-6"}));
}

TEST_F(FunctionListTest, AnOpenPatternFunctionIsReported) {
    // A PROC without ENDP is listed with an unknown last line. The script then reports an open
    // function definition error that names the file.
    EXPECT_EQ(functions("Main PROC NEAR\n  ret\n", "open.asm"), Functions{"Main 1-?"});
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{path("open.asm") + ": open function definition"});
}

TEST_F(FunctionListTest, EiffelHasNone) {
    // Eiffel text gets no list: the refresh reports false and leaves the list empty.
    open("feature f is do end\n", "a.e");
    EXPECT_FALSE(RefreshFunctionList(editor, document()));
    EXPECT_TRUE(document().functionList.empty());
}

TEST_F(FunctionListTest, EntriesFollowTheirLinesThroughEdits) {
    functions("int a(void)\n{\n}\nint b(void)\n{\n}\n", "a.c");
    ASSERT_EQ(document().functionList.size(), 2u);
    setCaret(1, 0);
    InsertChars(editor, 40, ' ');
    SplitLine(editor);
    SplitLine(editor);
    EXPECT_FALSE(document().has(Document::FunctionListValid));
    EXPECT_EQ(functionsOf(document()), (Functions{"a 3-5", "b 6-8"}));
    setCaret(2, 0);
    JoinLines(editor);
    EXPECT_EQ(functionsOf(document()), (Functions{"a 2-4", "b 5-7"}));
    FunctionEntry* at = FunctionAt(editor, document(), document().lineAt(6));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->name, "b");
    EXPECT_EQ(FunctionAt(editor, document(), document().lineAt(1)), nullptr);
}

} // namespace
} // namespace scrib::testing
