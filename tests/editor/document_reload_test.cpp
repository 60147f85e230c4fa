/*
 * Covers reading a file into an open document and bringing documents back in line with their files
 * on disk. InsertFile splices another file's lines in at the caret, ReloadActiveDocument rereads
 * the active file, and CheckFilesChangedOnDisk compares each document with its file on disk and
 * asks before rereading it. A RecordingHost catches output and view switches, and touch moves a
 * file's modification time forward so the change is noticed.
 */
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/typing.h"
#include "tests/editor/editor_fixture.h"

#include <chrono>
#include <filesystem>

namespace scrib::testing {
namespace {

using platform::ScriptedUi;
using testing_support::WriteFile;

// Host that records printed text and every view it is asked to show, instead of acting on them.
struct RecordingHost : EditorHost {
    std::vector<std::string> output;
    std::vector<EditView*> shown;
    void printOutput(std::string_view text) override { output.emplace_back(text); }
    void showView(EditView& view) override { shown.push_back(&view); }
};

class ReloadTest : public EditorTest {
protected:
    RecordingHost host;
    // The host is a member of this class while editor belongs to the base, so the editor outlives
    // it; detaching in TearDown keeps the editor from holding a pointer to a destroyed host.
    void SetUp() override { editor.setHost(&host); }
    void TearDown() override { editor.setHost(nullptr); }

    // Gives the file another modification time, as an outside program would.
    void touch(const std::string& file, std::string_view bytes) {
        WriteFile(file, bytes);
        // Five seconds past the write time makes the new time differ from the one seen when the
        // document was opened, even within the same second.
        const auto later = std::filesystem::last_write_time(file) + std::chrono::seconds(5);
        std::filesystem::last_write_time(file, later);
    }
};

TEST_F(ReloadTest, InsertFileMarksTheInsertedLines) {
    WriteFile(path("part.txt"), "x\ny\n");
    open("a\nb\n");
    setCaret(1, 1);
    ASSERT_TRUE(InsertFile(editor, path("part.txt")));
    EXPECT_EQ(text(), "a\nx\ny\nb");
    EXPECT_EQ(caret(), (std::pair{2, 0}));
    EXPECT_EQ(view().markLine, document().lineAt(4));
    EXPECT_EQ(view().markColumn, 0);
    EXPECT_EQ(document().lineCount, 4);
    EXPECT_TRUE(document().has(Document::Modified));
    // The host is told how many lines were inserted.
    EXPECT_EQ(host.output, std::vector<std::string>{"2 lines read"});
}

TEST_F(ReloadTest, InsertFileAtTheEndAppends) {
    WriteFile(path("part.txt"), "z");
    open("a\n");
    // Putting the caret on the sentinel, past the last line, makes the insertion append.
    view().caretLine = document().sentinel;
    ASSERT_TRUE(InsertFile(editor, path("part.txt")));
    EXPECT_EQ(text(), "a\nz");
}

TEST_F(ReloadTest, InsertingAMissingFileChangesNothing) {
    open("a\n");
    EXPECT_FALSE(InsertFile(editor, path("none.txt")));
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"File " + path("none.txt") + " not found!"});
    EXPECT_FALSE(document().has(Document::Modified));
    EXPECT_EQ(text(), "a");
}

TEST_F(ReloadTest, ReloadKeepsTheCaretAndEmptiesUndo) {
    open("one\n\ttwo\nthree\n");
    setCaret(2, 2);
    // Typing marks the document modified and fills the undo log, so the reload has to ask first.
    HandleChar(editor, 'X', 1, false);
    WriteFile(document().name, "ONE\n\tTWO\n");
    script.answerYes();
    ReloadActiveDocument(editor);
    EXPECT_EQ(text(), "ONE\n\tTWO");
    EXPECT_EQ(caret(), (std::pair{2, 3})) << "the same line and screen column";
    EXPECT_FALSE(document().has(Document::Modified));
    EXPECT_TRUE(editor.undoLog.empty());
}

TEST_F(ReloadTest, ReloadAsksAndRefusesInternalBuffers) {
    open("one\n");
    HandleChar(editor, 'X', 1, false);
    // Answering No to the reload question keeps the edited text.
    script.answerNo();
    ReloadActiveDocument(editor);
    EXPECT_EQ(text(), "Xone");
    document().set(Document::InternalBuffer);
    // An internal buffer is refused with an error instead of being reloaded.
    ReloadActiveDocument(editor);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Internal buffer"});
}

TEST_F(ReloadTest, AChangedFileIsAskedAboutOncePerChange) {
    EditView* a = open("a\n", "a.txt");
    open("b\n", "b.txt");
    EditView* active = editor.activeView;
    // Files untouched since opening give a count of 0 and no question.
    EXPECT_EQ(CheckFilesChangedOnDisk(editor), 0);

    touch(path("a.txt"), "A\n");
    script.answerYes();
    // Only a.txt changed, so the count is 1, and a.txt is reread after a Yes.
    EXPECT_EQ(CheckFilesChangedOnDisk(editor), 1);
    EXPECT_EQ(TextOf(*a->document), "A");
    EXPECT_EQ(editor.activeView, active) << "the active window comes back";
    EXPECT_EQ(
        script.texts(ScriptedUi::Kind::YesNo),
        std::vector<std::string>{"File " + path("a.txt") + " has been changed. Reload from disk?"});

    touch(path("b.txt"), "B\n");
    script.answerNo();
    // Declining still counts b.txt as changed but leaves its old text in place.
    EXPECT_EQ(CheckFilesChangedOnDisk(editor), 1);
    EXPECT_EQ(text(), "b");
    EXPECT_EQ(CheckFilesChangedOnDisk(editor), 0) << "asked once per change";
}

} // namespace
} // namespace scrib::testing
