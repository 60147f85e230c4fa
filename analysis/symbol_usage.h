// Symbol usage (Ctrl+F8): the uses of the word at the caret, or of a name that
// another window gives (the outline's functions), in the output window's hit
// list. In a C document a word followed by '(' is a function: its call sites
// in the open C documents, each as "function: line"; any other word: its
// whole-word uses in every open document.
#pragma once

#include <string>

namespace scrib {

class Editor;

// False (after the message) when there is no word or no call was found.
bool SymbolUsageCommand(Editor& editor, const std::string& name = {});

} // namespace scrib
