/*
 * These tests cover the key-binding table. Each entry packs flags, a command and a key into one
 * 32-bit word, read back by EntryFlags, EntryCommand and EntryKey. commandForKey maps a key press
 * with modifiers to an optional command, and commandForMenuChar maps an Alt letter over the menu
 * bar. KeyText and MenuItemText turn a binding into display text. The default table and the
 * debugger table are checked apart.
 */
#include "base/commands/command_ids.h"
#include "base/commands/command_table.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>
#include <set>

namespace scrib {
namespace {

namespace vk = platform::vk;
using namespace keyflag;

TEST(CommandTable, EveryBindingIsReachableWithItsOwnModifiers) {
    // An entry matches whatever modifiers it does not require, so an entry of a
    // key with fewer modifiers placed first would take the other's key press.
    const CommandTable table;
    // Only the first entry for each key and modifier pair is checked, because a later entry with
    // the same pair can never be reached.
    std::set<std::pair<int, unsigned>> seen;
    for (std::uint32_t entry : table.entries()) {
        // Flags other than Control, Alt and Shift, such as Character or Customised, are masked
        // off, since commandForKey is given only these modifiers.
        const unsigned modifiers = EntryFlags(entry) & (Control | Alt | Shift);
        // Entries with key 0 bind nothing (KeyText shows them as "<nothing>") and are skipped.
        if (EntryKey(entry) == 0 || !seen.insert({EntryKey(entry), modifiers}).second)
            continue;
        // A failure names the binding by its key text.
        EXPECT_EQ(table.commandForKey({EntryKey(entry), modifiers}), EntryCommand(entry))
            << KeyText(entry);
    }
}

// Home takes every modifier set except none: the plain key has no command, and a flagless F12
// entry refuses Control.
TEST(CommandTable, KeyPressesFindTheirCommands) {
    const CommandTable table;
    struct Case {
        KeyPress press;
        std::optional<int> command;
    } cases[] = {
        {{vk::Home, Control | Shift}, cmd::ExtendToTextStart},
        {{vk::Home, Control}, cmd::GotoTop},
        {{vk::Home, Shift}, cmd::ExtendToLineStart},
        {{vk::Home, 0}, std::nullopt}, // the editor handles the plain key itself
        {{vk::function(3), 0}, cmd::FindNext},
        {{vk::function(3), Control}, cmd::FindPrevious},
        // An entry without flags wants no modifier at all.
        {{vk::function(12), Control}, std::nullopt},
        {{'S', Control}, cmd::Save},
        {{'S', 0}, std::nullopt},
        {{vk::Back, Alt}, cmd::Undo},
        {{vk::function(9), 0}, cmd::Make},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.commandForKey(c.press), c.command)
            << "key " << c.press.key << " modifiers " << c.press.modifiers;
}

// The debugger table moves F9 from Make to StepOut and has no binding for F3.
TEST(CommandTable, TheDebuggerTableRebindsTheFunctionKeys) {
    const CommandTable& table = DebuggerCommandTable();
    EXPECT_EQ(table.commandForKey({vk::function(9), 0}), cmd::StepOut);
    EXPECT_EQ(table.commandForKey({vk::function(7), 0}), cmd::RunToCursor);
    EXPECT_EQ(table.commandForKey({vk::function(3), 0}), std::nullopt);
}

// commandForMenuChar finds only entries bound with Alt, so x gives Quit and f gives nothing.
TEST(CommandTable, AltLettersOverTheMenuNeedAnAltEntry) {
    const CommandTable table;
    EXPECT_EQ(table.commandForMenuChar('x'), cmd::Quit);
    // Ctrl+F binds Find, but no entry binds Alt+F: the menu bar keeps the letter.
    EXPECT_EQ(table.commandForMenuChar('f'), std::nullopt);
}

// Modifiers print as Shift, then Alt, then Ctrl, then the key. Character, Customised and
// NoDocument add nothing to the text.
TEST(CommandTable, KeyTexts) {
    struct Case {
        std::uint32_t entry;
        const char* text;
    } cases[] = {
        {MakeCommandEntry(Control | Character, cmd::Save, 'S'), "Ctrl+S"},
        {MakeCommandEntry(Control | Customised, cmd::Save, 'S'), "Ctrl+S"},
        {MakeCommandEntry(Alt, cmd::Save, '7'), "Alt+7"},
        {MakeCommandEntry(Control | Shift, cmd::ExtendToTextEnd, vk::End), "Shift+Ctrl+End"},
        {MakeCommandEntry(Alt | Control | Shift, cmd::Find, vk::function(5)), "Shift+Alt+Ctrl+F5"},
        {MakeCommandEntry(Shift, cmd::Cut, vk::Delete), "Shift+Del"},
        {MakeCommandEntry(NoDocument, cmd::Make, vk::function(9)), "F9"},
        {MakeCommandEntry(0, cmd::Save, vk::Next), "PgDn"},
        {MakeCommandEntry(0, cmd::Save, 0), "<nothing>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyText(c.entry), c.text);
    // The text after the tab is replaced by the given key text, and a label without a tab and with
    // empty key text stays as it is.
    EXPECT_EQ(MenuItemText("&Save\tCtrl+Q", "Ctrl+S"), "&Save\tCtrl+S");
    EXPECT_EQ(MenuItemText("&Save", ""), "&Save");
}

} // namespace
} // namespace scrib
