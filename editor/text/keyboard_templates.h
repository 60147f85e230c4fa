// Keyboard templates: texts typed into the document by Control and a letter.
// Looking one up is linear in the number of templates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

class Editor;

struct KeyboardTemplate {
    std::string letter;        // its first character is the letter
    std::string text;          // may hold line breaks and tabs
    std::int32_t position = 0; // caret offset in the text after insertion

    bool operator==(const KeyboardTemplate&) const = default;
};

// The template of `letter`, case ignored; null when there is none.
const KeyboardTemplate* FindTemplate(const std::vector<KeyboardTemplate>& templates, char letter);

// Types the template's text at the caret as the keys would (line breaks with the
// automatic indentation, tabs, characters), as one undo record, then leaves the
// caret `position` characters after where the text began. False when nothing
// could be typed (no active view).
bool InsertTemplate(Editor& editor, const KeyboardTemplate& keyboardTemplate);

} // namespace scrib
