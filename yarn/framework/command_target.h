// Commands reach their handlers as in a message map: each class that takes
// commands lists (id range, handler, update handler) entries, and a command is
// routed from the active view through its document and frame to the main
// frame and the application until one of them has an entry for it. An update
// handler says whether the command's menu item is enabled, checked, or named
// otherwise; a handler without one is always enabled, and a command nobody
// handles is greyed.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace yarn::fw {

struct CommandState {
    bool enabled = true;
    bool visible = true;
    std::optional<bool> checked;
    std::optional<std::string> text;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when this target (or one it routes to) ran the command.
    virtual bool onCommand(int id) = 0;
    // True when this target (or one it routes to) handles the command; `state`
    // then says how its menu item looks.
    virtual bool onUpdateCommand(int id, CommandState& state) = 0;
};

template <typename Target> struct CommandEntry {
    int first;
    int last; // the same as first for one command
    void (Target::*handler)(int id);
    void (Target::*update)(int id, CommandState& state); // may be null
};

// The entry of `map` for `id`, if any.
template <typename Target>
const CommandEntry<Target>* FindEntry(std::span<const CommandEntry<Target>> map, int id) {
    for (const CommandEntry<Target>& entry : map)
        if (id >= entry.first && id <= entry.last)
            return &entry;
    return nullptr;
}

// Runs the handler of `id` in `map` on `target`; false when the map has none.
template <typename Target>
bool Dispatch(Target& target, std::span<const CommandEntry<Target>> map, int id) {
    const CommandEntry<Target>* entry = FindEntry(map, id);
    if (!entry)
        return false;
    CommandState state;
    if (entry->update)
        (target.*entry->update)(id, state);
    if (state.enabled)
        (target.*entry->handler)(id);
    return true;
}

template <typename Target>
bool DispatchUpdate(Target& target, std::span<const CommandEntry<Target>> map, int id,
                    CommandState& state) {
    const CommandEntry<Target>* entry = FindEntry(map, id);
    if (!entry)
        return false;
    state = {};
    if (entry->update)
        (target.*entry->update)(id, state);
    return true;
}

} // namespace yarn::fw
