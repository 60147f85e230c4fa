/*
 * Checks ScriptedUi, which answers questions from a queue of answers set up beforehand and records
 * every message and question it is shown. ScopedUi installs it as the global ui() for its lifetime
 * and restores the previous services afterwards.
 */
#include "platform/scripted_ui.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ScriptedUi, RecordsTextsAndAnswersInOrder) {
    ScriptedUi script;
    ScopedUi scope(script);
    // Answers are used in order, one per question, and showError uses none, so the five calls
    // below use exactly the four queued answers.
    script.answerYes().answer(Answer::Cancel).answerText("main").answerCancelled();

    ui().showError("Error", "bad");
    EXPECT_TRUE(ui().askYesNo("Information", "Sure?"));
    EXPECT_EQ(ui().askYesNoCancel("Scrib", "Save?"), Answer::Cancel);
    EXPECT_EQ(ui().promptText("Project", "Project name?", ""), "main");
    EXPECT_EQ(ui().openFile({"Open", "/tmp", "All|*.*|", ""}), std::nullopt);

    EXPECT_EQ(script.errors(), std::vector<std::string>{"bad"});
    ASSERT_EQ(script.shown().size(), 5u);
    EXPECT_EQ(script.shown()[1].title, "Information");
    EXPECT_EQ(script.shown()[1].text, "Sure?");
    EXPECT_EQ(script.pendingAnswers(), 0u);
}

TEST(ScriptedUi, AQuestionWithoutAnswerFailsLoudly) {
    ScriptedUi script;
    // When the queue is empty, or the next answer is of the wrong kind, the call throws
    // ScriptedUiError instead of inventing an answer.
    EXPECT_THROW(script.askYesNo("Information", "Unexpected?"), ScriptedUiError);
    script.answerText("not a yes");
    EXPECT_THROW(script.askYesNo("Information", "Wrong kind?"), ScriptedUiError);
}

TEST(ScriptedUi, ScopeRestoresThePreviousServices) {
    UiServices* before = &ui();
    {
        ScriptedUi script;
        ScopedUi scope(script);
        EXPECT_EQ(&ui(), &script);
    }
    EXPECT_EQ(&ui(), before);
}

} // namespace
} // namespace platform
