// The command table: 32-bit entries binding keys to commands. Bits 0..7 hold
// the virtual-key code (0 = no key), bits 8..19 the command id, bits 20..27
// the flags. It is the editor's key binding table, the source of the Alt+letter
// menu shortcuts and the list of commands allowed without a document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scrib {

namespace keyflag {
inline constexpr unsigned Control = 0x01;
inline constexpr unsigned Alt = 0x02;
inline constexpr unsigned Shift = 0x04;
inline constexpr unsigned Customised = 0x08; // changed by the user; ignored when matching
inline constexpr unsigned Character = 0x10;  // the key is shown as its character
inline constexpr unsigned NoDocument = 0x20; // allowed when no document is open
} // namespace keyflag

constexpr std::uint32_t MakeCommandEntry(unsigned flags, int command, int key) {
    return (static_cast<std::uint32_t>(flags & 0xFF) << 20) |
           (static_cast<std::uint32_t>(command & 0xFFF) << 8) |
           static_cast<std::uint32_t>(key & 0xFF);
}
constexpr unsigned EntryFlags(std::uint32_t entry) {
    return (entry >> 20) & 0xFF;
}
constexpr int EntryCommand(std::uint32_t entry) {
    return static_cast<int>((entry >> 8) & 0xFFF);
}
constexpr int EntryKey(std::uint32_t entry) {
    return static_cast<int>(entry & 0xFF);
}

// The keyboard state of a key press, as the modifier flags above.
struct KeyPress {
    int key = 0;
    unsigned modifiers = 0; // keyflag::Control | Alt | Shift
};

class CommandTable {
public:
    // The built-in table.
    CommandTable();
    explicit CommandTable(std::vector<std::uint32_t> entries) : entries_(std::move(entries)) {}

    // The entries, without the terminating zero entry.
    std::span<const std::uint32_t> entries() const { return entries_; }
    std::span<std::uint32_t> entries() { return entries_; }

    // The command bound to a key press: the first entry, in table order, whose
    // key is the key and whose required modifiers are held; an entry with no
    // flags (other than Customised) matches only when no modifier is held.
    std::optional<int> commandForKey(KeyPress press) const;
    // Alt+letter typed over the menu bar: the first Alt entry with that letter.
    std::optional<int> commandForMenuChar(char letter) const;
    // Whether the id has an entry, and whether that entry allows no document.
    bool contains(int command) const;
    bool allowedWithoutDocument(int command) const;
    // The first entry of a command that has a key.
    std::optional<std::uint32_t> keyEntry(int command) const;

private:
    std::vector<std::uint32_t> entries_;
};

// The debugger's shorter table, searched first while a debugging session runs.
const CommandTable& DebuggerCommandTable();

// "Shift+Alt+Ctrl+F5", "Ctrl+S", "PgDn"; "<nothing>" for an entry without key
// or flags, and the empty string for a flagged entry without a key.
std::string KeyText(std::uint32_t entry);
// A menu item's text: its text up to the first tab, then a tab and the key text
// when there is one.
std::string MenuItemText(const std::string& text, const std::string& keyText);

} // namespace scrib
