/*
 * Exercises OutputWindow inside an 800 by 600 plain widget. The tests cover double-click
 * activation through a tagged handler, the collapse toggle, tabs whose handlers fill the list,
 * timed red messages, and floating the list into its own window. The frame is shown, so visibility
 * checks and mouse clicks behave as on screen. The output window has the frame as its Qt parent,
 * which owns and deletes it.
 */
#include "frame/output/output_window.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace scrib {
namespace {

struct OutputWindowTest : ::testing::Test {
    OutputWindowTest() {
        frame.resize(800, 600);
        output = new OutputWindow(&frame);
        // The window occupies the bottom 100 pixels of the frame.
        output->setGeometry(0, 500, 800, 100);
        frame.show();
    }
    QToolButton* tab(const char* label) {
        return output->findChild<QToolButton*>(QStringLiteral("OutputTab-") + label);
    }
    QWidget frame;
    OutputWindow* output;
};

TEST_F(OutputWindowTest, ADoubleClickedLineGoesToTheHandlerAndAnEmptyHandlerCollapses) {
    std::vector<std::pair<int, std::string>> activated;
    // Tag 1156 identifies the handler and is reported back by currentTag. The handler receives the
    // row index and the line's text.
    output->setActivateHandler(
        1156, [&](int index, const std::string& line) { activated.emplace_back(index, line); });
    output->clearAndExpand();
    for (const char* line : {"main.c(3): error", "main.c(9): warning"})
        output->addLine(line);
    QListWidget* list = output->list();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(output->currentTag(), 1156);

    const QPoint second = list->visualItemRect(list->item(1)).center();
    // The single click causes no activation. The double click produces exactly one call, for row
    // 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(activated, (std::vector<std::pair<int, std::string>>{{1, "main.c(9): warning"}}));

    output->setStatusText("main 4:2");
    // An empty handler with tag 0 clears and collapses the list. The status text set just before
    // is not shown as a message.
    output->setActivateHandler(0, {});
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(output->shownMessage(), QString());
}

TEST_F(OutputWindowTest, TheToggleShowsAndHidesTheList) {
    QToolButton* toggle = output->findChild<QToolButton*>(QStringLiteral("OutputToggle"));
    // This height before the first expand is what collapsing restores. Expanding gives 600 / 4 =
    // 150 pixels.
    const int collapsed = output->height();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(output->list()->isVisible());
    EXPECT_EQ(output->height(), 600 / 4); // a quarter of the frame the first time
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(output->list()->isVisible());
    EXPECT_EQ(output->height(), collapsed);
}

TEST_F(OutputWindowTest, TabsWithoutAHandlerAreGreyedAndAClickFillsTheList) {
    // A tab stays greyed until it has a handler. Only "search" gets one, with tag 1150, and
    // clicking it runs the handler, which fills the list.
    EXPECT_FALSE(tab("build")->isEnabled());
    output->setTabHandler(1150, [&] {
        output->setActivateHandler(1150, {});
        output->clearAndExpand();
        output->addLine("a.c(1): hit");
    });
    ASSERT_TRUE(tab("search")->isEnabled());
    QTest::mouseClick(tab("search"), Qt::LeftButton);
    EXPECT_EQ(output->lines(), (std::vector<std::string>{"a.c(1): hit"}));
    EXPECT_TRUE(tab("search")->isChecked());
    EXPECT_EQ(output->currentTabLabel(), QStringLiteral("search"));

    // The debugging tabs replace the normal ones. Returning to the normal tabs clears the
    // run-state label and hides the list.
    output->showDebuggingTabs();
    EXPECT_NE(tab("locals"), nullptr);
    EXPECT_EQ(tab("build"), nullptr);
    output->setRunState(RunState::Running);
    EXPECT_EQ(output->findChild<QLabel*>(QStringLiteral("OutputRunState"))->text(), "Running");
    output->showNormalTabs();
    EXPECT_EQ(output->findChild<QLabel*>(QStringLiteral("OutputRunState"))->text(), "");
    EXPECT_FALSE(output->list()->isVisible());
}

TEST_F(OutputWindowTest, ARedMessageGivesWayToTheStatusLineWhenItsTimeIsUp) {
    // With a 50 ms duration the error shows at once. The status update made meanwhile appears only
    // when the time is up, and QTRY polls for up to 2000 ms.
    output->setMessageDuration(50);
    output->setStatusText("3:1");
    output->showError("String not found");
    output->setStatusText("4:1");
    EXPECT_EQ(output->shownMessage(), "String not found");
    QTRY_COMPARE_WITH_TIMEOUT(output->shownMessage(), QStringLiteral("4:1"), 2000);
}

TEST_F(OutputWindowTest, TheListFloatsOnADoubleClickAndDocksWhenItsWindowCloses) {
    output->addLine("line");
    // A double click 3 pixels above the bottom edge floats the list into a dialog titled "Output".
    // Closing that dialog re-parents the list to the output window, with its lines kept.
    QTest::mouseDClick(output, Qt::LeftButton, {},
                       QPoint(output->width() / 2, output->height() - 3));
    ASSERT_TRUE(output->isFloating());
    auto* window = qobject_cast<QDialog*>(output->listHolder());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Output");
    EXPECT_TRUE(output->list()->isVisible());
    window->close();
    EXPECT_FALSE(output->isFloating());
    EXPECT_EQ(output->list()->parentWidget(), output);
    EXPECT_EQ(output->lines(), (std::vector<std::string>{"line"}));
}

} // namespace
} // namespace scrib
