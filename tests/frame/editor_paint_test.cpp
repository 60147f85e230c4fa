// What an editor window shows, read from its pixels: the selection drawn
// inverted, the caret bar, the line a diagnostic leads to, and every
// character on its column whatever the runs of colour before it.
#include "frame/output/output_window.h"
#include "frame/project_area.h"
#include "frame/ui/main_frame.h"
#include "project/build/diagnostics_file.h"
#include "tests/frame/editor_picture.h"
#include "tests/frame/ide_fixture.h"

#include <QListWidget>
#include <QtTest/QTest>

namespace scrib::testing {
namespace {

using EditorPaintTest = IdeTest;

TEST_F(EditorPaintTest, SelectionAndCaretAreDrawnWhereTheyAre) {
    startIde({file("s.c", "alpha beta\ngamma delta\n")});
    {
        const EditorPicture picture(window());
        EXPECT_TRUE(picture.caretBarAt(1, 1));
        EXPECT_FALSE(picture.caretBarAt(1, 3));
        EXPECT_FALSE(picture.inverted(1, 2));
    }

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    {
        const EditorPicture picture(window());
        for (int column = 1; column <= 3; ++column)
            EXPECT_TRUE(picture.inverted(1, column)) << column;
        EXPECT_FALSE(picture.inverted(1, 4));
        EXPECT_FALSE(picture.inverted(2, 1));
        EXPECT_TRUE(picture.caretBarAt(1, 4));
    }

    // A drag across a line end: the end of the first line shows as one selected cell.
    QWidget* surface = window().viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, cell(1, 7));
    QTest::mouseMove(surface, cell(2, 3));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, cell(2, 3));
    {
        const EditorPicture picture(window());
        EXPECT_FALSE(picture.inverted(1, 6));
        for (int column = 7; column <= 11; ++column)
            EXPECT_TRUE(picture.inverted(1, column)) << column;
        EXPECT_FALSE(picture.inverted(1, 12));
        EXPECT_TRUE(picture.inverted(2, 1));
        EXPECT_TRUE(picture.inverted(2, 2));
        EXPECT_FALSE(picture.inverted(2, 3));
        EXPECT_TRUE(picture.caretBarAt(2, 3));
    }

    // Overwrite mode: the caret covers its whole cell, the character still readable.
    key(Qt::Key_Right);
    key(Qt::Key_Insert);
    const EditorPicture picture(window());
    EXPECT_FALSE(picture.inverted(2, 1)) << "the block went with the move";
    EXPECT_TRUE(picture.inverted(2, 4));
    EXPECT_FALSE(picture.inverted(2, 5));
}

TEST_F(EditorPaintTest, EveryCharacterStandsOnItsColumn) {
    // A 'W' at column 101 behind runs of every colour, and one at column 1 to
    // measure where the glyph's ink begins inside its cell.
    const auto at101 = [](const std::string& line, std::size_t shownWidth) {
        return line + std::string(100 - shownWidth, ' ') + "W";
    };
    startIde({file("g.c", "W\n" + at101("printf(\"ab\\n\", x);", 18) + "\n" +
                              at101("return x; /* note */ if", 23) + "\n" +
                              at101("\tint\tx;\t/* tabs */", 22) + "\n")});
    ide->frame().resize(1400, 700);
    QApplication::processEvents();
    ASSERT_GE(window().columns(), 102);
    const EditorPicture picture(window());
    const int offset = picture.inkLeft(1, 1, 1) - picture.cell(1, 1).left();
    ASSERT_GE(offset, 0);
    for (int row = 2; row <= 4; ++row)
        EXPECT_EQ(picture.inkLeft(row, 95, 102), picture.cell(row, 101).left() + offset) << row;
}

TEST_F(EditorPaintTest, TheLineADiagnosticLeadsToShowsTheCaret) {
    std::string text;
    for (int line = 1; line <= 80; ++line)
        text += "int value" + std::to_string(line) + ";\n";
    const std::string path = file("d.c", text);
    startIde({file("other.c", "x\n")});
    ProjectArea area(*ide);
    DiagnosticsText diagnostics;
    diagnostics.lines = {"Error " + path + ": 60 'value' undeclared"};
    ShowDiagnostics(diagnostics, {"demo.exe", 2, 100}, area.host().buildOutput());
    QListWidget* list = ide->frame().outputWindow()->list();
    const QRect entry = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QApplication::processEvents();

    ASSERT_EQ(window().view().document->name, path);
    EXPECT_EQ(caret(), std::make_pair(60, 0));
    const int row = window().view().caretRow + 1;
    ASSERT_GT(row, 1) << "line 60 is inside the window";
    const EditorPicture picture(window());
    EXPECT_TRUE(picture.caretBarAt(row, 1));
    EXPECT_GE(picture.inkLeft(row, 3, 12), 0) << "line 60's text is drawn on that row";
}

} // namespace
} // namespace scrib::testing
