// Builds from the Compiler menu into the output window's build list, and a
// double click that follows a diagnostic.
#include "base/commands/command_ids.h"
#include "base/commands/dispatcher.h"
#include "frame/output/output_window.h"
#include "frame/qt_project_host.h"
#include "frame/ui/main_frame.h"
#include "project/build/build_runner.h"
#include "project/build/build_state.h"
#include "project/build/diagnostics_file.h"
#include "project/ui/project_commands.h"
#include "tests/project/project_fixture.h"

#include <QListWidget>
#include <QTest>

namespace scrib {
namespace {

// Records each openFileAtLine request instead of opening an editor, so a test can check which file
// and line a double click led to.
class RecordingFrameHost : public QtProjectHost {
public:
    using QtProjectHost::QtProjectHost;
    void openFileAtLine(const std::string& path, int line) override {
        shownLines.emplace_back(path, line);
    }
    std::vector<std::pair<std::string, int>> shownLines;
};

class BuildListTest : public ProjectTest {
protected:
    // The frame is shown, its output window expanded and pending events processed, so the list has
    // real geometry for the width checks and the simulated clicks.
    BuildListTest() : frame(dispatcher, {}), frameHost(frame) {
        setProjectHost(&frameHost);
        RegisterProjectCommands(dispatcher.registry(), &frame);
        frame.resize(700, 500);
        frame.show();
        frame.outputWindow()->expand();
        QCoreApplication::processEvents();
    }
    // Clears the host set in the constructor, since frameHost is destroyed along with the fixture.
    ~BuildListTest() override { setProjectHost(nullptr); }

    QListWidget* List() const { return frame.outputWindow()->list(); }
    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < List()->count(); ++i)
            entries << List()->item(i)->text();
        return entries;
    }
    void DoubleClickEntry(int row) {
        const QRect rect = List()->visualItemRect(List()->item(row));
        // The single click first selects the row, so the double click then acts on that item.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    CommandDispatcher dispatcher;
    MainFrame frame;
    RecordingFrameHost frameHost;
};

TEST_F(BuildListTest, LongDiagnosticsWrapAndLeadToTheirLine) {
    const std::string path = "/home/user/projects/a-rather-long-directory-name/source/module.c";
    const std::string line = "Error " + path +
                             ": 42 'counter' undeclared (first use in this "
                             "function) and a long explanation that goes on and on";
    DiagnosticsText text;
    text.lines = {"make: entering", line};
    // The summary line built from these arguments shows 1500 as 1.5 sec and the code as Return
    // code: 2.
    ShowDiagnostics(text, {"demo.exe", 2, 1500}, frameHost.buildOutput());
    const QStringList entries = Entries();
    // The long diagnostic has to wrap into at least two rows, giving the heading line, its rows
    // and the summary line.
    ASSERT_GE(entries.size(), 4) << entries.join('|').toStdString();
    EXPECT_EQ(entries[0], "make: entering");
    // Every wrapped row after the first starts with " + ", which marks it as a continuation.
    EXPECT_TRUE(entries[2].startsWith(" + "));
    EXPECT_EQ(entries.back(), "Compilation + link time:1.5 sec, Return code: 2");
    EXPECT_EQ(List()->currentRow(), entries.size() - 1);
    const QFontMetrics metrics(List()->font());
    // Each entry between the first and the summary must fit the visible width, so the wrapping has
    // to measure with the list's own font.
    for (const QString& entry : entries.mid(1, entries.size() - 2))
        EXPECT_LE(metrics.horizontalAdvance(entry), List()->contentsRect().width())
            << entry.toStdString();

    DoubleClickEntry(2); // a continuation
    DoubleClickEntry(0); // names no file
    ASSERT_EQ(frameHost.shownLines.size(), 1u);
    EXPECT_EQ(frameHost.shownLines[0], (std::pair<std::string, int>{path, 42}));
}

TEST_F(BuildListTest, MakeFromTheMenuFillsTheBuildTab) {
    std::filesystem::create_directories(WorkFile("p/mox"));
    testing_support::WriteFile(WorkFile("p/mox/Makefile"), "# Scrib Makefile\n");
    // The fake make sleeps a second so the relabelled Make command can be observed while it runs,
    // then reports a warning naming a file in its working directory.
    WriteTool("make.exe", "sleep 1; echo \"Warning $PWD/a.c: 3 unused\" >&2; exit 0\n");
    Project& p = ideState().project;
    p.name = "demo";
    p.files = {"a.c"};
    p.sourcesDir = WorkFile("p");
    p.make = MakeSettings{Root() + "/bin/make.exe", "", WorkFile("p/mox")};
    p.outputName = "demo.exe";
    ideState().settings.editorFlags = 0;

    // When idle, the Make command has no custom text. During a build it reads Stop build, so the
    // same command stops the build.
    EXPECT_EQ(dispatcher.registry().text(cmd::Make), std::nullopt);
    ASSERT_TRUE(dispatcher.dispatch(cmd::Make));
    EXPECT_EQ(dispatcher.registry().text(cmd::Make), "Stop build");
    WaitForBuild();
    EXPECT_EQ(dispatcher.registry().text(cmd::Make), std::nullopt);
    // The second entry is compared with itself because only its prefix is predictable; the timing
    // part varies.
    EXPECT_EQ(Entries(), (QStringList{QString::fromStdString("Warning " + WorkFile("p/mox") +
                                                             "/a.c: 3 unused"),
                                      List()->item(1)->text()}));
    EXPECT_TRUE(List()->item(1)->text().startsWith("Compilation + link time:"));

    List()->clear();
    ASSERT_TRUE(dispatcher.dispatch(cmd::ShowResults));
    EXPECT_EQ(Entries().size(), 2) << "Show results reads the diagnostics again";
}

} // namespace
} // namespace scrib
