// File > Print in a running IDE, into a PDF file read back with poppler.
#include "base/commands/command_ids.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "frame/ui/print_dialog.h"
#include "project/settings/settings.h"
#include "tests/frame/ide_fixture.h"
#include "tests/frame/pdf_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

// Fixture for printing. `pdf` is a path in the test's temporary directory.
class PrintTest : public IdeTest {
protected:
    // Chooses File > Print..., lets `fill` set the boxes, names the PDF file and
    // clicks "&Print".
    void printFromMenu(const std::function<void(PrintDialog&)>& fill) {
        // `fill` runs first and may click boxes. Ticking ToPdf then enables the file-name box,
        // which receives the path before Print is clicked.
        onNextDialog<PrintDialog>([&](PrintDialog& dialog) {
            fill(dialog);
            QTest::mouseClick(dialog.findChild<QCheckBox*>("ToPdf"), Qt::LeftButton, {},
                              QPoint(4, 4));
            auto* name = dialog.findChild<QLineEdit*>("PdfFile");
            ASSERT_TRUE(name->isEnabled()) << "the file name is offered once the box is ticked";
            QTest::keyClicks(name, QString::fromStdString(pdf));
            QTest::mouseClick(dialog.findChild<QPushButton*>("Print"), Qt::LeftButton);
        });
        ide->frame().menus()->refreshAll();
        QAction* action = ide->frame().menus()->action(cmd::Print);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << "File > Print is not greyed";
        action->trigger();
    }

    std::string pdf = dir.file("printed.pdf");
};

TEST_F(PrintTest, TheActiveCDocumentPrintsFormattedIntoAPdfFile) {
    const std::string other = file("other.c", "int unused;\n");
    const std::string source = file("hello.c", "/* hi */\nint main(void)\n{\n\treturn 0;\n}\n");
    startIde({source, other}); // the first file named is the active one
    // Line numbers print as "[ 2]" before each line. PdfText collapses the tab before "return" to
    // one blank.
    printFromMenu([](PrintDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QCheckBox*>("LineNumbers"), Qt::LeftButton, {},
                          QPoint(4, 4));
    });
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("hello.c"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 2] int main(void)"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 4] return 0;"), std::string::npos) << text;
    EXPECT_EQ(text.find("int unused"), std::string::npos) << "only the active document";
    // A bold font in the listing shows that the C source was printed formatted, not as plain text.
    EXPECT_NE(PdfFonts(pdf).find("Bold"), std::string::npos) << PdfFonts(pdf) << text;
    EXPECT_TRUE(window().isEnabled()) << "the editor window is enabled again after the job";
    EXPECT_TRUE(ui.errors().empty());
}

TEST_F(PrintTest, AllFilesPrintsEveryDocumentAndTheChoiceIsKept) {
    startIde({file("a.txt", "first text\n"), file("b.c", "int second;\n")});
    printFromMenu([](PrintDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton*>("AllFiles"), Qt::LeftButton, {},
                          QPoint(4, 4));
        QTest::mouseClick(dialog.findChild<QCheckBox*>("PageFooter"), Qt::LeftButton, {},
                          QPoint(4, 4));
    });
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("first text"), std::string::npos) << text;
    EXPECT_NE(text.find("int second;"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 1"), std::string::npos) << "the footer was switched off";
    // The two short files together give two pages.
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(ideState().settings.printFlags & 0x20D, 0x204)
        << "all files and the header kept, the footer off";
}

TEST_F(PrintTest, StopInTheProgressWindowEndsALongJob) {
    std::string many;
    for (int i = 1; i <= 20000; ++i)
        many += "line " + std::to_string(i) + "\n";
    startIde({file("long.txt", many)});
    int pagesShown = 0;
    QTimer stopper;
    // A zero-interval timer fires whenever the event loop is idle, including during the print job.
    // `pagesShown` counts the ticks where the progress window is visible, and Stop is clicked on
    // the third.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "PrintProgress" && widget->isVisible() && ++pagesShown == 3)
                QTest::mouseClick(widget->findChild<QPushButton*>("Stop"), Qt::LeftButton);
    });
    stopper.start(0);
    printFromMenu([](PrintDialog&) {});
    stopper.stop();
    // At least three ticks must have found the progress window. Otherwise Stop was never clicked.
    ASSERT_GE(pagesShown, 3) << "the progress window was shown while printing";
    const int pages = PdfPageCount(pdf);
    EXPECT_GT(pages, 0);
    EXPECT_LT(pages, 100) << "20,000 lines take hundreds of pages; Stop ended the job early";
    EXPECT_TRUE(window().isEnabled());
}

} // namespace
} // namespace scrib::testing
