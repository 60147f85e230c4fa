// The debugger in the running IDE on the sample project: F2 on a line of a
// loop, F5 to that breakpoint with the file shown and the current-line mark in
// the margin, F4 moving the mark, F8 into a user function and F9 back, Stop;
// then, with lines inserted above the breakpoint, the next run stops at its
// moved line. The marks are checked in the window's pixels.
#include "base/commands/command_ids.h"
#include "debugger/ui/attach_dialog.h"
#include "debugger/ui/edit_breakpoints_dialog.h"
#include "debugger/ui/ide_debugger.h"
#include "debugger/ui/registers_window.h"
#include "debugger/ui/watch_window.h"
#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/text/text_line.h"
#include "editor/window/margin_marks.h"
#include "frame/debugger_area.h"
#include "frame/output/output_window.h"
#include "frame/project_area.h"
#include "frame/ui/main_frame.h"
#include "platform/debugapi/runtime_directory.h"
#include "platform/process.h"
#include "project/build/build_runner.h"
#include "project/project_lifecycle.h"
#include "project/settings/settings.h"
#include "tests/frame/ide_fixture.h"
#include "tests/support/scoped_environment.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace scrib::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kLoopLine = 11; // greet(argv[i]); in the sample's main.c
constexpr int kWait = 60000;

class IdeDebuggerTest : public IdeTest {
protected:
    void SetUp() override {
        fs::copy(DEBUGGER_SAMPLE_DIR, dir.file("hello"), fs::copy_options::recursive);
        fs::create_directory(dir.file("hello/mox"));
        // No terminal window for the program: it runs beside the test.
        environment.unset("DISPLAY");
        environment.unset("WAYLAND_DISPLAY");
        startIde();
        projects = std::make_unique<ProjectArea>(*ide);
        area = std::make_unique<DebuggerArea>(*ide);
        ASSERT_TRUE(projects->openProject(dir.file("hello/hello.prj")));
        // With arguments the loop runs: once a name.
        ideState().settings.debuggerArguments = "ann bob cid";
        ide->openFileWindow(mainFile());
        ui.answerYes(); // generate the makefile
        key(Qt::Key_F9);
        WaitForBuild();
        QApplication::processEvents();
        ASSERT_EQ(ideState().project.exitCode, 0) << "the sample project builds";
    }

    void TearDown() override {
        area.reset();
        projects.reset();
    }

    std::string mainFile() const { return dir.file("hello/main.c"); }
    IdeDebugger& debugger() { return area->debugger(); }

    // Sends a step key and waits for the stop it brings, shown with its mark;
    // the line of the caret then.
    int stepWith(Qt::Key stepKey) {
        const std::uint32_t before = debugger().engine().lastStop()->address;
        key(stepKey);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto stop = debugger().engine().lastStop();
                return debugger().engine().stopped() && stop && stop->address != before &&
                       executionLineIs(caret().first);
            },
            kWait))
            << "no stop after the key";
        QApplication::processEvents();
        return caret().first;
    }

    int rowOf(int line) const {
        EditView& view = window().view();
        return line - view.document->lineNumberOf(view.topLine);
    }

    // The colour in the middle of the margin at a line's row.
    QColor marginColour(int line) const {
        auto* area = static_cast<QAbstractScrollArea*>(&window());
        const QImage image = area->viewport()->grab().toImage();
        const EditorLook& look = ide->editorLook();
        const int y = rowOf(line) * look.lineHeight + look.lineHeight / 2;
        return image.pixelColor(look.leftMargin / 2, y);
    }

    // The pixels of a line's row in a colour.
    int pixelsInRow(int line, const QColor& colour) const {
        auto* area = static_cast<QAbstractScrollArea*>(&window());
        const QImage image = area->viewport()->grab().toImage();
        const int height = ide->editorLook().lineHeight;
        int count = 0;
        for (int y = rowOf(line) * height; y < (rowOf(line) + 1) * height; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    }

    bool executionLineIs(int line) const {
        TextLine* record = window().view().document->lineAt(line);
        return record->lineFlags & kLineExecution;
    }

    testing_support::ScopedEnvironment environment;
    std::unique_ptr<ProjectArea> projects;
    std::unique_ptr<DebuggerArea> area;
};

TEST_F(IdeDebuggerTest, BreakpointStepsAndRestartAfterAnEdit) {
    ide->dispatcher().dispatch(cmd::GotoLineNumber, kLoopLine);
    key(Qt::Key_F2);
    ASSERT_EQ(ideState().project.breakpoints.size(), 1u);
    EXPECT_EQ(ideState().project.breakpoints[0].line, kLoopLine);
    EXPECT_TRUE(window().view().document->lineAt(kLoopLine)->lineFlags & kLineBreakpoint);
    EXPECT_FALSE(ide->debugging());
    const QColor darkRed(0xC0, 0, 0);
    // The keywords' colour too, but the loop's line has no keyword.
    EXPECT_GT(pixelsInRow(kLoopLine, darkRed), 0) << "a breakpoint line is drawn in dark red";
    EXPECT_EQ(pixelsInRow(kLoopLine - 2, darkRed), 0) << "greet(\"world\"); has no keyword";

    // F5: the run stops at the breakpoint, not at main, with the mark there.
    const auto waitForStopAt = [&](const std::string& file, int line) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return ide->activeEditorWindow() && window().view().document->name == file &&
                       caret().first == line && executionLineIs(line);
            },
            kWait))
            << "expected a stop at " << file << ":" << line << ", caret at " << caret().first;
        QApplication::processEvents();
    };
    key(Qt::Key_F5);
    EXPECT_TRUE(ide->debugging());
    waitForStopAt(mainFile(), kLoopLine);
    EXPECT_EQ(marginColour(kLoopLine), kExecutionMarkColour);

    // F4 three times: through the loop's test and back, the mark following.
    int line = kLoopLine;
    for (int step = 0; step < 3; ++step) {
        const int before = line;
        line = stepWith(Qt::Key_F4);
        EXPECT_TRUE(line == 10 || line == kLoopLine) << "after line " << before << ": " << line;
        EXPECT_EQ(marginColour(line), kExecutionMarkColour);
        if (line != kLoopLine) {
            EXPECT_EQ(marginColour(kLoopLine), kBreakpointMarkColour)
                << "the breakpoint keeps its mark";
        }
    }

    // F8 on the call enters greet; F9 comes back to main.
    for (int step = 0; caret().first != kLoopLine && step < 3; ++step)
        stepWith(Qt::Key_F4);
    ASSERT_EQ(caret().first, kLoopLine);
    key(Qt::Key_F8);
    waitForStopAt(dir.file("hello/greet.c"), 7);
    EXPECT_EQ(marginColour(7), kExecutionMarkColour);
    key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window().view().document->name == mainFile() && executionLineIs(caret().first) &&
                   debugger().engine().stopped();
        },
        kWait));

    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
    QApplication::processEvents();
    EXPECT_FALSE(executionLineIs(kLoopLine)) << "no current line after the run";

    // Two lines inserted above the breakpoint move it; the next run stops there.
    ide->openFileWindow(mainFile());
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 2);
    key(Qt::Key_Home);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(ideState().project.breakpoints.size(), 1u);
    EXPECT_EQ(ideState().project.breakpoints[0].line, kLoopLine + 2);
    ide->dispatcher().dispatch(cmd::Save);
    ui.answerYes(); // rebuild the out-of-date program
    key(Qt::Key_F5);
    waitForStopAt(mainFile(), kLoopLine + 2);
    EXPECT_EQ(marginColour(kLoopLine + 2), kExecutionMarkColour);

    // Edit breakpoints: the one erased there leaves the program too, so F5 runs
    // through the loop's other turns to the end.
    onNextDialog<EditBreakpointsDialog>([](EditBreakpointsDialog& dialog) {
        ASSERT_EQ(dialog.list()->count(), 1);
        EXPECT_EQ(dialog.list()->item(0)->text(), "{ main.c 13 }");
        QTest::mouseClick(dialog.eraseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.list()->count(), 0);
        dialog.accept();
    });
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::EditBreakpoints));
    EXPECT_TRUE(ideState().project.breakpoints.empty());
    EXPECT_FALSE(window().view().document->lineAt(kLoopLine + 2)->lineFlags & kLineBreakpoint);
    key(Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait))
        << "the run stopped again";
    // The program's output (it has no terminal window here) joined the debug events;
    // its last lines are read when the end reaches the interface thread.
    const auto& events = debugger().events();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::find(events, "hello 1.0") != events.end(); }, kWait));
    EXPECT_NE(std::ranges::find(events, "Hello, cid!"), events.end());
}

// The values at a stop: the locals tab, the stack tab's arguments, and a watch
// whose value is drawn bold after the stop that changed it.
TEST_F(IdeDebuggerTest, LocalsStackAndWatchAtEveryStop) {
    ide->dispatcher().dispatch(cmd::GotoLineNumber, kLoopLine);
    key(Qt::Key_F2);
    key(Qt::Key_F5);
    const auto waitForLoop = [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return debugger().engine().stopped() && executionLineIs(kLoopLine); }, kWait));
        QApplication::processEvents();
    };
    waitForLoop();
    OutputWindow& pane = *ide->frame().outputWindow();
    const auto showTab = [&](const char* label) {
        QToolButton* tab = pane.findChild<QToolButton*>(QStringLiteral("OutputTab-") + label);
        ASSERT_TRUE(tab) << label;
        QTest::mouseClick(tab, Qt::LeftButton);
        QApplication::processEvents();
    };
    const auto shows = [&](const std::string& line) {
        const std::vector<std::string> lines = pane.lines();
        return std::ranges::find(lines, line) != lines.end();
    };
    showTab("locals");
    EXPECT_TRUE(shows("argc = 4") && shows("i = 1")) << ::testing::PrintToString(pane.lines());
    showTab("stack");
    EXPECT_TRUE(shows("_main  main.c: 11") && shows("           int argc 4"))
        << ::testing::PrintToString(pane.lines());
    showTab("locals");

    ui.answerText("i");
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::InsertWatch));
    WatchWindow& watches = debugger().values().watchWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watches));
    QTreeWidget* table = watches.table();
    ASSERT_EQ(table->topLevelItemCount(), 1);
    QTreeWidgetItem* row = table->topLevelItem(0);
    EXPECT_EQ(row->text(0), "i");
    EXPECT_EQ(row->text(1), "1");
    EXPECT_FALSE(row->font(1).bold());

    // The dark pixels of the value's cell: bold text has more.
    const auto inkOfValue = [&] {
        QApplication::processEvents();
        const QImage image = table->viewport()->grab().toImage();
        const QRect cell =
            table->visualItemRect(row).adjusted(table->header()->sectionPosition(1), 0, 0, 0);
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right() && x < image.width(); ++x)
                ink += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return ink;
    };
    key(Qt::Key_F5); // the next turn of the loop
    waitForLoop();
    EXPECT_EQ(row->text(1), "2");
    EXPECT_TRUE(row->font(1).bold()) << "a changed value is bold";
    EXPECT_TRUE(shows("i = 2")) << "the locals tab follows the stop";
    const int boldInk = inkOfValue();
    stepWith(Qt::Key_F4);
    EXPECT_EQ(row->text(1), "2");
    EXPECT_FALSE(row->font(1).bold()) << "an unchanged value is not";
    EXPECT_GT(boldInk, inkOfValue());

    // The pointer resting on the loop's i shows its value below it.
    ASSERT_EQ(caret().first, 10);
    const EditorLook& look = ide->editorLook();
    const std::string_view text = window().view().document->lineAt(10)->view();
    const int column = static_cast<int>(text.find("i = 1"));
    ASSERT_GE(column, 0);
    QWidget* viewport = static_cast<QAbstractScrollArea*>(&window())->viewport();
    const QPoint over(look.leftMargin + column * look.charWidth + look.charWidth / 2,
                      rowOf(10) * look.lineHeight + look.lineHeight / 2);
    QCursor::setPos(viewport->mapToGlobal(over));
    QTest::mouseMove(viewport, over);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), "i = 2");
    EXPECT_EQ(debugger().values().tooltip().shown(), "i = 2");

    // Evaluate symbol: the identifier at the caret (the loop's i on line 10).
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 10);
    key(Qt::Key_Home);
    for (int i = 0; i < column; ++i)
        key(Qt::Key_Right);
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::EvaluateSymbol));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().text, "i = 2");

    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
}

// CPU shows the registers; a step that changes EAX (greet's result) draws it red.
TEST_F(IdeDebuggerTest, RegistersChangedByAStepAreRed) {
    ide->dispatcher().dispatch(cmd::GotoLineNumber, kLoopLine);
    key(Qt::Key_F2);
    key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugger().engine().stopped() && executionLineIs(kLoopLine); }, kWait));
    QApplication::processEvents();
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::Cpu));
    RegistersWindow& registers = debugger().values().registersWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&registers));
    QTreeWidget* table = registers.table();
    const auto redInRow = [&](int row) {
        QApplication::processEvents();
        const QImage image = table->viewport()->grab().toImage();
        const QRect rect = table->visualItemRect(table->topLevelItem(row));
        int red = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                red += colour.red() > 200 && colour.green() < 140 && colour.blue() < 140 ? 1 : 0;
            }
        return red;
    };
    const auto eax = [&] { return table->topLevelItem(0)->text(1).toStdString(); };
    EXPECT_EQ(table->topLevelItem(0)->text(0), "eax");
    EXPECT_EQ(redInRow(0), 0) << "nothing changed yet";
    const std::string before = eax();
    stepWith(Qt::Key_F4); // over greet(argv[i])
    ASSERT_NE(eax(), before);
    EXPECT_GT(redInRow(0), 0) << "EAX changed";
    EXPECT_EQ(redInRow(7), 0) << "ESP is never marked";

    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
}

// A project opened while one of its files is open marks that file's saved
// breakpoints at once (dark red), and closing it takes them away.
TEST_F(IdeDebuggerTest, OpeningTheProjectMarksItsBreakpointsInOpenFiles) {
    ide->dispatcher().dispatch(cmd::GotoLineNumber, kLoopLine);
    key(Qt::Key_F2);
    ASSERT_TRUE(CloseProject());
    ide->openFileWindow(mainFile());
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 1);
    QApplication::processEvents();
    const QColor darkRed(0xC0, 0, 0);
    EXPECT_EQ(pixelsInRow(kLoopLine, darkRed), 0) << "no project, no breakpoint";

    ASSERT_TRUE(projects->openProject(dir.file("hello/hello.prj")));
    QApplication::processEvents();
    EXPECT_TRUE(window().view().document->lineAt(kLoopLine)->lineFlags & kLineBreakpoint);
    EXPECT_GT(pixelsInRow(kLoopLine, darkRed), 0) << "marked as the project opens";

    // Edits move it as they move any other.
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 2);
    key(Qt::Key_Home);
    key(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(ideState().project.breakpoints.size(), 1u);
    EXPECT_EQ(ideState().project.breakpoints[0].line, kLoopLine + 1);
}

// Edit breakpoints offers the functions of the open C files: Add puts a
// breakpoint at the chosen function's first line, and F5 stops in it.
TEST_F(IdeDebuggerTest, EditBreakpointsAddsOneAtAFunction) {
    const std::string greetFile = dir.file("hello/greet.c");
    ide->openFileWindow(greetFile);
    ide->openFileWindow(mainFile());
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 8);
    onNextDialog<EditBreakpointsDialog>([&](EditBreakpointsDialog& dialog) {
        ASSERT_EQ(dialog.modulesBox()->count(), 2);
        EXPECT_EQ(dialog.modulesBox()->currentText(), "main.c") << "the active file first";
        ASSERT_NE(dialog.functionsList()->currentItem(), nullptr);
        EXPECT_EQ(dialog.functionsList()->currentItem()->text(), "main")
            << "the function that holds the caret";
        EXPECT_EQ(dialog.placeField()->text(), "main.c 5");
        dialog.modulesBox()->setCurrentIndex(dialog.modulesBox()->findText("greet.c"));
        ASSERT_EQ(dialog.functionsList()->count(), 1);
        EXPECT_FALSE(dialog.addButton()->isEnabled()) << "no function chosen yet";
        QTest::mouseClick(
            dialog.functionsList()->viewport(), Qt::LeftButton, {},
            dialog.functionsList()->visualItemRect(dialog.functionsList()->item(0)).center());
        EXPECT_EQ(dialog.placeField()->text(), "greet.c 5");
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton); // listed once
        ASSERT_EQ(dialog.list()->count(), 1);
        EXPECT_EQ(dialog.list()->item(0)->text(), "{ greet.c 5 }");
        dialog.accept();
    });
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::EditBreakpoints));
    ASSERT_EQ(ideState().project.breakpoints.size(), 1u);
    EXPECT_EQ(ideState().project.breakpoints[0], (SavedBreakpoint{greetFile, 5}));

    key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ide->activeEditorWindow() && window().view().document->name == greetFile &&
                   executionLineIs(caret().first);
        },
        kWait))
        << "the run stops in greet";
    const int stop = caret().first;
    EXPECT_GE(stop, 5);
    EXPECT_LE(stop, 7);
    EXPECT_EQ(marginColour(stop), kExecutionMarkColour);
    ASSERT_EQ(ideState().project.breakpoints.size(), 1u);
    EXPECT_EQ(ideState().project.breakpoints[0].line, stop) << "the saved line follows the program";
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
}

// `scrib PROGRAM.exe ARGS` starts the debugger on that program: without a
// project, it stops at main with the source shown and marked.
TEST_F(IdeTest, AProgramNamedOnTheCommandLineStopsAtMain) {
    testing_support::ScopedEnvironment environment;
    environment.unset("DISPLAY"); // no terminal window for the program
    environment.unset("WAYLAND_DISPLAY");
    startIde();
    DebuggerArea area(*ide);
    const std::string program = std::string(DEBUGGER_PROGRAM_DIR) + "/loop.exe";
    ASSERT_TRUE(ide->dispatcher().dispatch(CommandCall{cmd::StartDebugger, 0, program + " x y"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stop = area.debugger().engine().lastStop();
            return stop && ide->activeEditorWindow() &&
                   (window().view().document->lineAt(caret().first)->lineFlags & kLineExecution);
        },
        kWait));
    EXPECT_TRUE(window().view().document->name.ends_with("/loop.c"))
        << window().view().document->name;
    EXPECT_EQ(area.debugger().engine().lastStop()->function, "_main");
    const auto mainLine = area.debugger().engine().lastStop()->place.line;

    // Restart asks with the command line, then runs the same program to main again.
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::SameLevel));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stop = area.debugger().engine().lastStop();
            return stop && stop->place.line != mainLine;
        },
        kWait));
    ui.answerYes();
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::Restart));
    EXPECT_EQ(ui.texts(platform::ScriptedUi::Kind::YesNo).back(), "Restart " + program + " x y?");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stop = area.debugger().engine().lastStop();
            return ide->debugging() && stop && stop->place.line == mainLine;
        },
        kWait));
    EXPECT_EQ(area.debugger().engine().lastStop()->function, "_main");

    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
}

// Attaching to a program that runs in winrun from the Debug menu (the IDE's
// -p option makes the same call): the dialog lists it, and Break stops it in
// its loop with the source shown and marked.
TEST_F(IdeTest, AttachedProgramStopsAtBreak) {
    startIde();
    DebuggerArea area(*ide);
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    const std::string program = std::string(DEBUGGER_PROGRAM_DIR) + "/dllcall.exe";
    const char* root = std::getenv("SCRIB_ROOT");
    ASSERT_NE(root, nullptr) << "SCRIB_ROOT names the build's root";
    auto winrun =
        platform::Process::start({std::string(root) + "/bin/winrun", program, "100000"}, options);
    ASSERT_TRUE(winrun);
    // A failed check must not leave the program sleeping.
    const struct Ender {
        platform::Process& process;
        ~Ender() {
            if (!process.hasEnded())
                process.kill();
        }
    } ender{*winrun};
    // winrun accepts a debugger once it listens, and is listed from then on.
    const QString entry = QString("%1  %2 100000").arg(winrun->pid()).arg(program.c_str());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::ranges::any_of(platform::debugapi::AttachableProcesses(),
                                       [&](const auto& p) { return p.id == winrun->pid(); });
        },
        kWait));
    bool listed = false;
    onNextDialog<AttachDialog>([&](AttachDialog& dialog) {
        dialog.idField()->clear();
        EXPECT_FALSE(dialog.okButton()->isEnabled()) << "no id, no attach";
        const auto rows = dialog.list()->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << entry.toStdString();
        listed = true;
        QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {},
                          dialog.list()->visualItemRect(rows[0]).center());
        EXPECT_EQ(dialog.idField()->text(), QString::number(winrun->pid()));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::AttachToProcess));
    ASSERT_TRUE(listed);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return area.debugger().engine().state() == dbg::RunState::Running; }, kWait));
    EXPECT_FALSE(ide->dispatcher().isEnabled(cmd::AttachToProcess)) << "one run at a time";
    QTest::qWait(300);
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::Break));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ide->activeEditorWindow() &&
                   (window().view().document->lineAt(caret().first)->lineFlags & kLineExecution);
        },
        kWait));
    EXPECT_TRUE(window().view().document->name.ends_with("/dllcall.c"));
    EXPECT_EQ(caret().first, 24);
    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::StopDebugging));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ide->debugging(); }, kWait));
    winrun->wait(10000);
    EXPECT_TRUE(winrun->hasEnded());
}

} // namespace
} // namespace scrib::testing
