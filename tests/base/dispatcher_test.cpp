/*
 * These tests cover the command dispatcher. Its registry maps command ids to handlers, each with
 * an optional enabled check. Callbacks for the document state and for debugging are read at each
 * call. dispatch runs the filters first, then the undo recorder, then the handler, and refuses
 * document commands when no document is open. dispatchKey looks keys up in the debugger table
 * while debugging is on.
 */
#include "base/commands/command_ids.h"
#include "base/commands/dispatcher.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

// The callbacks capture this, so a test changes document or debugging between calls and the next
// dispatch sees the new value.
struct DispatcherTest : ::testing::Test {
    DispatcherTest() {
        dispatcher.setDocumentState([this] { return document; });
        dispatcher.setDebugging([this] { return debugging; });
        for (int id : {cmd::Save, cmd::New, cmd::Make, cmd::StepOut, cmd::HelpIndex, 2024})
            dispatcher.registry().add(id,
                                      [this](const CommandCall& call) { ran.push_back(call.id); });
    }
    CommandDispatcher dispatcher;
    DocumentState document = DocumentState::None;
    bool debugging = false;
    std::vector<int> ran;
};

// A refused command returns false and its handler does not run, so ran holds only New and
// HelpIndex.
TEST_F(DispatcherTest, WithoutADocumentOnlyNoDocumentAndUnknownCommandsRun) {
    EXPECT_FALSE(dispatcher.dispatch(cmd::Save));
    EXPECT_TRUE(dispatcher.dispatch(cmd::New));
    EXPECT_TRUE(dispatcher.dispatch(cmd::HelpIndex)); // no table entry: allowed
    EXPECT_EQ(ran, (std::vector<int>{cmd::New, cmd::HelpIndex}));
    document = DocumentState::Open;
    EXPECT_TRUE(dispatcher.dispatch(cmd::Save));
}

// An untitled document greys Save like no document. Adding Save again with an enabled check makes
// that check decide once a document is open.
TEST_F(DispatcherTest, MenusGreyDocumentCommandsOverAnUntitledDocument) {
    document = DocumentState::Untitled;
    EXPECT_FALSE(dispatcher.isEnabled(cmd::Save));
    EXPECT_TRUE(dispatcher.isEnabled(cmd::New));
    EXPECT_FALSE(dispatcher.isEnabled(cmd::Open)); // nobody registered it
    document = DocumentState::Open;
    EXPECT_TRUE(dispatcher.isEnabled(cmd::Save));
    bool modified = false;
    dispatcher.registry().add(
        cmd::Save, [](const CommandCall&) {}, [&] { return modified; });
    EXPECT_FALSE(dispatcher.isEnabled(cmd::Save));
    modified = true;
    EXPECT_TRUE(dispatcher.isEnabled(cmd::Save));
}

// A filter returning true takes the call: dispatch reports success, yet neither the recorder nor a
// handler runs. A filter may also rewrite the id, so 1000 is run and recorded as Make.
TEST_F(DispatcherTest, FiltersAndTheUndoRecorderSeeCallsFirst) {
    std::vector<int> recorded;
    dispatcher.setUndoRecorder([&](const CommandCall& call) { recorded.push_back(call.id); });
    dispatcher.addFilter([](CommandCall& call) {
        if (call.id == 1000)
            call.id = cmd::Make; // a translated function key
        return call.id == 1459;  // taken by someone else
    });
    EXPECT_TRUE(dispatcher.dispatch(1459));
    EXPECT_TRUE(dispatcher.dispatch(1000));
    EXPECT_EQ(ran, (std::vector<int>{cmd::Make}));
    EXPECT_EQ(recorded, (std::vector<int>{cmd::Make}));
}

// The same F9 runs Make, then StepOut once debugging is on. An unbound Q returns false and runs
// nothing.
TEST_F(DispatcherTest, KeysGoThroughTheDebuggerTableWhileDebugging) {
    const KeyPress f9{platform::vk::function(9), 0};
    EXPECT_TRUE(dispatcher.dispatchKey(f9));
    debugging = true;
    EXPECT_TRUE(dispatcher.dispatchKey(f9));
    EXPECT_FALSE(dispatcher.dispatchKey({'Q', 0}));
    EXPECT_EQ(ran, (std::vector<int>{cmd::Make, cmd::StepOut}));
}

} // namespace
} // namespace scrib
