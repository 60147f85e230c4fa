// The texts the LEdit control shows itself: its context menu, the Go to line
// question and the page header of a printout.
#pragma once

#include <string_view>

namespace ledit {

enum class ControlText {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    GoToLine,
    SetBookmark,
    GoToBookmark,
    GoToLineTitle,
    GoToLinePrompt, // %d: the number of lines
    LineOutOfRange, // %d: the number of lines
    PageNumber,     // %d: the page
};

std::string_view TextOf(ControlText text);

} // namespace ledit
