/*
 * Tests SaveListToFile, which asks the scripted UI for a file name, writes a header and the list
 * to that file, and reports the outcome on the output strip. StripRecorder collects every strip
 * message in one list. The fixture installs the recorder as the output for each test and removes
 * it afterwards. ScopedUi routes dialogs to the ScriptedUi, whose queued answers supply the user's
 * replies.
 */
#include "base/output_pane.h"
#include "frame/output/list_file.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

// Records what the frame would show in the output window's strip.
class StripRecorder : public SilentOutputPane {
public:
    // Messages, errors and notes all go into this one list, so a test can check both their order
    // and their kind together.
    std::vector<std::string> messages;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showError(std::string_view text) override { messages.emplace_back(text); }
    void showNote(std::string_view text) override { messages.emplace_back(text); }
};

struct ListFileTest : ::testing::Test {
    // Members are built in declaration order: `ui` exists before `scope` takes it, and `strip`
    // exists before the body installs it. The destructor unhooks the recorder before the members
    // are destroyed.
    ListFileTest() : scope(ui) { setOutput(&strip); }
    ~ListFileTest() override { setOutput(nullptr); }
    platform::ScriptedUi ui;
    platform::ScopedUi scope;
    StripRecorder strip;
    testing_support::TempDir dir;
};

TEST_F(ListFileTest, AHeaderLineThenEveryLineWithCrLf) {
    const std::string path = dir.file("out.txt");
    ui.answerText(path);
    // For three lines, the file holds the header line followed by each line ending in CRLF. That
    // gives four newlines, and the strip counts three lines.
    SaveListToFile("build", {"a.c(3): error", "b.c(7): warning", "done"});
    const std::string text = testing_support::ReadFile(path);
    ASSERT_TRUE(text.starts_with("Scrib output window build: ")) << text;
    EXPECT_TRUE(text.ends_with("\r\na.c(3): error\r\nb.c(7): warning\r\ndone\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(strip.messages, (std::vector<std::string>{"3 lines written to " + path}));
}

TEST_F(ListFileTest, EmptyListsAndUnwritableFilesAreReported) {
    // An empty list is reported without asking for a file name, so no answer is consumed.
    SaveListToFile("search", {});
    EXPECT_EQ(strip.messages, (std::vector<std::string>{"Nothing to print"}));
    EXPECT_EQ(ui.pendingAnswers(), 0u);

    // The directory does not exist, so opening the file fails.
    const std::string path = dir.file("missing/out.txt");
    ui.answerText(path);
    SaveListToFile("search", {"x"});
    EXPECT_EQ(ui.errors(),
              (std::vector<std::string>{"Impossible to open " + path + " for writing!"}));
}

TEST_F(ListFileTest, CancellingTheDialogWritesNothing) {
    ui.answerCancelled();
    SaveListToFile("build", {"x"});
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_TRUE(strip.messages.empty());
}

} // namespace
} // namespace scrib
