// Yarn driven as a user drives it: start-up, typing, saving, windows, closing
// and starting again.
#include "platform/qt/print_dialogs.h"
#include "tests/yarn/yarn_fixture.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/document.h"
#include "yarn/settings/default_syntax.h"
#include "yarn/settings/syntax_coloring.h"
#include "yarn/ui/status_window.h"
#include "yarn/ui/yarn_ids.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>

namespace yarn::testing {
namespace {

// Written with LF line ends; the view hands the text back with CRLF, as the expectations below
// show.
constexpr const char* kAccount = "class ACCOUNT\nfeature\n    balance: INTEGER\nend\n";

class YarnFrameTest : public YarnTest {
protected:
    void installDefaultSyntax() {
        // Must run before start(), so the program finds the encoded default syntax beside its base
        // path when it starts.
        testing_support::WriteFile(base() + ".stx", EncodeSyntaxColoring(DefaultEiffelSyntax()));
    }

    // Pane 1 of the status bar shows the caret as "Ln <line>, Col <column>".
    QString caretPane() const { return frame().paneText(1); }

    // Titles come in the MDI area's window-list order, in which the output window comes first in
    // these tests.
    std::vector<QString> windowTitles() const {
        std::vector<QString> titles;
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            titles.push_back(window->windowTitle());
        return titles;
    }
};

TEST_F(YarnFrameTest, AFileNamedOnTheCommandLineOpensColouredBesideTheOutputWindow) {
    installDefaultSyntax();
    const std::string path = writeFile("account.e", kAccount);
    start({path});
    // The output window is present even when only one file was named.
    EXPECT_EQ(windowTitles(), (std::vector<QString>{"Output", "account.e"}));
    EXPECT_EQ(frame().windowTitle(), "Yarn - account.e");
    CYarnView& view = activeView();
    ASSERT_NE(view.syntaxSet(), nullptr);
    EXPECT_EQ(view.syntaxSet()->name, "Eiffel");

    // "class" is drawn in the keyword colour, "ACCOUNT" is not.
    const QImage image = view.viewport()->grab().toImage();
    // A cell counts as keyword-coloured if any of its pixels is strongly blue: blue above 120 with
    // red and green below 60, which tolerates the lighter edges of anti-aliased glyphs.
    auto hasKeywordColour = [&](const QRect& cell) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.blue() > 120 && pixel.red() < 60 && pixel.green() < 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasKeywordColour(view.cellRect({0, 1})));
    EXPECT_FALSE(hasKeywordColour(view.cellRect({0, 7})));
    // No message box or dialog was raised during start-up.
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(YarnFrameTest, TypingUndoAndSaveFollowTheModifiedState) {
    const std::string path = writeFile("account.e", kAccount);
    start({path});
    CYarnView& view = activeView();
    view.setFocus();
    key(Qt::Key_End);
    type(" -- the root");
    // End puts the caret after the 13 characters of "class ACCOUNT"; typing 12 more leaves it at
    // 0-based column 25, which the pane shows as Col 26.
    EXPECT_EQ(caretPane(), "Ln 1, Col 26");
    // A modified document's title gains " *".
    EXPECT_EQ(frame().activeChild()->windowTitle(), "account.e *");
    // One Ctrl+Z removes the whole typed run and brings the title back to its unmodified form.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.getText(), "class ACCOUNT\r\nfeature\r\n    balance: INTEGER\r\nend\r\n");
    EXPECT_EQ(frame().activeChild()->windowTitle(), "account.e");

    type("!");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testing_support::ReadFile(path),
              "class ACCOUNT!\r\nfeature\r\n    balance: INTEGER\r\nend\r\n");
    EXPECT_EQ(frame().activeChild()->windowTitle(), "account.e");
    // Typing "!" after the undo leaves nothing to redo.
    EXPECT_FALSE(frame().commandState(fw::ID_EDIT_REDO).enabled);
}

TEST_F(YarnFrameTest, NewDocumentsAreNumberedAndSaveAsAsksForAName) {
    start();
    key(Qt::Key_N, Qt::ControlModifier);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(windowTitles(), (std::vector<QString>{"Output", "Yarn1", "Yarn2"}));
    type("x");
    // The untitled document has no path, so saving asks for one; this queues the answer.
    ui.answerText(dir.file("saved.e"));
    frame().runCommand(fw::ID_FILE_SAVE);
    EXPECT_EQ(testing_support::ReadFile(dir.file("saved.e")), "x");
    EXPECT_EQ(frame().activeChild()->windowTitle(), "saved.e");
    // The saved file goes to the front of the recent-files list.
    EXPECT_EQ(app->recentFiles().paths().front(), dir.file("saved.e"));
}

TEST_F(YarnFrameTest, TextWithNulBytesIsSavedWhole) {
    // The length is given explicitly, so the string keeps the NUL and all 6 bytes.
    const std::string text("a\0b\r\nc", 6);
    const std::string path = writeFile("bytes.e", text);
    start({path});
    activeView().setFocus();
    type("z");
    frame().runCommand(fw::ID_FILE_SAVE);
    // Only the typed "z" is added; every byte after it, the NUL included, is written back
    // unchanged.
    EXPECT_EQ(testing_support::ReadFile(path), "z" + text);
}

TEST_F(YarnFrameTest, AFileThatCannotBeOpenedIsReportedAndOpensNoWindow) {
    start();
    // The open prompt is answered with a path that was never written.
    ui.answerText(dir.file("missing.e"));
    frame().runCommand(fw::ID_FILE_OPEN);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{dir.file("missing.e") + " was not found."}));
    EXPECT_EQ(windowTitles(), (std::vector<QString>{"Output"}));
}

TEST_F(YarnFrameTest, WindowsSwitchAroundTheOutputWindow) {
    const std::string a = writeFile("a.e", "a");
    start({a});
    // With one source window, switching keeps it.
    frame().runCommand(ID_NEXT_SOURCE_WINDOW);
    // The output window is skipped, so with one source window the command stays put.
    EXPECT_EQ(frame().activeChild()->windowTitle(), "a.e");
    app->openDocumentFile(writeFile("b.e", "b"));
    // openDocumentFile made b.e active, so Ctrl+Tab moves back to a.e.
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frame().activeChild()->windowTitle(), "a.e");
    frame().runCommand(ID_NEXT_SOURCE_WINDOW);
    EXPECT_EQ(frame().activeChild()->windowTitle(), "b.e");

    // F12 goes to the output window and back; its menu item says which.
    key(Qt::Key_F12);
    EXPECT_EQ(frame().activeChild()->windowTitle(), "Output");
    EXPECT_EQ(frame().commandState(ID_OUTPUT_WINDOW).text, "&Previous Source Window");
    // Go to Line is hidden while the output window is active.
    EXPECT_FALSE(frame().commandState(ID_GO_TO_LINE).visible);
    key(Qt::Key_F12);
    EXPECT_NE(frame().activeChild()->windowTitle(), "Output");
    EXPECT_EQ(frame().commandState(ID_OUTPUT_WINDOW).text, "&Output Window");

    // Closing the output window hides it; Output Window brings it back.
    frame().outputFrame()->close();
    settle();
    EXPECT_FALSE(frame().outputFrame()->isVisible());
    frame().runCommand(ID_OUTPUT_WINDOW);
    EXPECT_TRUE(frame().outputFrame()->isVisible());
    EXPECT_EQ(frame().activeChild(), frame().outputFrame());
}

TEST_F(YarnFrameTest, TileHorizontalPutsSourcesAboveTheOutputUnlessOneIsMaximised) {
    start({writeFile("a.e", "a"), writeFile("b.e", "b")});
    frame().runCommand(fw::ID_WINDOW_TILE_HORZ);
    settle();
    QRect output = frame().outputFrame()->geometry();
    std::vector<QRect> sources;
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
        if (window != frame().outputFrame())
            sources.push_back(window->geometry());
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FALSE(sources[0].intersects(sources[1]));
    // Both source windows end at or above the output window's top edge.
    EXPECT_LE(std::max(sources[0].bottom(), sources[1].bottom()), output.top());

    frame().activeChild()->showMaximized();
    const QRect maximised = frame().activeChild()->geometry();
    frame().runCommand(fw::ID_WINDOW_TILE_HORZ);
    // With a window maximised, tiling leaves its geometry untouched.
    EXPECT_EQ(frame().activeChild()->geometry(), maximised);
}

TEST_F(YarnFrameTest, ClosingAsksAboutEachModifiedDocument) {
    start({writeFile("a.e", "a")});
    activeView().setFocus();
    type("x");
    ui.answerCancel();
    // Answering Cancel to the save prompt keeps the frame open.
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(ui.texts(platform::ScriptedUi::Kind::YesNoCancel),
              (std::vector<std::string>{"Save changes to a.e?"}));
    ui.answerNo();
    // Answering No closes without saving, so the file still holds "a".
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(testing_support::ReadFile(dir.file("a.e")), "a");
}

TEST_F(YarnFrameTest, PlacementSettingsAndRecentFilesComeBackAtTheNextStart) {
    const std::string path = writeFile("a.e", "a");
    start({path});
    frame().showNormal();
    frame().setGeometry(40, 50, 700, 500);
    settle();
    const QRect placed = frame().normalGeometry();
    quit();
    // Quitting leaves both settings files beside the base path.
    EXPECT_TRUE(std::filesystem::exists(base() + ".cfg"));
    EXPECT_TRUE(std::filesystem::exists(base() + ".stx"));

    // Two starts in a row check that a run which changes nothing still leaves the placement and
    // recent files for the run after it.
    for (int run = 0; run < 2; ++run) {
        start();
        EXPECT_EQ(frame().normalGeometry().size(), placed.size()) << "run " << run;
        EXPECT_EQ(app->recentFiles().paths(), (std::vector<std::string>{path}));
        quit();
    }
    start();
    // The first recent-file entry reopens a.e.
    frame().runCommand(fw::ID_FILE_MRU_FILE1);
    EXPECT_EQ(frame().activeChild()->windowTitle(), "a.e");
}

// The print windows answered without a printer: Print writes a PDF file, the
// preview paints its pages on one.
class PdfPrintDialogs : public platform::PrintDialogs {
public:
    explicit PdfPrintDialogs(std::string path) : path_(std::move(path)) {}
    // Stands in for the printer prompt: it sends output to path_ as a PDF file and reports the
    // prompt as accepted.
    bool choosePrinter(QPrinter& printer, QWidget*, bool) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path_));
        return true;
    }
    bool setUpPage(QPrinter&, QWidget*) override { return true; }
    void preview(QPrinter& printer, QWidget* parent,
                 const std::function<void(QPrinter&)>& paint) override {
        // The preview goes through choosePrinter, so its pages land in the same file and the count
        // shows it ran.
        choosePrinter(printer, parent, false);
        paint(printer);
        ++previews;
    }
    int previews = 0;

private:
    std::string path_;
};

TEST_F(YarnFrameTest, PrintAndPrintPreviewMakePagesOfTheSource) {
    start({writeFile("account.e", kAccount)});
    PdfPrintDialogs dialogs(dir.file("account.pdf"));
    platform::setPrintDialogs(&dialogs);
    key(Qt::Key_P, Qt::ControlModifier);
    // A printed file begins with the PDF header.
    EXPECT_TRUE(testing_support::ReadFile(dir.file("account.pdf")).starts_with("%PDF"));
    // Removing the file first means the check below can only pass if the preview wrote it again.
    std::filesystem::remove(dir.file("account.pdf"));
    frame().runCommand(fw::ID_FILE_PRINT_PREVIEW);
    // Cleared before dialogs goes out of scope at the end of the test.
    platform::setPrintDialogs(nullptr);
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("account.pdf")));
}

} // namespace
} // namespace yarn::testing
