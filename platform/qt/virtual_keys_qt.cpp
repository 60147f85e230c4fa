/*
 * Translates between Qt key codes and virtual-key codes. Digits, letters and F1–F24 are mapped by
 * offset within their ranges; every other key goes through kKeys, searched linearly in either
 * direction. Qt modifier flags become the command table's bit mask. Where several Qt keys share
 * one virtual key, the reverse lookup returns the first row listed.
 */
#include "platform/qt/virtual_keys_qt.h"

#include "platform/virtual_keys.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace platform {

namespace {

// Row order matters for qtKeyFromVirtualKey: vk::Tab gives Key_Tab, vk::Return gives Key_Return,
// and the bracket codes give the bracket keys, never Backtab, Enter or the braces.
constexpr std::array<std::pair<int, Qt::Key>, 33> kKeys = {{
    {vk::Back, Qt::Key_Backspace},
    {vk::Tab, Qt::Key_Tab},
    {vk::Tab, Qt::Key_Backtab},
    {vk::Return, Qt::Key_Return},
    {vk::Return, Qt::Key_Enter},
    {vk::Shift, Qt::Key_Shift},
    {vk::Control, Qt::Key_Control},
    {vk::Alt, Qt::Key_Alt},
    {vk::Escape, Qt::Key_Escape},
    {vk::Space, Qt::Key_Space},
    {vk::Prior, Qt::Key_PageUp},
    {vk::Next, Qt::Key_PageDown},
    {vk::End, Qt::Key_End},
    {vk::Home, Qt::Key_Home},
    {vk::Left, Qt::Key_Left},
    {vk::Up, Qt::Key_Up},
    {vk::Right, Qt::Key_Right},
    {vk::Down, Qt::Key_Down},
    {vk::Insert, Qt::Key_Insert},
    {vk::Delete, Qt::Key_Delete},
    {vk::OemSemicolon, Qt::Key_Semicolon},
    {vk::OemPlus, Qt::Key_Equal},
    {vk::OemComma, Qt::Key_Comma},
    {vk::OemMinus, Qt::Key_Minus},
    {vk::OemPeriod, Qt::Key_Period},
    {vk::OemSlash, Qt::Key_Slash},
    {vk::OemBackquote, Qt::Key_QuoteLeft},
    {vk::OemOpenBracket, Qt::Key_BracketLeft},
    {vk::OemBackslash, Qt::Key_Backslash},
    {vk::OemCloseBracket, Qt::Key_BracketRight},
    {vk::OemQuote, Qt::Key_Apostrophe},
    {vk::OemOpenBracket, Qt::Key_BraceLeft},
    {vk::OemCloseBracket, Qt::Key_BraceRight},
}};

} // namespace

int virtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    for (const auto& [virtualKey, key] : kKeys)
        if (key == qtKey)
            return virtualKey;
    // Keys outside the ranges and the table, such as Qt::Key_Meta, give 0.
    return 0;
}

Qt::Key qtKeyFromVirtualKey(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (virtualKey - '0'));
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (virtualKey - 'A'));
    if (virtualKey >= vk::F1 && virtualKey <= vk::F24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - vk::F1));
    for (const auto& [code, key] : kKeys)
        if (code == virtualKey)
            return key;
    return Qt::Key_unknown;
}

} // namespace platform

namespace platform {

int virtualKeyOf(const QKeyEvent& event) {
    return virtualKeyFromQt(event.key());
}

unsigned modifierBitsOf(Qt::KeyboardModifiers modifiers) {
    // Meta and keypad modifiers are not carried into the bits.
    unsigned bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= 0x01;
    if (modifiers & Qt::AltModifier)
        bits |= 0x02;
    if (modifiers & Qt::ShiftModifier)
        bits |= 0x04;
    return bits;
}

} // namespace platform
