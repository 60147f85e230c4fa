/*
 * Maps each ControlText to the fixed single-byte text the control shows; an ampersand marks the
 * next letter as the menu mnemonic, and each %d is filled with a number by the caller.
 */
#include "ledit/control_texts.h"

namespace ledit {

std::string_view TextOf(ControlText text) {
    switch (text) {
    case ControlText::Undo:
        return "&Undo";
    case ControlText::Redo:
        return "&Redo";
    case ControlText::Cut:
        return "Cu&t";
    case ControlText::Copy:
        return "&Copy";
    case ControlText::Paste:
        return "&Paste";
    case ControlText::Delete:
        return "&Delete";
    case ControlText::SelectAll:
        return "Select &All";
    case ControlText::GoToLine:
        return "&Go to Line...";
    case ControlText::SetBookmark:
        return "Set &Bookmark";
    case ControlText::GoToBookmark:
        return "Go to Boo&kmark";
    case ControlText::GoToLineTitle:
        return "Go To Line";
    case ControlText::GoToLinePrompt:
        return "&Line number (1 - %d):";
    case ControlText::LineOutOfRange:
        return "Enter a line number between 1 and %d.";
    case ControlText::PageNumber:
        return "Page %d";
    }
    // Reached only for a value outside the named cases, giving an empty view.
    return {};
}

} // namespace ledit
