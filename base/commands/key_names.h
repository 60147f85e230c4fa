// The names of the keys that are not characters or function keys, and the
// reading of a key typed as text ("Ctrl+Del", "Shift+F5", "alt + x") in the
// keyboard customisation dialog. Pure functions; the text is at most a line.
#pragma once

#include <span>
#include <string_view>

namespace scrib {

struct KeyName {
    int key; // virtual-key code
    const char* name;
};

// "Return", "Del", "Ins" ... in the order the dialog lists them.
std::span<const KeyName> KeyNames();
// The name of `key`; null for a key without one.
const char* KeyNameOf(int key);

enum class KeyReading {
    Key,                  // key and flags hold the key
    NoKey,                // nothing in the text names a key
    UsedBySystem,         // Alt+F4, Ctrl+F4, Ctrl+F6, F10: the desktop's own keys
    ReservedForUtilities, // Shift+F1 to Shift+F12 run the utilities
};

struct ReadKey {
    KeyReading reading = KeyReading::NoKey;
    int key = 0;
    unsigned flags = 0; // keyflag::Control, Alt, Shift, Character
};

// Reads the text, case ignored: the words CTRL, ALT and SHIFT give the modifiers;
// what follows them names the key: a name of KeyNames(), F1 to F24, or (with a
// modifier) a single character. A character key without a modifier would take
// the character from typing, so it reads as no key.
ReadKey ReadKeyText(std::string_view text);

} // namespace scrib
