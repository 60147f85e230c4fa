// Command ids and Windows virtual-key codes that the editing logic and its undo
// records know by number. The window layer maps Qt keys to these codes.
#pragma once

#include <cstdint>

namespace scrib {

namespace command {
// Cut, Copy and Paste take the consecutive ids 1111 to 1113. These are the numbers that the
// clipboard commands' comments quote.
inline constexpr std::uint32_t Undo = 1110;
inline constexpr std::uint32_t Cut = 1111;
inline constexpr std::uint32_t Copy = 1112;
inline constexpr std::uint32_t Paste = 1113;
// The Extend commands are spread over 1115, 1153 to 1155, 1188 and 1199, so no single range test
// covers them all.
inline constexpr std::uint32_t ExtendDown = 1115;
inline constexpr std::uint32_t GotoMatching = 1116;
inline constexpr std::uint32_t TextStart = 1121;
inline constexpr std::uint32_t TextEnd = 1122;
inline constexpr std::uint32_t GotoLine = 1123;
inline constexpr std::uint32_t CopyToFile = 1126;
inline constexpr std::uint32_t Find = 1137;
inline constexpr std::uint32_t ExtendUp = 1153;
inline constexpr std::uint32_t ExtendRight = 1154;
inline constexpr std::uint32_t ExtendLeft = 1155;
inline constexpr std::uint32_t SearchDefinition = 1158;
inline constexpr std::uint32_t FunctionsInFile = 1168;
inline constexpr std::uint32_t MarkBlock = 1170;
inline constexpr std::uint32_t ExtendLineEnd = 1188;
inline constexpr std::uint32_t SpacesToTabs = 1189;
inline constexpr std::uint32_t TabsToSpaces = 1190;
inline constexpr std::uint32_t Recenter = 1191;
inline constexpr std::uint32_t ExtendLineStart = 1199;
inline constexpr std::uint32_t CopyFunction = 1201;
inline constexpr std::uint32_t GotoBookmark = 1207;
inline constexpr std::uint32_t GotoNextBookmark = 1208;
inline constexpr std::uint32_t NextFunction = 1209;
inline constexpr std::uint32_t PreviousFunction = 1210;
inline constexpr std::uint32_t KeyboardTemplate = 1400;
// Completion alone is written in hex. 0x500 is 1280, above every other id here except
// KeyboardTemplate at 1400.
inline constexpr std::uint32_t Completion = 0x500;
} // namespace command

namespace vk {
// These are Windows virtual-key values. Back, Tab, Return and Escape equal the ASCII backspace,
// tab, carriage return and escape codes.
inline constexpr std::uint32_t Back = 0x08;
inline constexpr std::uint32_t Tab = 0x09;
inline constexpr std::uint32_t Return = 0x0D;
inline constexpr std::uint32_t Escape = 0x1B;
// PageUp through Down form the contiguous run 0x21 to 0x28 of navigation keys.
inline constexpr std::uint32_t PageUp = 0x21;
inline constexpr std::uint32_t PageDown = 0x22;
inline constexpr std::uint32_t End = 0x23;
inline constexpr std::uint32_t Home = 0x24;
inline constexpr std::uint32_t Left = 0x25;
inline constexpr std::uint32_t Up = 0x26;
inline constexpr std::uint32_t Right = 0x27;
inline constexpr std::uint32_t Down = 0x28;
// Delete, at 0x2E, lies outside that run.
inline constexpr std::uint32_t Delete = 0x2E;
} // namespace vk

} // namespace scrib
