/*
 * Edits the command table's packed entries in place for key customisation, and turns menu texts
 * into command names; neither function adds or removes table entries.
 */
#include "frame/key_binding.h"

#include "base/commands/command_table.h"

#include <algorithm>

namespace scrib {

// Taking the text up to find('\t') keeps all of it when there is no tab, so "Save a&ll" gives
// "Save all".
std::string CommandNameOf(std::string_view menuText) {
    std::string name;
    for (char ch : menuText.substr(0, menuText.find('\t')))
        if (ch != '&')
            name += ch;
    return name;
}

bool BindKey(std::span<std::uint32_t> entries, int command, int key, unsigned flags) {
    auto ofCommand = [command](std::uint32_t entry) { return EntryCommand(entry) == command; };
    // Only one entry changes: the first one with a nonzero key wins, so a command listed twice
    // keeps its other entry's key untouched.
    auto entry = std::ranges::find_if(
        entries, [&](std::uint32_t e) { return ofCommand(e) && EntryKey(e) != 0; });
    if (entry == entries.end())
        entry = std::ranges::find_if(entries, ofCommand);
    if (entry == entries.end())
        return false;
    constexpr unsigned kKeyFlags =
        keyflag::Control | keyflag::Alt | keyflag::Shift | keyflag::Character;
    const unsigned kept = EntryFlags(*entry) & ~kKeyFlags;
    *entry = MakeCommandEntry(kept | (flags & kKeyFlags) | keyflag::Customised, command, key);
    return true;
}

} // namespace scrib
