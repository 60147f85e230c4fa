/*
 * Tests the frame's menu bar against a bare CommandDispatcher: which items exist, when they are
 * enabled, what they read, and what choosing one runs. The fixture feeds the frame its document
 * state and lists through callbacks that read the fixture's own members. A test changes `document`
 * or `closed`, or adds handlers and text rules, then refreshes a menu to see the effect.
 */
#include "base/commands/command_ids.h"
#include "frame/ui/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace scrib {
namespace {

// `frame` is declared last, so the dispatcher and the members its callbacks read already exist
// when it is constructed.
struct MenuBarTest : ::testing::Test {
    MenuBarTest() : frame(dispatcher, lists()) {
        // The lambda reads `document` each time it is called, so a later assignment changes what
        // the next refresh sees.
        dispatcher.setDocumentState([this] { return document; });
    }
    MenuLists lists() {
        MenuLists lists;
        lists.recentlyClosed = [this] { return closed; };
        lists.windowTitles = [] { return std::vector<std::string>{"main.c", "util.c"}; };
        lists.activeWindow = [] { return 1; };
        return lists;
    }
    QMenu* menu(const char* title) { return frame.menus()->topMenu(title); }
    // Refreshing first makes visibility and texts current. Hidden items and separators are left
    // out of the result.
    QStringList texts(QMenu* menu) {
        frame.menus()->refresh(menu);
        QStringList result;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                result << action->text();
        return result;
    }
    CommandDispatcher dispatcher;
    DocumentState document = DocumentState::None;
    std::vector<std::string> closed;
    MainFrame frame;
};

TEST_F(MenuBarTest, EveryCommandIsPresentAndUnbuiltOnesAreGreyed) {
    // Save gets a handler but stays greyed while there is no document.
    dispatcher.registry().add(cmd::New, [](const CommandCall&) {});
    dispatcher.registry().add(cmd::Save, [](const CommandCall&) {});
    frame.menus()->refreshAll();
    for (int id : MenuCommandIds())
        ASSERT_NE(frame.menus()->action(id), nullptr) << id;
    EXPECT_TRUE(frame.menus()->action(cmd::New)->isEnabled());
    EXPECT_FALSE(frame.menus()->action(cmd::Save)->isEnabled());   // no document
    EXPECT_FALSE(frame.menus()->action(cmd::CmsGet)->isEnabled()); // not built
    document = DocumentState::Open;
    frame.menus()->refreshAll();
    EXPECT_TRUE(frame.menus()->action(cmd::Save)->isEnabled());
    // An item's text ends with a tab and its key.
    EXPECT_EQ(frame.menus()->action(cmd::Save)->text(), "&Save\tCtrl+S");
    EXPECT_EQ(frame.menus()->action(cmd::Make)->text(), "&Make\tF9");
}

TEST_F(MenuBarTest, ChoosingAnItemDispatchesItsCommand) {
    int ran = 0;
    dispatcher.registry().add(cmd::New, [&](const CommandCall&) { ++ran; });
    frame.menus()->action(cmd::New)->trigger();
    EXPECT_EQ(ran, 1);
}

TEST_F(MenuBarTest, ListsAndOptionalItemsFollowTheState) {
    QMenu* file = menu("&File");
    // The recently closed files appear only once `closed` is set. They are numbered in order, and
    // Quit comes right after the last one.
    EXPECT_FALSE(texts(file).contains("&1 /src/a.c"));
    closed = {"/src/a.c", "/src/b.c"};
    const QStringList withFiles = texts(file);
    EXPECT_EQ(withFiles.indexOf("&1 /src/a.c") + 1, withFiles.indexOf("&2 /src/b.c"));
    EXPECT_EQ(withFiles.indexOf("&2 /src/b.c") + 1, withFiles.indexOf("&Quit\tAlt+X"));

    // Window titles are numbered from 1 and end the Window menu. "util.c" is second.
    const QStringList windows = texts(menu("&Window"));
    EXPECT_TRUE(windows.endsWith("&2 util.c"));

    QMenu* compiler = menu("&Compiler");
    // Before the text rule is set, the item does not read "&Compile main.c". Once the rule returns
    // that string, the refreshed menu shows it.
    EXPECT_FALSE(texts(compiler).contains("&Compile main.c"));
    std::optional<std::string> compileText;
    dispatcher.registry().add(cmd::CompileFile, [](const CommandCall&) {});
    dispatcher.registry().setTextRule(cmd::CompileFile, [&] { return compileText; });
    compileText = "&Compile main.c";
    EXPECT_TRUE(texts(compiler).contains("&Compile main.c"));
}

} // namespace
} // namespace scrib
