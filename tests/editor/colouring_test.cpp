/*
 * Tests syntax colouring by turning each line's colour runs into a compact text of kind letters
 * and bracketed text. shown() also checks that the runs follow each other without gaps and cover
 * the whole tab-expanded line. The cases cover C, Fortran, Pascal, Eiffel, assembler and plain
 * text. One test carries a SpanCursor from line to line so that comments spanning several lines
 * are coloured correctly, and another checks the two sets of default colours.
 */
#include "editor/language/colouring.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

// Runs written as the text of each with a kind letter: T text, K keyword,
// C comment, S string, M continuation.
std::string shown(const std::string& text, const std::vector<ColourRun>& runs) {
    std::string out;
    // Each run must start where the previous one ended; the first break is reported instead of the
    // runs.
    int expected = 0;
    for (const ColourRun& run : runs) {
        if (run.start != expected)
            return "gap at " + std::to_string(run.start);
        expected = run.start + run.length;
        // The letter is chosen by the integer value of the run kind, so the order of the string
        // follows the order of the kinds.
        const char kind = "TKCSM"[static_cast<int>(run.kind)];
        out +=
            std::string(1, kind) + "[" +
            text.substr(static_cast<std::size_t>(run.start), static_cast<std::size_t>(run.length)) +
            "]";
    }
    // Runs that stop before the end of the line are also reported.
    if (expected != static_cast<int>(text.size()))
        return "covers " + std::to_string(expected) + " of " + std::to_string(text.size());
    return out;
}

class ColouringTest : public EditorTest {
protected:
    // The runs of line `line` of `source` opened as `file`.
    std::string colour(std::string_view source, const std::string& file, int line = 1) {
        // Colours the line after tab expansion with the editor's tab size; the "\tint x;" case
        // shows this gives four spaces.
        open(source, file);
        const TextLine& shownLine = *document().lineAt(line);
        return shown(ExpandTabs(shownLine, editor.tabSize()),
                     ColourLine(editor, document(), shownLine));
    }
};

// Keywords count only as whole words (ifx, xif and int_x stay text). "#  include" is coloured as a
// keyword but "#if" is not. Lines inside an open comment or a backslash-continued line comment are
// coloured wholly as comment. Bytes above 0x7F pass through. For Fortran, '&' in column 6 marks a
// continuation and 'C' in column 1 a comment. A .txt file gets no colouring.
TEST_F(ColouringTest, RepresentativeLinesOfEachLanguage) {
    struct Case {
        const char* file;
        const char* source;
        int line;
        const char* runs;
    };
    const Case cases[] = {
        {"a.c", "if (ifx) for(xif) int_x;\n", 1, "K[if]T[ (ifx) ]K[for]T[(xif) int_x;]"},
        {"a.c", "  return \"if\" + 'x'; /* int */ y\n", 1,
         "T[  ]K[return]T[ ]S[\"if\"]T[ + ]S['x']T[; ]C[/* int */]T[ y]"},
        {"a.c", "#  include <stdio.h> int\n", 1, "K[#  include]T[ <stdio.h> int]"},
        {"a.c", "#if X\n", 1, "T[#if X]"},
        {"a.c", "/* open\n   if still\n done */ if\n", 2, "C[   if still]"},
        {"a.c", "/* open\n   if still\n done */ if\n", 3, "C[ done */]T[ ]K[if]"},
        {"a.c", "x // a \\\ncontinued\n", 2, "C[continued]"},
        {"a.c", "\tint x;\n", 1, "T[    ]K[int]T[ x;]"},
        {"a.c", "caf\xE9 = 1; /* \xE9t\xE9 */\n", 1, "T[caf\xE9 = 1; ]C[/* \xE9t\xE9 */]"},
        {"a.f", "     &  IF (X .GT. 1) THEN\n", 1,
         "T[     ]M[&]T[  ]K[IF]T[ (X ]K[.GT.]T[ 1) ]K[THEN]"},
        {"a.f", "C     IF\n", 1, "C[C     IF]"},
        {"a.pas", "BEGIN x := 'end'; END; { if }\n", 1,
         "K[BEGIN]T[ x := ]S['end']T[; ]K[END]T[; ]C[{ if }]"},
        {"a.e", "feature -- do\n", 1, "K[feature]T[ ]C[-- do]"},
        {"a.asm", "mov ax, 1 ; note\n", 1, "T[mov ax, 1 ]C[; note]"},
        {"a.txt", "if /* x */\n", 1, "T[if /* x */]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour(c.source, c.file, c.line), c.runs) << c.source;
}

// 4 characters of "int " plus 493 make 497, all of which must be coloured.
TEST_F(ColouringTest, ALineOf497CharactersIsColouredWhole) {
    const std::string line = "int " + std::string(493, 'a');
    EXPECT_EQ(colour(line + "\n", "a.c"), "K[int]T[ " + std::string(493, 'a') + "]");
}

TEST_F(ColouringTest, APainterWalkingDownCarriesTheCursorAcrossLines) {
    open("a /* b\nc\nd */ e /* f */\ng\n", "a.c");
    SpanCursor cursor = SpanCursorAt(document(), document().firstLine());
    std::vector<std::string> rows;
    for (const TextLine* line = document().firstLine(); line != document().sentinel;
         line = line->next)
        rows.push_back(shown(ExpandTabs(*line, 4), ColourLine(editor, document(), *line, cursor)));
    EXPECT_EQ(rows, (std::vector<std::string>{"T[a ]C[/* b]", "C[c]", "C[d */]T[ e ]C[/* f */]",
                                              "T[g]"}));
    const SpanCursor atThird = SpanCursorAt(document(), document().lineAt(2));
    EXPECT_EQ(atThird.index, 0);
    EXPECT_TRUE(atThird.open);
}

// Start-up colours and dialog defaults differ.
TEST(EditorColoursTest, StartUpAndDialogDefaults) {
    const EditorColours start;
    EXPECT_EQ(start.comment, 0x808080u);
    EXPECT_EQ(start.keyword, 0x0000C0u);
    const EditorColours dialog = EditorColours::DialogDefaults();
    EXPECT_EQ(dialog.comment, 0x800000u);
    EXPECT_EQ(dialog.keyword, 0x000080u);
}

} // namespace
} // namespace scrib::testing
