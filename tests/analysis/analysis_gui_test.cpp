// The analysis commands in the running IDE, driven by their keys, their menu
// items and the windows that post them, as a user would.
#include "analysis/metrics/audit_report.h"
#include "analysis/ui/binary_editor_window.h"
#include "analysis/ui/definition_window.h"
#include "analysis/ui/grep_dialog.h"
#include "analysis/ui/list_dialogs.h"
#include "analysis/ui/metrics_dialog.h"
#include "analysis/ui/metrics_plot_window.h"
#include "analysis/ui/obj_xref_dialogs.h"
#include "analysis/ui/obj_xref_graph.h"
#include "analysis/ui/report_dialog.h"
#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "frame/analysis_area.h"
#include "frame/output/output_window.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "platform/process.h"
#include "tests/frame/ide_fixture.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>

namespace scrib::testing {
namespace {

const char* const kUtil = "/* helpers */\n"
                          "\n"
                          "int helper(int a)\n"
                          "{\n"
                          "    return a + 1;\n"
                          "}\n";
const char* const kMain = "int total;\n"
                          "int helper(int a);\n"
                          "int main(void)\n"
                          "{\n"
                          "    total = helper(2);\n"
                          "    return helper (total);\n"
                          "}\n";

// Each test writes its files into the fixture directory, starts the IDE, and drives commands
// through keys, menu actions and dialog callbacks, then checks the active file, the caret and the
// output window.
class AnalysisGuiTest : public IdeTest {
protected:
    // Starts the IDE with the analysis area and opens the files in turn; the
    // last is active.
    void start(const std::vector<std::string>& paths) {
        startIde();
        // The analysis area is created after startIde because it is built on the running IDE.
        area = std::make_unique<AnalysisArea>(*ide);
        for (const std::string& path : paths)
            ASSERT_NE(ide->openFileWindow(path), nullptr) << path;
        // Pending events are processed so the windows that were just opened are laid out and
        // active before the first click.
        QApplication::processEvents();
    }
    // A click on the first occurrence of `text` on line `line` of the active
    // window (the files here fit in the window: line n is row n).
    void clickOn(int line, const std::string& text) {
        const TextLine* at = window().view().document->lineAt(line);
        const auto column = at->view().find(text);
        ASSERT_NE(column, std::string_view::npos) << text;
        window().ignoreNextClick(false);
        QTest::mouseClick(window().viewport(), Qt::LeftButton, {},
                          cell(line, static_cast<int>(column) + 2));
        ASSERT_EQ(caret(), std::make_pair(line, static_cast<int>(column) + 1));
    }
    void triggerMenuItem(int command) {
        // Menus are refreshed first so each action's enabled state matches the current document.
        ide->frame().menus()->refreshAll();
        QAction* action = ide->frame().menus()->action(command);
        ASSERT_NE(action, nullptr);
        // A disabled action fails the test here instead of silently doing nothing when triggered.
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QApplication::processEvents();
    }
    std::string activeFile() const { return window().view().document->name; }
    OutputWindow& output() const { return *ide->frame().outputWindow(); }
    QStringList outputLines() const {
        QStringList lines;
        for (int row = 0; row < output().list()->count(); ++row)
            lines << output().list()->item(row)->text();
        return lines;
    }
    void doubleClickOutputRow(int row) {
        QListWidget* list = output().list();
        const QRect rect = list->visualItemRect(list->item(row));
        // The single click before the double click selects the row, just as a user's first press
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    std::unique_ptr<AnalysisArea> area;
};

TEST_F(AnalysisGuiTest, F8OnACalledFunctionOpensItsDefinitionInTheOtherFile) {
    const std::string util = file("util.c", kUtil);
    const std::string main = file("main.c", kMain);
    start({util, main});

    clickOn(5, "helper");
    key(Qt::Key_F8);
    EXPECT_EQ(activeFile(), util);
    EXPECT_EQ(caret().first, 3);

    // The menu item does the same from the second call.
    ide->openFileWindow(main);
    clickOn(6, "helper");
    triggerMenuItem(cmd::SearchDefinition);
    EXPECT_EQ(activeFile(), util);
    EXPECT_EQ(caret().first, 3);

    // The outline's "Definition" names the function.
    ide->openFileWindow(main);
    // This is the same call the outline's "Definition" item makes: the command id, no variant, and
    // the word itself, with no caret involved.
    ide->dispatcher().dispatch(CommandCall{cmd::SearchDefinition, 0, "helper"});
    EXPECT_EQ(activeFile(), util);

    // Undo returns to where the search started.
    ide->openFileWindow(util);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeFile(), main);
    EXPECT_EQ(caret(), std::make_pair(6, 12));
}

TEST_F(AnalysisGuiTest, F8OnAGlobalShowsItAndReportsWhatItCannotFind) {
    const std::string main = file("main.c", kMain);
    start({main});

    // A global in go-to mode is in this document: the caret goes there.
    clickOn(5, "total");
    key(Qt::Key_F8);
    EXPECT_EQ(activeFile(), main);
    EXPECT_EQ(caret().first, 1);

    // "Show definition of %s" from the context menu opens its window.
    clickOn(6, "total");
    // kShowVariant asks for the definition window instead of a jump. Its title is "word - file",
    // and its text is the defining line.
    ide->dispatcher().dispatch(CommandCall{cmd::SearchDefinition, kShowVariant, {}});
    QApplication::processEvents();
    auto* shown = ide->frame().findChild<DefinitionWindow*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QString::fromStdString("total - " + main));
    EXPECT_EQ(shown->textView()->toPlainText(), "int total;");
    // Its "&Goto" goes to the definition and closes the window.
    QAction* gotoItem = nullptr;
    for (QAction* action : shown->findChildren<QAction*>())
        if (action->text() == "&Goto")
            gotoItem = action;
    ASSERT_NE(gotoItem, nullptr);
    const QPointer<DefinitionWindow> watched(shown);
    gotoItem->trigger();
    QApplication::processEvents();
    EXPECT_EQ(caret().first, 1);
    // Going to the definition may either delete or hide the window, and both are accepted.
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());

    // "return" is a keyword before a blank: nothing to find.
    clickOn(6, "return");
    key(Qt::Key_F8);
    EXPECT_EQ(output().shownMessage(), "Can't find the definition of 'return'");
    EXPECT_EQ(caret(), std::make_pair(6, 5));
}

TEST_F(AnalysisGuiTest, CtrlF8ListsTheCallsAndADoubleClickGoesToOne) {
    const std::string util = file("util.c", kUtil);
    const std::string main = file("main.c", kMain);
    start({util, main});

    clickOn(5, "helper");
    key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(output().isExpanded());
    // The header counts the calls. Each hit line is prefixed by the document's base name without
    // its extension, followed by the source line.
    EXPECT_EQ(outputLines(),
              (QStringList{"Usage of helper: 2 hits.", "main:     total = helper(2);",
                           "main:     return helper (total);"}))
        << outputLines().join('\n').toStdString();
    doubleClickOutputRow(2);
    EXPECT_EQ(activeFile(), main);
    EXPECT_EQ(caret().first, 6);

    // The outline's "Usage" names the function; a variable lists its uses in
    // every open document.
    ide->openFileWindow(util);
    ide->dispatcher().dispatch(CommandCall{cmd::SymbolUsage, 0, "total"});
    QApplication::processEvents();
    EXPECT_EQ(outputLines().value(0), "Usage of total: 3 hits.");
    // The menu item on the definition's own name lists its calls.
    clickOn(3, "helper");
    triggerMenuItem(cmd::SymbolUsage);
    EXPECT_EQ(outputLines().value(0), "Usage of helper: 2 hits.");
}

TEST_F(AnalysisGuiTest, ShowGlobalsAsksTheParserParametersThenGoesToTheChosenOne) {
    // The file holds three globals (total, names, flag). The local inside main must not be
    // offered.
    const std::string main = file("main.c", "int total;\nchar *names[4], flag;\n"
                                            "int main(void) { int local; return 0; }\n");
    start({main});
    // The choice handler is registered only inside the parameters handler, so the two dialogs are
    // matched in the order they open.
    onNextDialog<ParserParametersDialog>([&](ParserParametersDialog& parameters) {
        parameters.accept();
        onNextDialog<ChoiceDialog>([&](ChoiceDialog& choice) {
            QStringList offered;
            for (int row = 0; row < choice.list()->count(); ++row)
                offered << choice.list()->item(row)->text();
            EXPECT_EQ(offered.size(), 3) << offered.join('\n').toStdString();
            choice.list()->setCurrentRow(2);
            choice.accept();
        });
    });
    triggerMenuItem(cmd::ShowGlobals);
    EXPECT_EQ(caret().first, 2);
}

TEST_F(AnalysisGuiTest, EscAfterAPointerOffersTheMembersOfItsStructure) {
    const std::string path = file("shape.c", "struct point {\n"
                                             "    int x;\n"
                                             "    int y_pos;\n"
                                             "    struct point *next;\n"
                                             "};\n"
                                             "int area(struct point *p)\n"
                                             "{\n"
                                             "    return \n"
                                             "}\n");
    start({path});
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 8);
    key(Qt::Key_End);
    type("p->");
    QStringList offered;
    // Once Esc opens the member popup, that popup runs its own event loop. A timer queued
    // beforehand therefore inspects the popup and confirms its second entry, "x", from inside that
    // loop.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered << action->text();
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(offered, (QStringList{"next", "x", "y_pos"}));
    // The chosen member is inserted after the arrow, completing the return statement.
    EXPECT_EQ(text().substr(text().find("return")), "return p->x\n}");
}

TEST_F(AnalysisGuiTest, FindInFilesFillsTheSearchTabAndADoubleClickOpensTheLine) {
    const std::string util = file("util.c", kUtil);
    file("main.c", kMain);
    file("notes.txt", "helper is not in a C file\n");
    start({util});

    QString offered;
    // Each call registers a handler for the next Find-in-files dialog. The handler records the
    // pattern the dialog offered, replaces it, sets the regular-expression box and starts the
    // search.
    const auto searchFor = [&](const QString& pattern, bool regularExpression) {
        onNextDialog<GrepDialog>([&, pattern, regularExpression](GrepDialog& dialog) {
            offered = dialog.patternBox()->currentText();
            dialog.patternBox()->setEditText(pattern);
            for (auto* box : dialog.findChildren<QCheckBox*>())
                if (box->text() == "Regular expression")
                    box->setChecked(regularExpression);
            dialog.searchButton()->click();
        });
    };
    searchFor("helper (", false);
    clickOn(3, "helper");
    // Ctrl+Shift+F opens the dialog pre-filled with the word under the caret.
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(offered, "helper"); // the word at the caret
    EXPECT_EQ(output().currentTag(), output_tab::Search);
    // notes.txt contains "helper" but is outside '*.c *.h', so it is never searched.
    EXPECT_EQ(outputLines(), (QStringList{"Searching for 'helper (' in '*.c *.h': 1 hits.",
                                          "[main.c:6] return helper (total);"}));

    searchFor("helper *\\(", true);
    triggerMenuItem(cmd::FindInFiles);
    const QStringList lines = outputLines();
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.front(), "Searching for 'helper *\\(' in '*.c *.h': 4 hits.");
    const int row = static_cast<int>(lines.indexOf("[main.c:6] return helper (total);"));
    ASSERT_GT(row, 0) << lines.join('\n').toStdString();
    doubleClickOutputRow(row);
    EXPECT_EQ(activeFile(), dir.file("main.c"));
    EXPECT_EQ(caret().first, 6);
}

TEST_F(AnalysisGuiTest, FindInFilesRefusesAMissingDirectoryAndKeepsTheDialogOpen) {
    start({file("util.c", kUtil)});
    bool stillOpen = false;
    onNextDialog<GrepDialog>([&](GrepDialog& dialog) {
        dialog.patternBox()->setEditText("helper");
        // A directory that does not exist is reported through the scripted ui, and the dialog
        // should still be visible right after the click.
        dialog.directoryBox()->setEditText(QString::fromStdString(dir.file("nowhere")));
        dialog.searchButton()->click();
        stillOpen = dialog.isVisible();
        dialog.reject();
    });
    triggerMenuItem(cmd::FindInFiles);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Directory " + dir.file("nowhere") + " does not exist"});
}

const char* const kTwoFunctions = "int helper(int a)\n"
                                  "{\n"
                                  "    return a + 1;\n"
                                  "}\n"
                                  "\n"
                                  "/* Twice helper. */\n"
                                  "int twice(int b)\n"
                                  "{\n"
                                  "    int r = helper(b) * 2;\n"
                                  "    return r;\n"
                                  "}\n";

TEST_F(AnalysisGuiTest, FunctionMetricsShowsTheChosenFunctionThenTheNextOne) {
    start({file("two.c", kTwoFunctions)});
    QStringList offered;
    QStringList shown;
    onNextDialog<ChoiceDialog>([&](ChoiceDialog& choice) {
        for (int row = 0; row < choice.list()->count(); ++row)
            offered << choice.list()->item(row)->text();
        // Row 1 is "twice", the second function offered.
        choice.list()->setCurrentRow(1);
        onNextDialog<MetricsDialog>([&](MetricsDialog& metrics) {
            shown << metrics.value("name") + " " + metrics.value("expressions") + " " +
                         metrics.value("lines");
            EXPECT_EQ(metrics.identifiers()->count(), 3); // r, helper, b
            onNextDialog<MetricsDialog>([&](MetricsDialog& next) {
                shown << next.value("name") + " " + next.value("expressions") + " " +
                             next.value("lines");
                next.reject();
            });
            // The Next button opens the following function's MetricsDialog, which the inner
            // handler catches and rejects.
            QTest::mouseClick(metrics.nextButton(), Qt::LeftButton);
        });
        choice.accept();
    });
    triggerMenuItem(cmd::FunctionMetrics);
    EXPECT_EQ(offered, (QStringList{"helper", "twice"}));
    // twice: its comment line and three body lines; after the last, the first.
    EXPECT_EQ(shown, (QStringList{"twice 2 4", "helper 1 2"}));
}

TEST_F(AnalysisGuiTest, AuditWritesTheReportAndAppendsToIt) {
    start({file("two.c", kTwoFunctions)});
    const std::string report = dir.file("audit.prt");
    const auto runAudit = [&](const std::string& name) {
        onNextDialog<ReportDialog>([&](ReportDialog& dialog) {
            // Sort by name is expected to be already checked when the dialog opens. Length and
            // Called by are added for this run.
            EXPECT_TRUE(dialog.box(report_flags::SortByName)->isChecked());
            dialog.box(report_flags::Length)->setChecked(true);
            dialog.box(report_flags::CalledBy)->setChecked(true);
            dialog.fileName()->setText(QString::fromStdString(name));
            dialog.accept();
        });
        triggerMenuItem(cmd::Audit);
    };
    runAudit(report);
    const std::string first = testing_support::ReadFile(report);
    EXPECT_TRUE(first.starts_with("Scrib Xref ")) << first;
    EXPECT_NE(first.find("helper ["), std::string::npos) << first;
    // The report separates its lines with CR LF.
    EXPECT_NE(first.find("Called by:\r\ntwice\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Length: "), std::string::npos) << first;
    runAudit(report);
    // The second audit appends to the existing report, and its first 75 characters after the old
    // content are dashes.
    EXPECT_EQ(testing_support::ReadFile(report).substr(first.size(), 75), std::string(75, '-'));

    const std::string foreign = file("notes.txt", "keep");
    // Declining the overwrite question must leave the existing non-report file untouched. The
    // question itself is recorded.
    ui.answerNo();
    runAudit(foreign);
    EXPECT_EQ(testing_support::ReadFile(foreign), "keep");
    EXPECT_EQ(ui.texts(platform::ScriptedUi::Kind::YesNo),
              std::vector<std::string>{foreign + " exists already. Erase it?"});
}

TEST_F(AnalysisGuiTest, FileMetricsPlotsOnePointPerFunctionAndNamesTheOneUnderTheMouse) {
    // The file defines three functions: one, two and three.
    const std::string path = file("three.c", "int one(void) { return 1; }\n"
                                             "int two(int a)\n{\n    return a + a * 2;\n}\n"
                                             "int three(int a, int b)\n{\n"
                                             "    if (a > b)\n        return a - b;\n"
                                             "    return b * (a + 1) / 3;\n}\n");
    start({path});
    triggerMenuItem(cmd::FileMetrics);
    MetricsPlotWindow* plot = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<MetricsPlotWindow*>(widget); found && found->isVisible())
            plot = found;
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    EXPECT_EQ(plot->windowTitle(), QString::fromStdString("analysis of " + path).toLower());
    EXPECT_EQ(plot->companion()->windowTitle(), "3 functions defined");
    // The picture for the documentation, when asked for.
    if (const char* shots = std::getenv("SCRIB_SCREENSHOTS"))
        plot->grab().save(QString::fromLocal8Bit(shots) + "/metrics-plot.png");

    MetricsPlotView* view = plot->view();
    const PlotLayout at = view->layout();
    const QImage image = view->grab().toImage();
    // One point a function, at its value: the shortest (two) at the base line,
    // the longest (three) at the top of the axis.
    ASSERT_EQ(at.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.pixel(at.x(i), at.y(view->value(i))), MetricsPlotView::kPointColor) << i;
    EXPECT_EQ(at.y(view->value(1)), at.base);
    EXPECT_EQ(at.y(view->value(2)), at.base - at.amplitude);
    // This counts runs of adjacent columns that contain a point pixel. A point drawn several
    // pixels wide counts once, so three separate runs mean three separate points.
    int pointColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool point = false;
        for (int y = 0; y < image.height() && !point; ++y)
            point = image.pixel(x, y) == MetricsPlotView::kPointColor;
        const bool previous = x > 0 && pointColumns > 0 && [&] {
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x - 1, y) == MetricsPlotView::kPointColor)
                    return true;
            return false;
        }();
        if (point && !previous)
            ++pointColumns;
    }
    EXPECT_EQ(pointColumns, 3);

    // The mouse is placed one pixel right of point 1 and five pixels above the base line, which
    // should name "two" in the hover text.
    const QPointF over(at.x(1) + 1, at.base - 5);
    QMouseEvent move(QEvent::MouseMove, over, view->mapToGlobal(over), Qt::NoButton, {}, {});
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(plot->hoverText().startsWith("two: ")) << plot->hoverText().toStdString();

    // A click one pixel left of point 2 highlights it. The companion box then shows "three" with
    // its value, and a red mark is drawn 10 px below the base.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(at.x(2) - 1, at.base));
    EXPECT_EQ(view->highlighted(), 2);
    EXPECT_EQ(plot->companion()->box()->currentText(), QString("three: %1").arg(view->value(2)));
    EXPECT_EQ(view->grab().toImage().pixel(at.x(2), at.base + 10), QColor(Qt::red).rgb());
    // The highlight clears itself, and the test waits up to three seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(view->highlighted(), -1, 3000);

    // A series whose values are all equal draws every point on the base line.
    plot->chooseSeries(PlotSeries::Comments);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->layout().y(view->value(i)), at.base) << i;
    plot->close();
}

TEST_F(AnalysisGuiTest, ObjXrefListsTheUnreferencedPublicOfTwoObjects) {
    start({});
    const std::string a = file("a.c", "int counter;\nint helper(int a) { return a + 1; }\n"
                                      "int lonely(void) { return 7; }\n");
    const std::string b = file("b.c", "extern int helper(int);\nextern int counter;\n"
                                      "int main(void) { return helper(counter); }\n");
    // Each source is compiled to an object next to it, with "a.c" becoming "a.obj". The test is
    // skipped when the cross compiler cannot be started.
    for (const std::string& source : {a, b}) {
        auto process =
            platform::Process::start({"i686-w64-mingw32-gcc", "-c", "-o",
                                      source.substr(0, source.size() - 1) + "obj", source},
                                     {});
        if (!process)
            GTEST_SKIP() << "i686-w64-mingw32-gcc is needed";
        process->wait();
        ASSERT_EQ(process->exitCode(), 0);
    }
    onNextDialog<ModuleChoiceDialog>([&](ModuleChoiceDialog& choice) {
        // Setting the directory lists the two objects compiled above.
        choice.setDirectory(dir.path().string());
        ASSERT_EQ(choice.objects()->count(), 2);
        // Nothing chosen yet: the dialog says so and stays.
        choice.accept();
        EXPECT_EQ(ui.errors(), std::vector<std::string>{"No files selected"});
        choice.objects()->selectAll();
        choice.addCurrent();
        choice.accept();
    });
    triggerMenuItem(cmd::ObjXref);
    ObjXrefDialog* xref = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ObjXrefDialog*>(widget); found && found->isVisible())
            xref = found;
    ASSERT_NE(xref, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(xref));
    if (const char* shots = std::getenv("SCRIB_SCREENSHOTS"))
        xref->grab().save(QString::fromLocal8Bit(shots) + "/obj-xref.png");
    EXPECT_EQ(xref->modules()->count(), 2);
    ASSERT_EQ(xref->unreferenced()->count(), 1);
    // i686 object symbols carry a leading underscore. lonely is defined in a.c and used by neither
    // file.
    EXPECT_EQ(xref->unreferenced()->item(0)->text(), "_lonely");
    const auto helper = xref->publics()->findItems("_helper", Qt::MatchExactly);
    ASSERT_EQ(helper.size(), 1);
    QTest::mouseClick(xref->publics()->viewport(), Qt::LeftButton, {},
                      xref->publics()->visualItemRect(helper.front()).center());
    EXPECT_EQ(xref->info()->text(), "used in: b.c "); // lower-cased, as the module names
    xref->modules()->setCurrentIndex(1);
    // b.c declares helper and counter as extern, which gives two externs.
    EXPECT_EQ(xref->externs()->count(), 2);
    xref->externs()->setCurrentRow(0);
    EXPECT_TRUE(xref->info()->text().endsWith(" defined in a.c"))
        << xref->info()->text().toStdString();

    // The graph: a click on a.c draws its line to b.c in the exports colour; a
    // click on that line tells what crosses it.
    QTest::mouseClick(xref->plotButton(), Qt::LeftButton);
    auto* graph = qobject_cast<ObjXrefGraph*>(xref->graph());
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    EXPECT_FALSE(xref->plotButton()->isVisible());
    // Clicking a.c's box selects module 0, and the midpoint of its line to b.c is drawn in the
    // exports colour.
    QTest::mouseClick(graph, Qt::LeftButton, {}, graph->box(0).center());
    EXPECT_EQ(graph->chosen(), 0);
    const QPoint middle = (graph->position(0) + graph->position(1)) / 2;
    EXPECT_EQ(graph->grab().toImage().pixel(middle), ObjXrefGraph::kExports);
    if (const char* shots = std::getenv("SCRIB_SCREENSHOTS"))
        graph->grab().save(QString::fromLocal8Bit(shots) + "/obj-xref-graph.png");
    QTest::mouseClick(graph, Qt::LeftButton, {}, middle);
    // a.c exports both symbols to b.c and imports nothing from it, so the import list is empty.
    EXPECT_EQ(ui.texts(platform::ScriptedUi::Kind::Message),
              std::vector<std::string>{"a.c exports to b.c: _helper _counter\n"
                                       "a.c imports from b.c: "});
    xref->close();
}

TEST_F(AnalysisGuiTest, TheBinaryEditorShowsRowsSearchesAndReplacesWithABackup) {
    start({});
    // Each byte equals its offset modulo 256, with "SCRB" written at offsets 40 and 3000.
    std::string content(4096, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i);
    content.replace(40, 4, "SCRB");
    content.replace(3000, 4, "SCRB");
    const std::string path = file("data.bin", content);
    ui.answerText(path);
    triggerMenuItem(cmd::OpenBinary);
    BinaryEditorWindow* editor = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<BinaryEditorWindow*>(widget); found && found->isVisible())
            editor = found;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(editor->windowTitle(),
              QString::fromStdString("scrib binary editor - " + path).toLower());
    if (const char* shots = std::getenv("SCRIB_SCREENSHOTS"))
        editor->grab().save(QString::fromLocal8Bit(shots) + "/binary-editor.png");
    BinaryView* view = editor->view();
    // Each row shows the offset in hex, then 16 bytes in two groups of eight, then their
    // characters with unprintable bytes shown as dots.
    EXPECT_EQ(view->rowText(0),
              "       0  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f   ................");
    // Row 2 starts at offset 0x20, and offset 40 is 0x28, so "SCRB" fills its ninth to twelfth
    // bytes.
    EXPECT_EQ(view->rowText(2),
              "      20  20 21 22 23 24 25 26 27  53 43 52 42 2c 2d 2e 2f    !\"#$%&'SCRB,-./");
    // The rows are drawn: dark text pixels on the first row.
    const QImage image = view->viewport()->grab().toImage();
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x)
        for (int y = 0; y < view->fontMetrics().height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);

    view->setFocus();
    // Down moves the view by one row of 16 bytes.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->offset(), 16u);
    // The search pattern is given as hex bytes. The first match is at 40, and F5 moves on to the
    // second at 3000, which is 0xbb8 in the status line.
    ui.answerText("53 43 52 42");
    editor->search();
    EXPECT_EQ(view->offset(), 40u);
    QAction* searchNext = nullptr;
    for (QAction* action : editor->findChildren<QAction*>())
        if (action->shortcut() == QKeySequence(Qt::Key_F5))
            searchNext = action;
    ASSERT_NE(searchNext, nullptr);
    EXPECT_EQ(searchNext->text(), "Search &next");
    searchNext->trigger();
    EXPECT_EQ(view->offset(), 3000u);
    EXPECT_TRUE(editor->statusText().startsWith("Size 4096, Position: [3000] [0xbb8]"))
        << editor->statusText().toStdString();

    // Go to: a hexadecimal offset, then a bad one that leaves the offset alone.
    ui.answerText("0x40");
    editor->gotoOffset();
    EXPECT_EQ(view->offset(), 64u);
    ui.answerText("0xZZ");
    editor->gotoOffset();
    EXPECT_EQ(view->offset(), 64u);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"0xZZ: incorrect hexadecimal number"});
    // Going back to 3000 makes the change below write at that offset.
    ui.answerText("3000");
    editor->gotoOffset();

    ui.answerText("5a 5a");
    // The change writes 5a 5a at the current offset, and the yes answer keeps the untouched file
    // as path.bak. Row 0 then starts at 0xbb8.
    ui.answerYes(); // keep a backup
    editor->change();
    std::string changed = content;
    changed.replace(3000, 2, "ZZ");
    EXPECT_TRUE(testing_support::ReadFile(path) == changed);
    EXPECT_TRUE(testing_support::ReadFile(path + ".bak") == content);
    EXPECT_TRUE(view->rowText(0).startsWith("     bb8  5a 5a 52 42"))
        << view->rowText(0).toStdString();
    editor->close();
}

} // namespace
} // namespace scrib::testing
