// Autosave in a running IDE: copies written by the timer, deleted by saving and
// by a normal end, and offered back after a run that ended without closing.
#include "frame/autosave/autosave.h"
#include "frame/autosave/autosave_copy.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/modified_files_dialog.h"
#include "project/settings/settings.h"
#include "tests/frame/ide_fixture.h"
#include "tests/support/scoped_environment.h"

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

class AutosaveTest : public IdeTest {
protected:
    AutosaveTest() {
        environment.set("XDG_DATA_HOME", dir.file("data"));
        environment.set("SCRIB_AUTOSAVE_MS", "30");
    }
    std::string copyDirectory() const { return dir.file("data") + "/scrib/autosave"; }
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        // The error_code overload makes a missing directory yield no entries instead of throwing,
        // so copies() is empty until the first copy is written.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(copyDirectory(), error))
            names.push_back(entry.path().string());
        return names;
    }
    // The option on in the stored settings, for the next start.
    void switchAutosaveOn() {
        // This starts an IDE with no files, sets the flag in the shared state and closes normally
        // so the settings are stored. The next startIde loads them again through LoadSettings.
        startIde();
        ideState().settings.editorFlags |= EditorFlags::AutoSave;
        closeIde();
    }
    bool waitForCopies(std::size_t count) {
        // qWaitFor keeps processing events while it polls, which lets the IDE's timer run. It
        // returns false if the count is still not reached after 5000 ms.
        return QTest::qWaitFor([&] { return copies().size() == count; }, 5000);
    }

    testing_support::ScopedEnvironment environment;
};

TEST_F(AutosaveTest, CopiesNameTheirDocumentEvenWithBlanks) {
    const std::string header = AutosaveHeader("/w/my file.c", 0);
    // The file is a header line followed by one CRLF text line. The reader must take the whole
    // name, blank included, from the header.
    const std::string path = file("copy", header + "\r\nline\r\n");
    const auto copy = ReadAutosaveHeader(path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->documentName, "/w/my file.c");
    // Two documents with the same base name in different directories must still get different copy
    // names. Names are lower-cased, so "/a/Main.C" gives a name beginning "main.c.".
    EXPECT_NE(AutosaveCopyName("/a/x.c"), AutosaveCopyName("/b/x.c"));
    EXPECT_TRUE(AutosaveCopyName("/a/Main.C").starts_with("main.c."));
    EXPECT_FALSE(ReadAutosaveHeader(file("other", "int x;\n")));
}

TEST_F(AutosaveTest, ACrashedRunsCopiesAreRestoredExactly) {
    switchAutosaveOn();
    const std::string name = file("my notes.c", "int a;\nint b;\n");
    startIde({name});
    type("x");
    key(Qt::Key_Down);
    key(Qt::Key_Home);
    type("yz");
    ASSERT_TRUE(waitForCopies(1));
    const std::string copy = copies().front();
    EXPECT_TRUE(ReadFile(copy).starts_with("Autosaved " + name + " "));
    type("w"); // a later change is copied at a later round
    // The copy is written with CRLF line ends, while text() joins lines with a bare '\n'.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(copy).ends_with("yzwint b;\r\n"); }, 5000))
        << ReadFile(copy);
    const std::string last = text();
    ASSERT_EQ(last, "xint a;\nyzwint b;");
    // Resetting the IDE destroys it without closing the frame, so the cleanup of a normal end
    // never runs.
    ide.reset(); // the program ends without closing: its copies stay
    ASSERT_EQ(copies().size(), 1u);

    // This queues the Yes answer for the restore question the next start asks. The next check
    // proves the question was asked and used that answer.
    ui.answerYes();
    startIde();
    ASSERT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(ui.shown().back().text, "Autosaved files restored in the editor");
    EXPECT_EQ(window().view().document->name, name);
    EXPECT_EQ(text(), last) << "the header stays out of the text";
    EXPECT_TRUE(window().view().document->has(Document::Modified));
    EXPECT_EQ(ReadFile(name), "int a;\nint b;\n") << "the file itself is untouched";
    // Still modified, it is copied again by a later round: with one header.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(copy); }, 5000));
    // rfind returning 0 means the only "Autosaved " is at the very start, so the restored text did
    // not carry the old header into the new copy.
    EXPECT_EQ(ReadFile(copy).rfind("Autosaved "), 0u);
}

TEST_F(AutosaveTest, SavingAndANormalEndDeleteTheCopies) {
    switchAutosaveOn();
    const std::string a = file("a.c", "a\n");
    const std::string b = file("b.c", "b\n");
    startIde({a, b});
    type("1");
    // The second file goes into its own window, so two modified documents are each copied.
    ide->openFileWindow(b);
    type("2");
    ASSERT_TRUE(waitForCopies(2));
    // Ctrl+S saves the active b.c, and its copy must already be gone when the key returns, without
    // waiting for a timer round.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(copies().size(), 1u) << "the saved one's copy went at once";
    // Closing asks about the still-modified a.c. "&Forget" ends without saving, and the normal end
    // still removes a.c's copy.
    onNextDialog<ModifiedFilesDialog>([](ModifiedFilesDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&Forget")
                button->click();
    });
    closeIde();
    EXPECT_TRUE(copies().empty());
}

TEST_F(AutosaveTest, DecliningTheOfferCanEraseTheCopies) {
    switchAutosaveOn();
    startIde({file("c.c", "c\n")});
    type("1");
    ASSERT_TRUE(waitForCopies(1));
    ide.reset();
    // Answers are used in order: No to the restore offer, then Yes to the question that follows
    // about erasing the copies.
    ui.answerNo().answerYes();
    startIde();
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(ide->editorWindows().empty());
}

} // namespace
} // namespace scrib::testing
