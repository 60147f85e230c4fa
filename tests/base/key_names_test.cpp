/*
 * These tests cover how key text typed in a dialog is read. ReadKeyText accepts modifier names and
 * a key name in any letter case, separated by '+' or spaces. It returns a reading, a key code and
 * flags. Letters and digits get the Character flag. Some combinations are read as used by the
 * system or reserved for utilities, yet still return their key and flags.
 */
#include "base/commands/command_table.h"
#include "base/commands/key_names.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

using namespace keyflag;
namespace vk = platform::vk;

// A bare letter, or a letter with only Shift, reads as no key. So do a missing key, an unknown
// name, F25 past F24, and empty text, each with key and flags 0.
TEST(KeyNames, TypedKeysReadAsTheDialogMeansThem) {
    struct Case {
        const char* text;
        KeyReading reading;
        int key;
        unsigned flags;
    } cases[] = {
        {"Ctrl+Del", KeyReading::Key, vk::Delete, Control},
        {"shift + alt + pgdn", KeyReading::Key, vk::Next, Shift | Alt},
        {"Ins", KeyReading::Key, vk::Insert, 0},
        {"Ctrl+Ctrl", KeyReading::Key, 0x11, Control},
        {"Ctrl+Shift+F5", KeyReading::Key, vk::function(5), Control | Shift},
        {"F24", KeyReading::Key, vk::function(24), 0},
        {"Shift+F13", KeyReading::Key, vk::function(13), Shift},
        {"ctrl+q", KeyReading::Key, 'Q', Control | Character},
        {"Alt 7", KeyReading::Key, '7', Alt | Character},
        {"Alt+F4", KeyReading::UsedBySystem, vk::function(4), Alt},
        {"Ctrl+F4", KeyReading::UsedBySystem, vk::function(4), Control},
        {"Ctrl+F6", KeyReading::UsedBySystem, vk::function(6), Control},
        {"Shift+Ctrl+F10", KeyReading::UsedBySystem, vk::function(10), Control | Shift},
        {"Shift+F1", KeyReading::ReservedForUtilities, vk::function(1), Shift},
        {"Shift+F12", KeyReading::ReservedForUtilities, vk::function(12), Shift},
        {"q", KeyReading::NoKey, 0, 0},
        {"Shift+q", KeyReading::NoKey, 0, 0},
        {"Ctrl+", KeyReading::NoKey, 0, 0},
        {"Ctrl+Fred", KeyReading::NoKey, 0, 0},
        {"Ctrl+F25", KeyReading::NoKey, 0, 0},
        {"", KeyReading::NoKey, 0, 0},
    };
    // Reading, key and flags are checked apart, each naming the text on failure.
    for (const Case& c : cases) {
        const ReadKey read = ReadKeyText(c.text);
        EXPECT_EQ(read.reading, c.reading) << c.text;
        EXPECT_EQ(read.key, c.key) << c.text;
        EXPECT_EQ(read.flags, c.flags) << c.text;
    }
}

// Each named key, written by KeyText with Control, must read back as the same key with Control
// alone.
TEST(KeyNames, EveryNamedKeyReadsBackFromItsText) {
    for (const KeyName& name : KeyNames()) {
        if (name.key == vk::Control || name.key == vk::Shift || name.key == vk::Alt)
            continue; // "Ctrl+Alt" names two modifiers, not a key
        const ReadKey read = ReadKeyText(KeyText(MakeCommandEntry(Control, 1, name.key)));
        EXPECT_EQ(read.key, name.key) << name.name;
        EXPECT_EQ(read.flags, Control) << name.name;
    }
    // Plain letters have no entry in the name list, so KeyNameOf gives null for 'A'.
    EXPECT_STREQ(KeyNameOf(vk::Return), "Return");
    EXPECT_EQ(KeyNameOf('A'), nullptr);
}

} // namespace
} // namespace scrib
