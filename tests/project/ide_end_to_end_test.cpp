// The project area in the running IDE on the offscreen platform: a console
// project of two C files made through its dialogs, built with F9 by the real
// tools of the compiler root, broken in an editor window, rebuilt, and its error
// followed from the build list to the line; the tools' requests over the
// instance channel; a project named on the command line; the built program run
// with Ctrl+F5.
#include "base/commands/command_ids.h"
#include "base/output_pane.h"
#include "editor/text/document.h"
#include "frame/output/output_window.h"
#include "frame/project_area.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "platform/ipc/local_socket_channel.h"
#include "project/build/build_runner.h"
#include "project/build/build_state.h"
#include "project/build/tool_messages.h"
#include "project/project_lifecycle.h"
#include "project/settings/settings.h"
#include "project/ui/config/configuration_sheet.h"
#include "project/ui/new_project_dialog.h"
#include "project/ui/project_files_dialog.h"
#include "project/ui/project_name_dialog.h"
#include "project/ui/project_tree_window.h"
#include "tests/frame/ide_fixture.h"
#include "tests/support/scoped_environment.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <future>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;

template <typename View> void DoubleClick(View* view, const QRect& rect) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

class IdeProjectTest : public IdeTest {
protected:
    IdeProjectTest() {
        std::filesystem::create_directory(dir.file("demo"));
        file("demo/main.c", "#include <stdio.h>\r\n#include \"util.h\"\r\n\r\n"
                            "int main(int argc, char **argv)\r\n{\r\n    int i;\r\n"
                            "    printf(\"%d\\n\", twice(21));\r\n"
                            "    for (i = 1; i < argc; i++)\r\n"
                            "        printf(\"[%s]\\n\", argv[i]);\r\n"
                            "    return argc - 1;\r\n}\r\n");
        file("demo/util.c", "#include \"util.h\"\r\n\r\nint twice(int n)\r\n{\r\n"
                            "    return 2 * n;\r\n}\r\n");
        file("demo/util.h", "int twice(int n);\r\n");
    }

    QListWidget* BuildList() const { return ide->frame().outputWindow()->list(); }

    void PickFile(ProjectFilesDialog& dialog, const QString& name) {
        const auto items = dialog.filesList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QListWidget* list = dialog.filesList();
        DoubleClick(list, list->visualItemRect(items.front()));
    }

    // Project > Create... as a user answers it: the name, the directory, the two
    // C files, the sheet as it comes, and no wizard.
    void CreateDemoProject() {
        onNextDialog<ProjectNameDialog>([](ProjectNameDialog& dialog) {
            QTest::keyClicks(dialog.nameField(), "demo");
            QTest::keyClick(dialog.nameField(), Qt::Key_Return);
        });
        onNextDialog<NewProjectDialog>([this](NewProjectDialog& dialog) {
            QTest::keyClicks(dialog.pathField(), QString::fromStdString(dir.file("demo")));
            QTest::keyClick(dialog.createButton(), Qt::Key_Space);
        });
        onNextDialog<ProjectFilesDialog>([this](ProjectFilesDialog& dialog) {
            PickFile(dialog, "main.c");
            PickFile(dialog, "util.c");
            dialog.accept();
        });
        onNextDialog<ConfigurationSheet>([](ConfigurationSheet& sheet) { sheet.accept(); });
        ui.answerNo();
        ASSERT_TRUE(ide->dispatcher().dispatch(cmd::ProjectCreate));
    }

    void Build() {
        key(Qt::Key_F9);
        EXPECT_EQ(buildState(), BuildState::Building) << "F9 returns while make runs";
        WaitForBuild();
    }

    QStringList BuildLines() const {
        QStringList lines;
        for (int row = 0; row < BuildList()->count(); ++row)
            lines << BuildList()->item(row)->text();
        return lines;
    }

    int ErrorRow() const {
        const QStringList lines = BuildLines();
        const auto error = std::ranges::find_if(
            lines, [](const QString& line) { return line.startsWith("Error "); });
        return error == lines.end() ? -1 : static_cast<int>(error - lines.begin());
    }

    QString FrameTitle() const { return ide->frame().windowTitle(); }

    // Ctrl+F5 with no terminal to run the program in; the output window's lines
    // once the program has ended.
    QStringList ExecuteInOutputWindow() {
        environment.unset("DISPLAY");
        environment.unset("WAYLAND_DISPLAY");
        key(Qt::Key_F5, Qt::ControlModifier);
        const auto ended = [this] {
            return BuildList()->count() > 0 &&
                   BuildList()->item(BuildList()->count() - 1)->text().contains(" ended with ");
        };
        EXPECT_TRUE(QTest::qWaitFor(ended, 60000)) << BuildLines().join('\n').toStdString();
        return BuildLines();
    }

    QAction* ExecuteItem() const {
        ide->frame().menus()->refreshAll();
        return ide->frame().menus()->action(cmd::ExecuteProgram);
    }

    // The demo project exported from another directory.
    std::string DemoProjectFile() {
        return file("demo/demo.prj", "Scrib project file. Do NOT edit\r\n"
                                     "SOFTWARE\\mox\\Scrib\\demo\r\n"
                                     "ProjectPath\t/old/demo\r\n"
                                     "SourcesDir\t/old/demo\r\n"
                                     "MakeDir\t/old/demo/mox\r\n"
                                     "PrjFiles\t1\r\n"
                                     "File1\tmain.c\r\n");
    }

    testing_support::ScopedEnvironment environment;
};

TEST_F(IdeProjectTest, CreateBuildBreakRebuildAndFollowTheError) {
    startIde();
    ProjectArea area(*ide);
    const std::string project = dir.file("demo");

    CreateDemoProject();
    ASSERT_EQ(ideState().project.name, "demo") << ui.errors().size();
    // A maximised source window adds its name after the project's, as MDI frames do.
    EXPECT_TRUE(FrameTitle().startsWith("Scrib-demo")) << FrameTitle().toStdString();
    EXPECT_EQ(ide->editorWindows().size(), 2u) << "the new project's files are opened";
    EXPECT_TRUE(std::filesystem::exists(project + "/mox/Makefile"));

    Build();
    ASSERT_EQ(ideState().project.exitCode, 0) << BuildLines().join('\n').toStdString();
    EXPECT_EQ(ide->frame().outputWindow()->currentTag(), output_tab::Build);
    EXPECT_TRUE(ide->frame().outputWindow()->isExpanded());
    EXPECT_TRUE(BuildList()->item(0)->text().startsWith("demo.exe built sucessfully."));
    EXPECT_TRUE(ReadFile(project + "/mox/demo.exe").starts_with("MZ"));

    ide->openFileWindow(project + "/util.c");
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 5);
    key(Qt::Key_End);
    key(Qt::Key_Left);
    type(" + missing");
    ide->dispatcher().dispatch(cmd::Save);
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 1);
    ide->openFileWindow(project + "/main.c");

    Build();
    EXPECT_NE(ideState().project.exitCode, 0);
    const int row = ErrorRow();
    ASSERT_GE(row, 0) << BuildLines().join('\n').toStdString();
    EXPECT_TRUE(BuildList()->item(row)->text().contains("util.c: 5"))
        << BuildList()->item(row)->text().toStdString();
    DoubleClick(BuildList(), BuildList()->visualItemRect(BuildList()->item(row)));
    EXPECT_EQ(window().view().document->name, project + "/util.c");
    EXPECT_EQ(caret().first, 5);
}

TEST_F(IdeProjectTest, OutlineShowsTheFilesAndTheFunctionsOfOpenOnes) {
    startIde();
    ProjectArea area(*ide);
    CreateDemoProject();
    ide->openFileWindow(dir.file("demo/main.c"));

    ASSERT_TRUE(ide->dispatcher().dispatch(cmd::ProjectOutline));
    auto* outline = ide->frame().findChild<ProjectTreeWindow*>();
    ASSERT_NE(outline, nullptr);
    QTreeWidgetItem* root = outline->tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    const auto found = outline->tree()->findItems("util.c", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem* util = found.front();
    ASSERT_EQ(util->childCount(), 1) << "util.c is open: its functions come from the editor";
    EXPECT_EQ(util->child(0)->text(0), "twice");

    util->setExpanded(true);
    DoubleClick(outline->tree(), outline->tree()->visualItemRect(util));
    EXPECT_EQ(window().view().document->name, dir.file("demo/util.c"));
}

// Requests of the build tools arrive through the real socket and are answered
// on the interface thread while the sender waits.
TEST_F(IdeProjectTest, ToolRequestsThroughTheInstanceChannel) {
    const std::string address = dir.file("channel");
    startIde({}, IdeOptions{address});
    ProjectArea area(*ide);
    const auto ask = [&](std::uint16_t command, const std::string& text) {
        auto answer = std::async(std::launch::async, [&] {
            return platform::sendChannelRequest(address, {command, text});
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QApplication::processEvents();
        return answer.get();
    };

    EXPECT_EQ(ask(kBuildStateCommand, {}), 0u);
    EXPECT_EQ(ask(kToolMessageCommand, "while idle"), 0u);
    EXPECT_FALSE(BuildLines().contains("while idle"));

    setBuildState(BuildState::Building);
    EXPECT_EQ(ask(kBuildStateCommand, {}), 2u);
    EXPECT_EQ(ask(kToolMessageCommand, "Compiling util.c"), 0u);
    setStopRequest(true);
    EXPECT_EQ(ask(kToolMessageCommand, "Linking"), 1u) << "the stop request goes to the tool";
    EXPECT_FALSE(stopRequested());
    setBuildState(BuildState::Idle);
    EXPECT_EQ(BuildLines().mid(BuildLines().size() - 2),
              (QStringList{"Compiling util.c", "Linking"}));
}

TEST_F(IdeProjectTest, ProjectNamedOnTheCommandLine) {
    startIde();
    ProjectArea area(*ide);

    ASSERT_TRUE(area.openProject(DemoProjectFile()));
    ASSERT_TRUE(ideState().project.make);
    EXPECT_EQ(ideState().project.make->makeDir, dir.file("demo/mox"))
        << "moved to the file's directory";
    EXPECT_TRUE(FrameTitle().startsWith("Scrib-demo")) << FrameTitle().toStdString();
    ASSERT_TRUE(CloseProject());
    EXPECT_TRUE(area.openProject("demo")) << "a known project by its name";

    EXPECT_FALSE(area.openProject("nosuch"));
    EXPECT_EQ(ui.errors().back(), "Impossible to open project nosuch");
    EXPECT_EQ(ideState().project.name, "demo") << "a failed open keeps the current project";
}

// Leaving the IDE during a build ends make rather than leaving it, and the
// build thread, without the IDE.
TEST_F(IdeProjectTest, LeavingDuringABuildStopsIt) {
    startIde();
    auto area = std::make_unique<ProjectArea>(*ide);
    ASSERT_TRUE(area->openProject(DemoProjectFile()));
    std::filesystem::create_directory(dir.file("demo/mox"));
    file("demo/mox/Makefile", "# Scrib Makefile\r\n");
    ideState().project.make->makeProgram = "/bin/sleep 600";
    ide->openFileWindow(dir.file("demo/main.c"));
    key(Qt::Key_F9);
    ASSERT_EQ(buildState(), BuildState::Building);

    area.reset();
    EXPECT_EQ(buildState(), BuildState::Idle);
    EXPECT_NE(ideState().project.exitCode, 0) << "make was ended";
}

// Ctrl+F5 runs the project's program in winrun with the debuggee arguments;
// without a project, the debugger's program in the debugger's directory.
TEST_F(IdeProjectTest, ExecuteShowsTheProgramsLinesAndItsEndInTheOutputWindow) {
    startIde();
    ProjectArea area(*ide);
    CreateDemoProject();
    EXPECT_EQ(ExecuteItem()->text(), "&Execute demo.exe\tCtrl+F5");
    EXPECT_TRUE(ExecuteItem()->isVisible());
    Build();
    ASSERT_EQ(ideState().project.exitCode, 0) << BuildLines().join('\n').toStdString();

    ideState().settings.debuggerArguments = "one \"two words\"";
    EXPECT_EQ(ExecuteInOutputWindow(),
              (QStringList{"42", "[one]", "[two words]", "demo.exe ended with exit code 2"}));
    EXPECT_TRUE(ui.errors().empty()) << ui.errors().front();

    const std::string makeDirectory = ideState().project.make->makeDir;
    ASSERT_TRUE(CloseProject());
    EXPECT_FALSE(ExecuteItem()->isVisible());
    ideState().settings.debuggerExeName = "demo.exe";
    ideState().settings.debuggerDir = makeDirectory;
    ide->openFileWindow(dir.file("demo/util.c"));
    EXPECT_EQ(ExecuteInOutputWindow(), (QStringList{"42", "demo.exe ended with exit code 0"}));
}

// With the up-to-date check on, a touched source asks first: No runs the program
// as it was built, Yes rebuilds it and runs the new one.
TEST_F(IdeProjectTest, ExecuteAsksToRebuildAnOutOfDateProgram) {
    startIde();
    ProjectArea area(*ide);
    CreateDemoProject();
    Build();
    ASSERT_EQ(ideState().project.exitCode, 0) << BuildLines().join('\n').toStdString();
    ideState().settings.editorFlags |= EditorFlags::CheckTargetBeforeDebug;

    ide->openFileWindow(dir.file("demo/util.c"));
    ide->dispatcher().dispatch(cmd::GotoLineNumber, 5);
    key(Qt::Key_End);
    key(Qt::Key_Left);
    type(" + 1");
    ide->dispatcher().dispatch(cmd::Save);
    // What was built is clearly older than the saved source.
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& built : std::filesystem::directory_iterator(ideState().project.make->makeDir))
        std::filesystem::last_write_time(built.path(), anHourAgo);

    ui.answerNo();
    EXPECT_EQ(ExecuteInOutputWindow(), (QStringList{"42", "demo.exe ended with exit code 0"}));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().text, "demo.exe is not up-to-date.\nRebuild?");

    ui.answerYes();
    EXPECT_EQ(ExecuteInOutputWindow(), (QStringList{"43", "demo.exe ended with exit code 0"}));
    EXPECT_EQ(ideState().project.exitCode, 0);
}

} // namespace
} // namespace scrib::testing
