// Each area registers the commands it owns here at start-up: a handler, and
// optionally rules that enable, check or retitle the command's menu item. The
// frame dispatches through the registry, so no central switch knows the areas.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace scrib {

// The origin marks of a command's second parameter.
inline constexpr long kFromContextMenu = -1;
inline constexpr long kShowVariant = -2; // Search definition shows instead of going

struct CommandCall {
    int id = 0;
    // kFromContextMenu, kShowVariant, or a number the command carries (a line number).
    long param = 0;
    // A text the command carries (a file name).
    std::string text;
};

class CommandRegistry {
public:
    using Handler = std::function<void(const CommandCall&)>;
    using Rule = std::function<bool()>;
    using TextRule = std::function<std::optional<std::string>()>;

    // Registers (or replaces) the handler of `id`; `enabled` empty means always.
    void add(int id, Handler handler, Rule enabled = {});
    // One handler for the ids first..last; the call says which one.
    void addRange(int first, int last, Handler handler, Rule enabled = {});
    // A check mark on the command's menu item while `checked` holds.
    void setCheckRule(int id, Rule checked);
    // A menu text that replaces the built-in one while the rule gives one.
    void setTextRule(int id, TextRule text);

    bool contains(int id) const { return commands_.contains(id); }
    // Registered, and its own rule (if any) allows it now.
    bool ruleAllows(int id) const;
    bool isChecked(int id) const;
    std::optional<std::string> text(int id) const;
    // Runs the handler; false when none is registered.
    bool run(const CommandCall& call) const;

private:
    struct Command {
        Handler handler;
        Rule enabled;
        Rule checked;
        TextRule text;
    };
    std::unordered_map<int, Command> commands_;
};

} // namespace scrib
