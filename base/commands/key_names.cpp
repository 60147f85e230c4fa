/*
 * Names keys for display and reads typed key texts back into a key code and modifier flags.
 * KeyNameOf searches the sixteen-entry name table linearly. ReadKeyText upper-cases the text,
 * splits it into words, and takes CTRL, ALT and SHIFT as modifiers and the last other word as the
 * key. It then tries a named key, a function key from F1 to F24, and finally a single printable
 * character, which needs Ctrl or Alt. Function keys also get a verdict from functionKeyRule for
 * combinations the system or the utilities keep.
 */
#include "base/commands/key_names.h"

#include "base/commands/command_table.h"
#include "platform/virtual_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace scrib {

namespace {

namespace vk = platform::vk;

// Each code and each name appears once, so search order does not change any result. ReadKeyText
// compares the names without regard to case.
constexpr std::array<KeyName, 16> kKeyNames = {{
    {0x0D, "Return"},
    {0x2E, "Del"},
    {0x2D, "Ins"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x09, "Tab"},
    {0x21, "PgUp"},
    {0x25, "L.Arrow"},
    {0x22, "PgDn"},
    {0x27, "R.Arrow"},
    {0x1B, "Esc"},
    {0x26, "UpArrow"},
    {0x11, "Ctrl"},
    {0x28, "DnArrow"},
    {0x12, "Alt"},
    {0x10, "Shift"},
}};

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& ch : result)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

// The words between blanks and '+' signs.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        // Runs of separators make no empty words: "Ctrl + Del" gives CTRL and DEL.
        if (ch == '+' || std::isspace(static_cast<unsigned char>(ch))) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// "F1" to "F24": the function key's number; 0 for anything else.
int functionNumber(const std::string& word) {
    // "F", "F0", "F25" and "F1X" all give 0. Words arrive upper-cased, so a typed "f5" reads as
    // "F5".
    if (word.size() < 2 || word.size() > 3 || word[0] != 'F')
        return 0;
    int number = 0;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return 0;
        number = number * 10 + (word[i] - '0');
    }
    return number >= 1 && number <= 24 ? number : 0;
}

KeyReading functionKeyRule(int number, unsigned flags) {
    using namespace keyflag;
    const unsigned modifiers = flags & (Control | Alt | Shift);
    // F10 is reserved under any modifiers, and F4 only with exactly Alt or exactly Control.
    // Ctrl+Shift+F4 has modifiers 0x05 and falls through to Key.
    if (number == 10 || (number == 4 && (modifiers == Alt || modifiers == Control)) ||
        (number == 6 && modifiers == Control))
        return KeyReading::UsedBySystem;
    // Only Shift alone, and only up to F12: Shift+F13 reads as an ordinary key.
    if (modifiers == Shift && number <= 12)
        return KeyReading::ReservedForUtilities;
    return KeyReading::Key;
}

} // namespace

std::span<const KeyName> KeyNames() {
    return kKeyNames;
}

const char* KeyNameOf(int key) {
    auto found = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                              [key](const KeyName& name) { return name.key == key; });
    return found == kKeyNames.end() ? nullptr : found->name;
}

// The key is the last word that is not a modifier, so "Ctrl+Del" and "del ctrl"
// both read as Control and Del, and a name never matches inside another word.
ReadKey ReadKeyText(std::string_view text) {
    using namespace keyflag;
    ReadKey read;
    std::string keyWord;
    for (const std::string& word : wordsOf(upper(text))) {
        // A modifier named twice falls to the else branch the second time and becomes the key
        // word, so "Ctrl+Ctrl" reads as Control with the key named Ctrl.
        if (word == "CTRL" && !(read.flags & Control))
            read.flags |= Control;
        else if (word == "ALT" && !(read.flags & Alt))
            read.flags |= Alt;
        else if (word == "SHIFT" && !(read.flags & Shift))
            read.flags |= Shift;
        else
            keyWord = word;
    }
    // A text with no key word, such as "" or "Ctrl", gives a default-constructed ReadKey.
    if (keyWord.empty())
        return {};
    for (const KeyName& name : kKeyNames) {
        if (upper(name.name) == keyWord) {
            read.key = name.key;
            read.reading = KeyReading::Key;
            return read;
        }
    }
    // Tried after the names, so "Ctrl+F" fails here on its one-letter word and is read by the
    // character case below.
    if (const int number = functionNumber(keyWord)) {
        read.key = vk::function(number);
        read.reading = functionKeyRule(number, read.flags);
        return read;
    }
    const unsigned char ch = static_cast<unsigned char>(keyWord[0]);
    // "Ctrl+a" gives key 'A' with Control and Character. "A" or "Shift+A" gives a default ReadKey,
    // as does any longer word that is neither a name nor a function key.
    if (keyWord.size() == 1 && (read.flags & (Control | Alt)) && std::isgraph(ch)) {
        read.key = ch;
        read.flags |= Character;
        read.reading = KeyReading::Key;
        return read;
    }
    return {};
}

} // namespace scrib
