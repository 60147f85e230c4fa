// The argument templates of the user's utilities: a name between two dollar
// signs ($FILE$, $CURRENT_TEXT$ ...) is replaced by what it stands for, followed
// by one blank unless a blank, a quote or the end follows. Pure text work, linear
// in the template's length.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scrib {

// What the variables stand for at the moment a utility runs.
struct TemplateValues {
    std::string file;         // FILE: the active document's full name
    std::string windowHandle; // HWND
    std::string word;         // CURRENT_TEXT: the word at the caret
    std::string lineToWord;   // CURSOR: the caret line up to the end of that word
    std::string selection;    // SELECTION
    bool selectionMultiLine = false;
    std::string executable; // EXE
    std::string directory;  // DIR
    // ASK: the user's text; none when the user cancels.
    std::function<std::optional<std::string>()> ask;
};

enum class ExpansionError { None, Cancelled, MultiLineSelection, AskNotAllowed };

struct Expansion {
    std::string text;
    ExpansionError error = ExpansionError::None;
};

// Expands `text`; `askAllowed` is false for the program's own name, where no
// prompt is shown. Names are compared upper-cased; an unknown name gives nothing
// (and the blank). A lone '$' stays as it is.
Expansion ExpandUtilityTemplate(std::string_view text, const TemplateValues& values,
                                bool askAllowed);

} // namespace scrib
