/*
 * Drives a complete IDE through its keyboard, mouse, menus and dispatcher. The tests check the
 * resulting text, caret, status line and window titles, and which files are on disk. Scripted
 * answers are queued on `ui` before the action that asks a question. onNextDialog handles the
 * dialogs that must be clicked, and single-shot timers read popup menus while they are open.
 * Several tests start the IDE more than once, showing that sessions, settings and recently closed
 * files carry over between starts.
 */
#include "base/commands/command_ids.h"
#include "frame/output/output_window.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/modified_files_dialog.h"
#include "platform/ipc/local_socket_channel.h"
#include "tests/frame/ide_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <atomic>
#include <thread>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;

TEST_F(IdeTest, TypingSelectingCuttingAndPastingShowInTheWindow) {
    startIde({file("a.c", "hello\nworld\n")});
    EXPECT_EQ(title(), "a.c");
    // The status line shows line:column counted from 1, and a trailing " *" once the document is
    // modified.
    EXPECT_EQ(statusLine(), "1:1");

    type("X");
    EXPECT_EQ(text(), "Xhello\nworld");
    EXPECT_EQ(title(), "a.c*");
    EXPECT_EQ(statusLine(), "1:2 *");

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    // The three Shift+Right presses select "hel" just after the typed X, so cutting leaves "Xlo".
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), "Xlo\nworld");
    key(Qt::Key_Down);
    key(Qt::Key_End);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "Xlo\nworldhel");
    // After the paste the caret is at zero-based column 8, at the end of "worldhel", which the
    // status line shows as 9.
    EXPECT_EQ(statusLine(), "2:9 *");

    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    EXPECT_EQ(text(), "lo\nworldhel");
}

TEST_F(IdeTest, DraggingTheMouseSelectsAndShiftClickExtends) {
    startIde({file("b.c", "alpha\nbravo\ncharlie\n")});
    QWidget* surface = window().viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, cell(1, 2));
    QTest::mouseMove(surface, cell(2, 4));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, cell(2, 4));
    EXPECT_EQ(caret(), std::make_pair(2, 3));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ide->editor().pasteBuffer, "lpha\nbra");

    QTest::mouseClick(surface, Qt::LeftButton, {}, cell(1, 1));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, cell(3, 3));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ide->editor().pasteBuffer, "alpha\nbravo\nch");

    // A double-click selects the whole word under the pointer, so "charlie" is copied.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, cell(3, 4));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ide->editor().pasteBuffer, "charlie");
}

TEST_F(IdeTest, ClosingAModifiedWindowAsksAndSavesWithCrLf) {
    const std::string path = file("c.c", "one\n");
    startIde({path});
    key(Qt::Key_End);
    type(" two");
    // The Yes is queued before the close command, and it answers the save question. The file is
    // then written with CRLF line ends.
    ui.answerYes();
    ide->dispatcher().dispatch(cmd::Close);
    QApplication::processEvents();
    EXPECT_TRUE(ide->editorWindows().empty());
    EXPECT_EQ(ReadFile(path), "one two\r\n");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text, "The file " + path + " has been changed. Save modifications?");
    // The closed file goes into the recently closed list. Reopening it from there removes it from
    // the list.
    EXPECT_EQ(ide->recentlyClosed().names(), (std::vector<std::string>{path}));

    // The File menu offers it again; choosing it reopens the file.
    ide->dispatcher().dispatch(cmd::RecentlyClosedFirst);
    EXPECT_EQ(text(), "one two");
    EXPECT_TRUE(ide->recentlyClosed().names().empty());
}

TEST_F(IdeTest, CancellingTheSaveQuestionKeepsTheWindow) {
    startIde({file("d.c", "x\n")});
    type("y");
    // Cancel leaves the window open with the unsaved text as it was.
    ui.answerCancel();
    ide->dispatcher().dispatch(cmd::Close);
    QApplication::processEvents();
    ASSERT_EQ(ide->editorWindows().size(), 1u);
    EXPECT_EQ(text(), "yx");
}

TEST_F(IdeTest, TheSessionComesBackAtTheNextStart) {
    const std::string first = file("first.c", "1\n2\n3\n4\n5\n");
    const std::string second = file("second.c", "a\nb\n");
    const std::string gone = file("gone.c", "x\n");
    startIde();
    for (const std::string& name : {gone, first, second})
        ide->dispatcher().dispatch(CommandCall{cmd::OpenNamedFile, 0, name});
    // Windows are kept in opening order, so index 1 is first.c. Its caret goes down two lines to
    // be saved with the session.
    ide->activate(*ide->editorWindows()[1]); // first.c
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    closeIde();
    ASSERT_TRUE(ide->frame().isHidden());
    // gone.c is removed after the session has been stored. The next start then reopens the other
    // two files and reports gone.c in a single message.
    std::filesystem::remove(gone);

    startIde();
    ASSERT_EQ(ide->editorWindows().size(), 2u);
    EXPECT_EQ(window().view().document->name, first);
    EXPECT_EQ(caret(), std::make_pair(3, 0));
    EXPECT_EQ(statusLine(), "3:1");
    const auto messages = ui.texts(platform::ScriptedUi::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Impossible to reload the following files\n" + gone);
}

TEST_F(IdeTest, FilesOnTheCommandLineAreNotTheSession) {
    const std::string kept = file("kept.c", "k\n");
    startIde();
    ide->dispatcher().dispatch(CommandCall{cmd::OpenNamedFile, 0, kept});
    closeIde();
    startIde({file("other.c", "o\n")});
    // A file given on the command line opens maximised. The next plain start brings back only
    // kept.c, showing that command-line files are not stored as the session.
    EXPECT_TRUE(ide->subWindowOf(window())->isMaximized());
    closeIde();
    startIde();
    ASSERT_EQ(ide->editorWindows().size(), 1u);
    EXPECT_EQ(window().view().document->name, kept);
}

TEST_F(IdeTest, WildcardsOpenEachFileOnceAndBadNamesAreReported) {
    file("w1.c", "1\n");
    file("w2.c", "2\n");
    file("notes.txt", "n\n");
    // "*.c" matches w1.c and w2.c but not notes.txt. w1.c, named again, is not opened a second
    // time. missing.c is reported in brackets.
    startIde({dir.file("*.c"), dir.file("w1.c"), "missing.c"});
    EXPECT_EQ(ide->editorWindows().size(), 2u);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"[missing.c]: incorrect file name"}));
}

TEST_F(IdeTest, TheFrameAsksAboutModifiedFilesBeforeClosing) {
    startIde({file("m.c", "m\n")});
    type("z");
    // Cancel in the modified-files dialog keeps the frame open. The second close clicks "&Save
    // all", and m.c is written with CRLF line ends.
    onNextDialog<ModifiedFilesDialog>([](ModifiedFilesDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&Cancel")
                button->click();
    });
    closeIde();
    EXPECT_TRUE(ide->frame().isVisible());

    onNextDialog<ModifiedFilesDialog>([](ModifiedFilesDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&Save all")
                button->click();
    });
    closeIde();
    EXPECT_FALSE(ide->frame().isVisible());
    EXPECT_EQ(ReadFile(dir.file("m.c")), "zm\r\n");
}

TEST_F(IdeTest, WithoutADocumentOnlyNoDocumentCommandsRun) {
    startIde();
    ASSERT_EQ(ide->activeEditorWindow(), nullptr);
    // With no document, Ctrl+S shows nothing and asks nothing.
    QTest::keyClick(&ide->frame(), Qt::Key_S, Qt::ControlModifier); // Save: nothing to do
    EXPECT_TRUE(ui.shown().empty());
    // New asks for a file name, answered here, and opens an empty window titled with that name.
    ui.answerText(dir.file("new.c"));
    ide->dispatcher().dispatch(cmd::New);
    ASSERT_NE(ide->activeEditorWindow(), nullptr);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(title(), "new.c");
}

TEST_F(IdeTest, ANewWindowIsMaximisedWhenTheActiveOneIs) {
    startIde({file("p.c", "p\n")});
    ASSERT_TRUE(ide->subWindowOf(window())->isMaximized());
    ide->openFileWindow(file("q.c", "q\n"));
    EXPECT_EQ(title(), "q.c");
    EXPECT_TRUE(ide->subWindowOf(window())->isMaximized());
}

TEST_F(IdeTest, ASecondInstanceStartsPlainAndOtherProgramsDriveTheFirst) {
    const std::string address = dir.file("channel");
    const std::string session = file("s.c", "s\n");
    // The second IdeOptions value is the channel address. This first run exists only to store a
    // session that opens s.c.
    startIde({}, {address});
    ide->dispatcher().dispatch(CommandCall{cmd::OpenNamedFile, 0, session});
    closeIde();

    startIde({}, {address});
    ASSERT_FALSE(ide->secondInstance());
    const std::string sent = file("sent.c", "int f(void);\n");
    std::optional<std::uint32_t> answer, size;
    std::atomic<bool> done = false;
    // sendChannelRequest is called on another thread while the main thread keeps processing
    // events, because the requests are answered by the IDE's event loop. The loop runs until the
    // thread has its answers.
    std::thread other([&] {
        // Request 3501 with a file name opens that file in a maximised window and answers 1.
        // Request 3503 answers the client area's size as height << 16 | width. For example, 880
        // wide and 600 high gives 39322480.
        answer = platform::sendChannelRequest(address, {3501, sent});
        size = platform::sendChannelRequest(address, {3503, ""});
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(window().view().document->name, sent);
    EXPECT_TRUE(ide->subWindowOf(window())->isMaximized());
    const QSize client = ide->frame().centralWidget()->size();
    EXPECT_EQ(size, static_cast<std::uint32_t>(client.height() << 16 | client.width()));

    // Request 3502 with a prototype adds a line holding the prototype without its semicolon,
    // followed by an empty body, and leaves the document modified.
    ide->runExternalCommand({3502, "int g(int x);"});
    EXPECT_EQ(text(), "int f(void);\nint g(int x)\n{\n}");
    EXPECT_EQ(title(), "sent.c*");

    // A second program started meanwhile finds the first and does not restore the session.
    Ide second({address});
    EXPECT_TRUE(second.secondInstance());
    second.start({});
    EXPECT_TRUE(second.editorWindows().empty());
}

TEST_F(IdeTest, PageDownScrollsThroughALongFile) {
    std::string lines;
    for (int i = 1; i <= 500; ++i)
        lines += "line " + std::to_string(i) + "\n";
    startIde({file("long.txt", lines)});
    const int rows = window().view().rows;
    key(Qt::Key_PageDown);
    EXPECT_EQ(caret().first, 1 + rows - 2);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(statusLine(), "501:1");
    EXPECT_TRUE(window().verticalScrollBar()->isVisible());
}

TEST_F(IdeTest, TheContextMenuOffersTheBraceCommandOnABrace) {
    startIde({file("k.c", "int main(void)\n{\n}\n")});
    QString offered;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            offered = menu->actions().value(0)->text();
            menu->close();
        }
    });
    QTest::mousePress(window().viewport(), Qt::RightButton, {}, cell(2, 1));
    QTest::mouseRelease(window().viewport(), Qt::RightButton, {}, cell(2, 1));
    EXPECT_EQ(offered, "Goto matching brace");
    EXPECT_EQ(caret(), std::make_pair(2, 0));
}

TEST_F(IdeTest, EscFinishesTheIdentifierBeforeTheCaretAndUndoTakesItBack) {
    startIde({file("n.c", "int counter, count_all, unique_name;\nuni\nco\nzz\n")});
    // Esc posts the command: it runs when the events are next processed.
    const auto escape = [this] {
        key(Qt::Key_Escape);
        QApplication::processEvents();
    };
    key(Qt::Key_Down);
    key(Qt::Key_End);
    // "uni" has only one completion, unique_name, which replaces the prefix at once. The caret
    // ends after the 11 characters, shown as column 12.
    escape(); // one candidate: typed at once
    EXPECT_EQ(text(), "int counter, count_all, unique_name;\nunique_name\nco\nzz");
    EXPECT_EQ(statusLine(), "2:12 *");

    key(Qt::Key_Down);
    key(Qt::Key_End);
    QStringList offered;
    // "co" matches two identifiers, and the menu lists them as "count_all" then "counter".
    // Selecting index 1 and pressing Return chooses "counter".
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered << action->text();
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    escape();
    EXPECT_EQ(offered, (QStringList{"count_all", "counter"}));
    EXPECT_EQ(text(), "int counter, count_all, unique_name;\nunique_name\ncounter\nzz");

    // One undo brings back the "co" that was there before the completion.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "int counter, count_all, unique_name;\nunique_name\nco\nzz");
    key(Qt::Key_Down);
    key(Qt::Key_End);
    // "zz" has no candidate, so Esc leaves the text unchanged and opens no menu.
    escape(); // nothing begins with "zz": no change
    EXPECT_EQ(text(), "int counter, count_all, unique_name;\nunique_name\nco\nzz");
}

} // namespace
} // namespace scrib::testing
