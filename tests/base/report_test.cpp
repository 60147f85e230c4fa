/*
 * Tests the reporting and dialog functions against a ScriptedUi that a ScopedUi installs for each
 * test. The script hands out queued answers in order and records every box shown, with its title
 * and text. So each test queues its answers, calls one function and then reads back what was
 * shown. ChooseDirectory runs the directory dialog round after round, and each refused answer uses
 * up the next queued one, until an answer is taken or the dialog is cancelled.
 */
#include "base/base_messages.h"
#include "base/report.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace scrib {
namespace {

using platform::ScriptedUi;
using testing_support::TempDir;

class ReportTest : public ::testing::Test {
protected:
    ScriptedUi script;
    // Declared after script, scope is built after it and destroyed before it.
    platform::ScopedUi scope{script};
    TempDir dir;
};

TEST_F(ReportTest, ErrorBoxIsTitledErrorAndCutAt254) {
    ReportError(std::string(300, 'e'));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Error");
    // The text is cut from 300 characters to 254.
    EXPECT_EQ(script.shown()[0].text, std::string(254, 'e'));
}

TEST_F(ReportTest, MessagesAndBadFileNames) {
    // The message number 99 matches no message and is reported as an empty error.
    ReportMessage(static_cast<Msg::BaseMessage>(99));
    ReportBadFileName("nothing*.c");
    EXPECT_EQ(script.errors(), (std::vector<std::string>{"", "[nothing*.c]: incorrect file name"}));
}

TEST_F(ReportTest, QuestionsAreTitledInformation) {
    // The answers are used in order: the first question gets yes, the second no.
    script.answerYes().answerNo();
    EXPECT_TRUE(AskYesNo("Continue?"));
    EXPECT_FALSE(AskYesNo("Really?"));
    EXPECT_EQ(script.shown()[0].title, "Information");
}

TEST_F(ReportTest, ChooseDirectoryTakesAnExistingDirectory) {
    // The first argument is the typed field and the second is the directory the dialog shows.
    script.answerDirectory(dir.path().string(), "/");
    std::string result;
    EXPECT_TRUE(ChooseDirectory("", result));
    EXPECT_EQ(result, dir.path().string());
    EXPECT_EQ(script.shown()[0].title, "Choose directory");
}

TEST_F(ReportTest, ChooseDirectoryKeepsTheDialogOpenForAFile) {
    testing_support::WriteFile(dir.file("a.c"), "");
    // A file is refused and the dialog comes back; the queued cancel ends it with false.
    script.answerDirectory(dir.file("a.c"), "/").answerCancelled();
    std::string result;
    EXPECT_FALSE(ChooseDirectory("Output", result));
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"'" + dir.file("a.c") + "' is not a directory"});
}

TEST_F(ReportTest, ChooseDirectoryCreatesANewDirectoryWhenAsked) {
    const std::string fresh = dir.file("fresh");
    // Refusing to create the directory brings the dialog back, and the second round's yes creates
    // it; both rounds ask the same question.
    script.answerDirectory(fresh, "/").answerNo();
    script.answerDirectory(fresh, "/").answerYes();
    std::string result;
    EXPECT_TRUE(ChooseDirectory("Output", result));
    EXPECT_EQ(result, fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    EXPECT_EQ(script.texts(ScriptedUi::Kind::YesNo),
              std::vector<std::string>(2, "'" + fresh + "' does not exist. Create it?"));
}

TEST_F(ReportTest, ChooseDirectoryReportsADirectoryItCannotCreate) {
    const std::string impossible = dir.file("missing/parent/child");
    // The missing parents make creation fail, so an error is shown and the queued cancel ends the
    // dialog.
    script.answerDirectory(impossible, "/").answerYes().answerCancelled();
    std::string result;
    EXPECT_FALSE(ChooseDirectory("Output", result));
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Impossible to create '" + impossible + "'"});
}

TEST_F(ReportTest, ChooseDirectoryWithAnEmptyFieldTakesTheShownDirectory) {
    // The first round, with nothing typed and nothing shown, is not taken; the second takes its
    // shown directory.
    script.answerDirectory("", "").answerDirectory("", dir.path().string());
    std::string result;
    EXPECT_TRUE(ChooseDirectory("Output", result));
    EXPECT_EQ(result, dir.path().string());
}

TEST_F(ReportTest, ChooseDirectoryTakesARelativePathFromTheShownDirectory) {
    std::filesystem::create_directory(dir.path() / "sub");
    // The relative name is resolved against the shown directory, not the current one.
    script.answerDirectory("sub", dir.path().string());
    std::string result;
    EXPECT_TRUE(ChooseDirectory("Output", result));
    EXPECT_EQ(result, dir.file("sub"));
}

} // namespace
} // namespace scrib
