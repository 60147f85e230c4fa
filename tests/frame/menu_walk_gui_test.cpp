// Walks every item of the frame's menus in a running IDE: an enabled item has a
// handler (with every area installed), the editing commands are enabled with a document, and the
// project's commands follow whether a project is open.
#include "base/commands/command_ids.h"
#include "frame/analysis_area.h"
#include "frame/debugger_area.h"
#include "frame/menu_table.h"
#include "frame/project_area.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "project/settings/settings.h"
#include "tests/frame/ide_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <set>

namespace scrib::testing {
namespace {

class MenuWalkTest : public IdeTest {
protected:
    // The command ids of the enabled items, walking the menus as a user opens them.
    std::set<int> enabledItems() {
        MenuBar& menus = *ide->frame().menus();
        menus.refreshAll();
        std::set<int> enabled;
        for (int id : MenuCommandIds()) {
            const QAction* action = menus.action(id);
            EXPECT_NE(action, nullptr) << id;
            if (!action || !action->isEnabled())
                continue;
            EXPECT_TRUE(ide->dispatcher().registry().contains(id))
                << id << " is enabled and nothing handles it";
            enabled.insert(id);
        }
        return enabled;
    }
};

const int kProjectCommands[] = {cmd::ProjectClose, cmd::ProjectFiles,     cmd::Make,
                                cmd::Link,         cmd::GenerateMakefile, cmd::RebuildAll};

// Built commands a user reaches from the menus once a document is open.
const int kEditingCommands[] = {
    cmd::InsertFile,
    cmd::CopyToFile,
    cmd::CopyFunction,
    cmd::MarkBlock,
    cmd::SpacesToTabs,
    cmd::TabsToSpaces,
    cmd::FunctionsList,
    cmd::NextFunction,
    cmd::PreviousFunction,
    cmd::Save,
    cmd::SaveAs,
    cmd::Paste,
    cmd::Undo,
    cmd::Close,
    cmd::ProjectCreate,
    cmd::ProjectOpen,
    cmd::BookmarkSet,
    cmd::CustomizeKeyboard,
    cmd::KeyboardTemplates,
};

TEST_F(MenuWalkTest, ItemsAreEnabledOnlyWhereTheyWork) {
    startIde();
    // Every area the program installs, as main() does.
    ProjectArea projects(*ide);
    AnalysisArea analysis(*ide);
    DebuggerArea debugger(*ide);
    const std::set<int> bare = enabledItems();
    for (int id : kProjectCommands)
        EXPECT_FALSE(bare.contains(id)) << id << " without a project";
    for (int id : {cmd::Save, cmd::CopyToFile, cmd::MarkBlock})
        EXPECT_FALSE(bare.contains(id)) << id << " without a document";

    ide->dispatcher().dispatch(CommandCall{cmd::OpenNamedFile, 0, file("w.c", "int f(void)\n")});
    key(Qt::Key_X); // modified: Save is enabled
    const std::set<int> withDocument = enabledItems();
    for (int id : kEditingCommands)
        EXPECT_TRUE(withDocument.contains(id)) << id << " with a document";
    for (int id : kProjectCommands)
        EXPECT_FALSE(withDocument.contains(id)) << id << " without a project";
    for (int id : {cmd::BookmarkGoto, cmd::BookmarkGotoNext, cmd::BookmarkDelete})
        EXPECT_FALSE(withDocument.contains(id)) << id << " without a bookmark";

    ideState().project.name = "walk";
    const std::set<int> withProject = enabledItems();
    for (int id : kProjectCommands)
        EXPECT_TRUE(withProject.contains(id)) << id << " with a project";
    ideState().project.name.clear();
}

} // namespace
} // namespace scrib::testing
