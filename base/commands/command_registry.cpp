/*
 * Stores one Command record per id in a hash map. add and the two rule setters fill their part of
 * a record through operator[], so they can be called in any order and each leaves the other parts
 * as they were. The queries treat a missing record or an empty function as "no": not allowed, not
 * checked, no text, not run.
 */
#include "base/commands/command_registry.h"

namespace scrib {

void CommandRegistry::add(int id, Handler handler, Rule enabled) {
    // Registering the same id again replaces the handler and the enabled rule but keeps any check
    // or text rule already set.
    Command& command = commands_[id];
    command.handler = std::move(handler);
    command.enabled = std::move(enabled);
}

void CommandRegistry::addRange(int first, int last, Handler handler, Rule enabled) {
    // Each id gets its own copy of the handler and rule; with first greater than last nothing is
    // registered.
    for (int id = first; id <= last; ++id)
        add(id, handler, enabled);
}

void CommandRegistry::setCheckRule(int id, Rule checked) {
    commands_[id].checked = std::move(checked);
}

void CommandRegistry::setTextRule(int id, TextRule text) {
    commands_[id].text = std::move(text);
}

bool CommandRegistry::ruleAllows(int id) const {
    auto it = commands_.find(id);
    // A record created only by setCheckRule or setTextRule has no handler, so it is never allowed
    // here even though contains reports it.
    if (it == commands_.end() || !it->second.handler)
        return false;
    return !it->second.enabled || it->second.enabled();
}

bool CommandRegistry::isChecked(int id) const {
    auto it = commands_.find(id);
    return it != commands_.end() && it->second.checked && it->second.checked();
}

std::optional<std::string> CommandRegistry::text(int id) const {
    auto it = commands_.find(id);
    if (it == commands_.end() || !it->second.text)
        return std::nullopt;
    return it->second.text();
}

bool CommandRegistry::run(const CommandCall& call) const {
    auto it = commands_.find(call.id);
    if (it == commands_.end() || !it->second.handler)
        return false;
    it->second.handler(call);
    return true;
}

} // namespace scrib
