/*
 * Tests how StatusStrip chooses the text and tone the status bar shows, given caret status updates
 * and toned messages. An Error message holds against kSkippedUpdates status updates until
 * messageExpired, while the latest status is kept underneath. A Neutral message gives way to the
 * next update, and Note messages carry a prefix until it is cleared. The bool results tell whether
 * the shown text changed.
 */
#include "frame/output/status_strip.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

using Tone = StatusStrip::Tone;

TEST(StatusStrip, ARedMessageOutlivesTheNextCaretMovesUntilItsTimer) {
    StatusStrip strip;
    strip.setStatus("12:1");
    EXPECT_TRUE(strip.showMessage(Tone::Error, "String not found"));
    // While the error is held, each status update returns false. The expected "13:2" below is the
    // last status given in this loop.
    for (int move = 0; move < StatusStrip::kSkippedUpdates; ++move)
        EXPECT_FALSE(strip.setStatus("13:" + std::to_string(move)));
    EXPECT_EQ(strip.shownText(), "String not found");
    EXPECT_EQ(strip.shownTone(), Tone::Error);
    strip.messageExpired();
    EXPECT_EQ(strip.shownText(), "13:2"); // the latest status, kept while hidden
    EXPECT_EQ(strip.shownTone(), Tone::Status);
}

TEST(StatusStrip, ANeutralMessageGivesWayToTheNextUpdate) {
    StatusStrip strip;
    // A Neutral message returns false, unlike the Error above, and the next setStatus replaces it
    // at once.
    EXPECT_FALSE(strip.showMessage(Tone::Neutral, "Searching"));
    EXPECT_TRUE(strip.setStatus("1:1"));
    EXPECT_EQ(strip.shownText(), "1:1");
}

TEST(StatusStrip, BlueMessagesCarryThePrefixUntilItIsCleared) {
    StatusStrip strip;
    strip.setStatus("main 3:5");
    strip.setPrefix("MAIN.C");
    strip.showMessage(Tone::Note, "Put command done");
    EXPECT_EQ(strip.shownText(), "MAIN.C : Put command done");
    strip.clearPrefix();
    EXPECT_EQ(strip.shownText(), "main 3:5");
    // Once the prefix has been cleared, Note messages are shown on their own.
    strip.showMessage(Tone::Note, "3 substitutions");
    EXPECT_EQ(strip.shownText(), "3 substitutions");
}

} // namespace
} // namespace scrib
