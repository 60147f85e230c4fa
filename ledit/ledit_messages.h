// What a program and the LEdit control say to each other: the control's
// command codes, notifications, option and flag values, and the records that
// travel with its messages (each message is a member function of the control,
// named in its comment). Plain data, so that code without windows (settings,
// colouring rules) can use it.
#pragma once

#include <cstdint>
#include <string>

namespace ledit {

// Command codes the control runs (WM_COMMAND) and answers LEM_QUERYCOMMAND for.
enum Command : int {
    CmdPrint = 1006,
    CmdPrintSetup = 1007,
    CmdUndo = 1011,
    CmdRedo = 1012,
    CmdCut = 1013,
    CmdCopy = 1014,
    CmdPaste = 1015,
    CmdClear = 1016,
    CmdSelectAll = 1018,
    CmdGoToLine = 1025,
    CmdGoToBookmark = 1026,
    CmdSetBookmark = 1027,
    CmdClearAll = 1033,
};

// Notification codes sent to the owner (the high word of its WM_COMMAND).
enum Notification : std::uint16_t {
    NotifyChange = 0x300, // the text or the caret moved
};

// LEM_SETOPTION values, as bits.
enum Option : std::uint32_t {
    OptionColouring = 0x0001,   // ask the owner for every token's colour
    OptionRemeasure = 0x0002,   // font or tabs changed: measure again and repaint
    OptionWordClicks = 0x0004,  // tell the owner of clicks on words
    OptionRepaint = 0x0020,     // painting resumes; repaint everything
    OptionHoldPainting = 0x2000 // paint nothing until OptionRepaint
};

// LEM_SETOPTION2 values.
enum Option2 : std::uint32_t {
    Option2BookmarkMargin = 0x0001, // a margin at the left shows the bookmarks
};

// LEM_SETFINDFLAGS bits.
enum FindFlag : std::uint32_t {
    FindUp = 2,
    FindWholeWord = 4,
    FindMatchCase = 8,
};

// LEM_FIND modes.
enum class FindMode : int { Next = 0, ReplaceSelection = 1, ReplaceAll = 2 };

// LEM_SETFINDTEXT slots.
enum class FindSlot : int { Search = 0, Replacement = 1 };

// LEM_SETWRAP modes.
enum WrapMode : int { WrapOff = 0, WrapWords = 5 };

// The caret and selection. Lines count from 1, columns (bytes) from 0; the
// selection is empty when anchor and caret are equal. Columns are 32 bits wide
// so that a caret far into a long line is told truly.
struct PositionRecord {
    std::uint32_t anchorColumn = 0;
    std::uint32_t caretColumn = 0;
    std::uint32_t anchorLine = 1;
    std::uint32_t caretLine = 1;

    bool empty() const { return anchorColumn == caretColumn && anchorLine == caretLine; }
    bool operator==(const PositionRecord&) const = default;
};

// Token kinds in a WordRecord.
enum TokenKind : std::uint16_t {
    TokenWord = 0x0001,
    TokenOperator = 0x0002,
    TokenNumber = 0x0004,
    TokenQuoted = 0x2001,
    TokenOpenQuoted = 0x6001, // quoted text that runs to the end of its line
};

// A word or token: from LEM_GETWORD, and with every colour request and word click.
struct WordRecord {
    std::uint16_t kind = TokenWord;
    std::string text;
};

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ColorRef(red) | ColorRef(green) << 8 | ColorRef(blue) << 16;
}

// The fields of a font description that the programs keep. Height in pixels:
// negative for the character height, positive for the cell height, 0 for the
// default; weight 0 is the default, 400 normal, 700 bold; an empty face name
// is the desktop's fixed-width font.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;

    bool operator==(const LogFont&) const = default;
};

// One entry of the delimiter table (LEM_SETDELIMITERS).
struct DelimiterPair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    bool operator==(const DelimiterPair&) const = default;
};

} // namespace ledit
