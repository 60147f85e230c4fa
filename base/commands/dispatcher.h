// Dispatch: the one way a command runs, from a menu, a key, the context menu
// or another program. Decides what is allowed without a document, gives areas
// a chance to redirect a call, records it for Undo, and runs the handler.
#pragma once

#include "base/commands/command_registry.h"
#include "base/commands/command_table.h"

#include <functional>
#include <vector>

namespace scrib {

enum class DocumentState { None, Untitled, Open };

class CommandDispatcher {
public:
    // Runs before the registry; returns true when it took the call. It may
    // change the call (the debugger translates function keys, an active
    // resource editor takes its own commands).
    using Filter = std::function<bool(CommandCall&)>;

    CommandDispatcher();

    CommandRegistry& registry() { return registry_; }
    const CommandRegistry& registry() const { return registry_; }
    CommandTable& table() { return table_; }
    const CommandTable& table() const { return table_; }

    void setDocumentState(std::function<DocumentState()> state) {
        documentState_ = std::move(state);
    }
    void setDebugging(std::function<bool()> debugging) { debugging_ = std::move(debugging); }
    void setUndoRecorder(std::function<void(const CommandCall&)> recorder) {
        recordForUndo_ = std::move(recorder);
    }
    void addFilter(Filter filter) { filters_.push_back(std::move(filter)); }

    // True when a handler took the command.
    bool dispatch(CommandCall call);
    bool dispatch(int id, long param = 0) { return dispatch(CommandCall{id, param, {}}); }
    // A key press through the key bindings (the debugger's first while
    // debugging); true when a binding matched and its command was dispatched.
    bool dispatchKey(KeyPress press);

    // The menu rule: registered, allowed by the document state, and by its own rule.
    bool isEnabled(int id) const;

private:
    bool allowedByDocumentState(int id, bool untitledCounts) const;

    CommandRegistry registry_;
    CommandTable table_;
    std::function<DocumentState()> documentState_;
    std::function<bool()> debugging_;
    std::function<void(const CommandCall&)> recordForUndo_;
    std::vector<Filter> filters_;
};

} // namespace scrib
