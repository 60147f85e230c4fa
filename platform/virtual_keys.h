// The key codes of the key bindings (Windows virtual-key codes, the numbers the
// command table and the accelerator settings store).
#pragma once

namespace platform::vk {

inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21; // Page Up
inline constexpr int Next = 0x22;  // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr int F1 = 0x70; // F1..F24 follow on
inline constexpr int F24 = 0x87;
inline constexpr int OemSemicolon = 0xBA;
inline constexpr int OemPlus = 0xBB;
inline constexpr int OemComma = 0xBC;
inline constexpr int OemMinus = 0xBD;
inline constexpr int OemPeriod = 0xBE;
inline constexpr int OemSlash = 0xBF;
inline constexpr int OemBackquote = 0xC0;
inline constexpr int OemOpenBracket = 0xDB;
inline constexpr int OemBackslash = 0xDC;
inline constexpr int OemCloseBracket = 0xDD;
inline constexpr int OemQuote = 0xDE;

constexpr int function(int n) {
    return F1 + n - 1;
}

} // namespace platform::vk
