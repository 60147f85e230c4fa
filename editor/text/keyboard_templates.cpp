#include "editor/text/keyboard_templates.h"

#include "base/commands/command_ids.h"
#include "editor/text/block.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/typing.h"
#include "editor/text/undo.h"

#include <algorithm>
#include <cctype>

namespace scrib {

namespace {

// Where the caret stands: line number and character index.
struct TextPlace {
    int line;
    int index;
};

TextPlace caretPlace(const EditView& view) {
    return {view.document->lineNumberOf(view.caretLine), view.caretColumn};
}

// Characters from `from` to `to`, a line break counting one.
int charactersBetween(Document& document, TextPlace from, TextPlace to) {
    if (from.line == to.line)
        return to.index - from.index;
    const TextLine* line = document.lineAt(from.line);
    int count = line->length - from.index + 1;
    for (int number = from.line + 1; number < to.line; ++number) {
        line = line->next;
        count += line->length + 1;
    }
    return count + to.index;
}

} // namespace

const KeyboardTemplate* FindTemplate(const std::vector<KeyboardTemplate>& templates, char letter) {
    const int wanted = std::tolower(static_cast<unsigned char>(letter));
    auto found = std::find_if(templates.begin(), templates.end(), [wanted](const auto& t) {
        return !t.letter.empty() && std::tolower(static_cast<unsigned char>(t.letter[0])) == wanted;
    });
    return found == templates.end() ? nullptr : &*found;
}

// The undo record counts the characters between where typing began and where it
// ended: indentation and the closing-brace outdent change the text's length.
bool InsertTemplate(Editor& editor, const KeyboardTemplate& keyboardTemplate) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Unmark(editor);
    RecordPosition(editor);
    const CaretPosition start = CurrentPosition(editor);
    const TextPlace from = caretPlace(*view);
    UndoRecord& record = RecordAction(editor, UndoKind::Command, cmd::InsertTemplate);
    for (char ch : keyboardTemplate.text) {
        if (ch == '\r')
            continue;
        if (ch == '\n')
            NewLine(editor, 1);
        else if (ch == '\t')
            InsertChars(editor, 1, '\t');
        else
            TypeChar(editor, static_cast<unsigned char>(ch), 1);
    }
    const int inserted = charactersBetween(*view->document, from, caretPlace(*view));
    record.lParam = inserted; // typing records nothing of its own
    RestorePosition(editor, start);
    MoveRight(editor, std::clamp(keyboardTemplate.position, 0, inserted));
    return true;
}

} // namespace scrib
