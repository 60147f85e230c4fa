/*
 * Runs every command call through the filters, the undo recorder, the document-state check and the
 * registry, in that order. Key presses become command ids through the debugger table while
 * debugging, then through the main table. Until they are set, the callbacks report no document and
 * no debugging, so only commands without a table entry or with NoDocument run.
 */
#include "base/commands/dispatcher.h"

namespace scrib {

CommandDispatcher::CommandDispatcher()
    : documentState_([] { return DocumentState::None; }), debugging_([] { return false; }) {}

bool CommandDispatcher::allowedByDocumentState(int id, bool untitledCounts) const {
    const DocumentState state = documentState_();
    // An untitled document lets a command run from dispatch, but isEnabled passes false here. A
    // command without NoDocument therefore runs in an untitled document while its menu item shows
    // disabled.
    const bool hasDocument =
        state == DocumentState::Open || (state == DocumentState::Untitled && untitledCounts);
    // A command with no table entry at all passes whatever the state.
    return hasDocument || !table_.contains(id) || table_.allowedWithoutDocument(id);
}

bool CommandDispatcher::dispatch(CommandCall call) {
    // Filters run in the order they were added, and the first that returns true ends the call,
    // skipping the undo recorder and the document check. Changes a filter makes to the call reach
    // later filters and the handler.
    for (const Filter& filter : filters_)
        if (filter(call))
            return true;
    // Recorded before the document check, so a call that the check then refuses has already been
    // recorded.
    if (recordForUndo_)
        recordForUndo_(call);
    if (!allowedByDocumentState(call.id, true))
        return false;
    return registry_.run(call);
}

bool CommandDispatcher::dispatchKey(KeyPress press) {
    std::optional<int> command;
    if (debugging_())
        command = DebuggerCommandTable().commandForKey(press);
    if (!command)
        command = table_.commandForKey(press);
    if (!command)
        return false;
    // Sent through the id overload with param 0. Its result is dropped: true comes back once a
    // binding matched, even when no handler ran.
    dispatch(*command);
    return true;
}

bool CommandDispatcher::isEnabled(int id) const {
    return allowedByDocumentState(id, false) && registry_.ruleAllows(id);
}

} // namespace scrib
