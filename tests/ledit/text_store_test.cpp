/*
 * Tests TextStore, which holds text as lines, and EditHistory, which keeps undo and redo records.
 * The store is loaded with assign, edited through insert and erase at {line, column} positions,
 * and read back by line, by range, or whole with a chosen line end. length() counts each line
 * break as two bytes. History records may merge while typing continues, are grouped between
 * beginGroup and endGroup, and track whether undo and redo have returned to the last saved text.
 */
#include "ledit/edit_history.h"
#include "ledit/text_store.h"

#include <gtest/gtest.h>

namespace ledit {
namespace {

// Copies every line out so a whole store can be compared with one vector.
std::vector<std::string> linesOf(const TextStore& store) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < store.lineCount(); ++i)
        lines.emplace_back(store.line(i));
    return lines;
}

using Lines = std::vector<std::string>;

// "\n" and "\r\n" both end a line, and a lone "\r" stays in the text: in "a\rb\r\r\n" only the
// final pair ends the line. A final line end leaves an empty last line. Empty input is one empty
// line, and NUL bytes are kept.
TEST(TextStoreTest, LoadingSplitsLinesAtEitherLineEnd) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\rb\r\r\n", {"a\rb\r", ""}},
        {std::string("n\0l\nx", 5), {std::string("n\0l", 3), "x"}},
    };
    for (const auto& [text, lines] : cases) {
        TextStore store;
        store.assign(text);
        EXPECT_EQ(linesOf(store), lines);
    }
}

TEST(TextStoreTest, TheWholeTextComesBackWithCrLf) {
    TextStore store;
    store.assign(std::string("one\ntwo\0\n\nend", 14));
    // Three "\n" become "\r\n", so 14 bytes become 17, and length() reports the same 17.
    EXPECT_EQ(store.wholeText("\r\n"), std::string("one\r\ntwo\0\r\n\r\nend", 17));
    EXPECT_EQ(store.length(), 17u);
}

// A text of many blocks: every edit keeps lines, numbering and length right.
TEST(TextStoreTest, EditsAcrossBlocksKeepTheLinesInOrder) {
    std::string text;
    Lines expected;
    for (int i = 0; i < 20000; ++i) {
        expected.push_back("line " + std::to_string(i));
        text += expected.back() + "\n";
    }
    expected.emplace_back();
    TextStore store;
    store.assign(text);
    ASSERT_EQ(store.lineCount(), expected.size());

    // Join lines 100..15000 (many blocks) into one.
    store.erase({100, 2}, {15000, 3});
    expected[100] = expected[100].substr(0, 2) + expected[15000].substr(3);
    expected.erase(expected.begin() + 101, expected.begin() + 15001);
    EXPECT_EQ(linesOf(store), expected);

    // Break a line into three, and type into the middle of another.
    EXPECT_EQ(store.insert({50, 4}, "X\nYY\nZ"), (TextPosition{52, 1}));
    expected[50] = "lineX";
    expected.insert(expected.begin() + 51, {"YY", "Z 50"});
    EXPECT_EQ(store.insert({4000, 0}, "typed "), (TextPosition{4000, 6}));
    expected[4000] = "typed " + expected[4000];
    EXPECT_EQ(linesOf(store), expected);

    std::size_t length = 0;
    for (const std::string& line : expected)
        length += line.size() + 2;
    // Each line adds its bytes plus two for a break, and the last line has no break.
    EXPECT_EQ(store.length(), length - 2);
    EXPECT_EQ(store.text({50, 2}, {52, 1}, "|"), "neX|YY|Z");
}

// A line bigger than kBlockBytes is not split across blocks. It reads back whole and can still be
// extended at its end.
TEST(TextStoreTest, ALineLongerThanABlockIsKeptWhole) {
    const std::string longLine(3 * TextStore::kBlockBytes, 'q');
    TextStore store;
    store.assign("a\n" + longLine + "\nb");
    EXPECT_EQ(store.line(1).size(), longLine.size());
    EXPECT_EQ(store.longestLine(), longLine.size());
    store.insert({1, longLine.size()}, "!");
    EXPECT_EQ(store.line(1).back(), '!');
    EXPECT_EQ(store.line(2), "b");
}

// Inserting at the same position 3 * kBlockBytes times grows one line far past a block, and the
// lines around it must stay intact.
TEST(TextStoreTest, ManyTypedCharactersRebalanceTheBlock) {
    TextStore store;
    store.assign("head\nbody\ntail");
    for (std::size_t i = 0; i < 3 * TextStore::kBlockBytes; ++i)
        store.insert({1, 4}, "x");
    EXPECT_EQ(store.line(0), "head");
    EXPECT_EQ(store.line(1).size(), 4 + 3 * TextStore::kBlockBytes);
    EXPECT_EQ(store.line(2), "tail");
}

// Typing records with merge set join while each starts where the previous ended: "a", "b", "c"
// become "abc". interruptTyping ends the run, and "e" at column 9 does not continue "d", which
// ended at 4. takeUndo returns the newest step first as a list of records.
TEST(EditHistoryTest, TypingMergesUntilInterruptedAndGroupsUndoTogether) {
    EditHistory history;
    auto typed = [&](std::size_t column, const char* text) {
        EditRecord record;
        record.at = {0, column};
        record.inserted = text;
        history.record(record, true);
    };
    typed(0, "a");
    typed(1, "b");
    typed(2, "c");
    history.interruptTyping();
    typed(3, "d");
    typed(9, "e"); // not at the end of the previous: a record of its own
    ASSERT_TRUE(history.canUndo());
    EXPECT_EQ(history.takeUndo().front().inserted, "e");
    EXPECT_EQ(history.takeUndo().front().inserted, "d");
    EXPECT_EQ(history.takeUndo().front().inserted, "abc");
    EXPECT_FALSE(history.canUndo());

    // Records between beginGroup and endGroup undo as one step of two records. That step then sits
    // on the redo side as the same two records.
    history.clear();
    history.beginGroup();
    for (const char* text : {"1", "2"}) {
        EditRecord record;
        record.inserted = text;
        history.record(record, false);
    }
    history.endGroup();
    EXPECT_EQ(history.takeUndo().size(), 2u);
    EXPECT_EQ(history.takeRedo().size(), 2u);
}

// A fresh history counts as saved. markSaved moves the saved point to the current step.
TEST(EditHistoryTest, TheSavedPointFollowsUndoAndIsLostWhenRedoIsDropped) {
    EditHistory history;
    EditRecord record;
    record.inserted = "x";
    EXPECT_TRUE(history.atSavedPoint());
    history.record(record, true);
    EXPECT_FALSE(history.atSavedPoint());
    history.markSaved();
    // Typing on after a save is a change even though it would merge.
    record.at = {0, 1};
    // After markSaved this record is kept separate from "x", so one undo returns exactly to the
    // saved text.
    history.record(record, true);
    EXPECT_FALSE(history.atSavedPoint());
    history.takeUndo();
    EXPECT_TRUE(history.atSavedPoint());
    history.takeUndo();
    EXPECT_FALSE(history.atSavedPoint());
    // A new record drops the redo step that led back to the saved text. Undoing it then reaches
    // the empty start, which is not the saved point either.
    history.record(record, false); // the saved text can no longer be reached
    history.takeUndo();
    EXPECT_FALSE(history.atSavedPoint());
}

} // namespace
} // namespace ledit
