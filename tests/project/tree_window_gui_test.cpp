// The "Outline" window of a project.
#include "base/commands/command_ids.h"
#include "project/ui/project_tree_window.h"
#include "tests/project/project_fixture.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace scrib {
namespace {

// A host with util.c open, holding eight functions.
class TreeHost : public RecordingHost {
public:
    // Only /src/util.c counts as an open document. Its functions come in reverse order, so the
    // alphabetical grouping the tests expect has to come from the tree window itself.
    std::optional<std::vector<std::string>>
    openDocumentFunctions(const std::string& path) const override {
        if (path != "/src/util.c")
            return std::nullopt;
        return std::vector<std::string>{"h", "g", "f", "e", "d", "c", "b", "a"};
    }
    // Commands and property requests are recorded so the tests can check what menu actions and
    // double clicks asked the host to do.
    void runCommand(int id, const std::string& text) override { commands.emplace_back(id, text); }
    void showFileProperties(const std::string& path) override { properties.push_back(path); }

    std::vector<std::pair<int, std::string>> commands;
    std::vector<std::string> properties;
};

class TreeWindowTest : public ProjectTest {
protected:
    TreeWindowTest() {
        // The recording host is installed before any window is made, so every call from the tree
        // window reaches treeHost.
        setProjectHost(&treeHost);
        project.name = "demo";
        project.sourcesDir = "/src";
        project.files = {"main.c", "util.c"};
    }

    static QStringList MenuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    }

    static void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
        // The item is scrolled into view first, because its visual rectangle only gives a usable
        // click point once it is on screen.
        tree->scrollToItem(item);
        const QPoint point = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, point);
    }

    TreeHost treeHost;
    Project project;
    QWidget mainWindow;
};

// Eight functions form groups of five, labelled first through last: "a - e" holds five and "f - h"
// holds three. Each kind of item gets its own menu.
TEST_F(TreeWindowTest, ShowsFilesAndTheGroupedFunctionsOfOpenOnes) {
    ProjectTreeWindow window(project, &mainWindow);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Project: demo");
    QTreeWidgetItem* root = window.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "demo");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "main.c");
    EXPECT_EQ(root->child(0)->childCount(), 0);
    QTreeWidgetItem* util = root->child(1);
    ASSERT_EQ(util->childCount(), 2);
    EXPECT_EQ(util->child(0)->text(0), "a - e");
    EXPECT_EQ(util->child(1)->text(0), "f - h");
    EXPECT_EQ(util->child(0)->childCount(), 5);

    EXPECT_EQ(MenuTexts(window.contextMenu(root).get()),
              (QStringList{"Insert/delete files", "Export"}));
    EXPECT_EQ(MenuTexts(window.contextMenu(root->child(0)).get()),
              (QStringList{"Open", "Properties"}));
    EXPECT_EQ(MenuTexts(window.contextMenu(util).get()), (QStringList{"Activate", "Properties"}));
    EXPECT_EQ(window.contextMenu(util->child(0)), nullptr) << "a group has no menu";
    // Index 2 of the first group is "c", so Usage sends SymbolUsage with "c".
    auto functionMenu = window.contextMenu(util->child(0)->child(2));
    EXPECT_EQ(MenuTexts(functionMenu.get()), (QStringList{"Usage", "Definition"}));
    functionMenu->actions()[0]->trigger();
    // Properties on a file asks the host for the full path, sourcesDir joined with the file name,
    // and runs no command.
    window.contextMenu(util)->actions()[1]->trigger();
    EXPECT_EQ(treeHost.commands,
              (std::vector<std::pair<int, std::string>>{{cmd::SymbolUsage, "c"}}));
    EXPECT_EQ(treeHost.properties, std::vector<std::string>{"/src/util.c"});
}

TEST_F(TreeWindowTest, DoubleClicksOpenFilesAndGoToDefinitions) {
    // The window is made on the heap and watched through a QPointer, because opening a file
    // deletes the window.
    auto* window = new ProjectTreeWindow(project, &mainWindow);
    QPointer<ProjectTreeWindow> alive(window);
    window->show();
    QTreeWidgetItem* util = window->tree()->topLevelItem(0)->child(1);
    // Both levels are expanded so the function item is visible and clickable; "f" is the first
    // item of the second group.
    util->setExpanded(true);
    util->child(1)->setExpanded(true);
    DoubleClick(window->tree(), util->child(1)->child(0));
    EXPECT_EQ(treeHost.commands,
              (std::vector<std::pair<int, std::string>>{{cmd::SearchDefinition, "f"}}));
    DoubleClick(window->tree(), window->tree()->topLevelItem(0)->child(0));
    EXPECT_EQ(treeHost.opened, std::vector<std::string>{"/src/main.c"});
    // Pending deferred deletes are run so that the window's own deleteLater takes effect before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "opening a file closes the tree";
}

TEST_F(TreeWindowTest, OutlineNeedsAProject) {
    // The tree is asked for with no project set, which reports an error instead of showing a
    // window.
    ShowProjectTree(&mainWindow);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"No project defined"});
}

} // namespace
} // namespace scrib
