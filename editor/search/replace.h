// Replacing matches in the active view, each replacement recorded for Undo as
// a series that Undo takes back whole.
#pragma once

#include <functional>

namespace scrib {

class Editor;
class RegularExpression;
struct SearchState;
struct UndoRecord;

enum class ReplaceAnswer { Yes, No, All, Cancel };
// Asked for each match (selected and shown) while confirmation is on.
using ConfirmReplace = std::function<ReplaceAnswer()>;

// Plain text: from the caret to the end of the text (around to the caret with
// Wrap; back to the start when searching backwards). The view's caret and top
// line come back afterwards. Returns the number of substitutions.
int ReplacePlain(Editor& editor, const SearchState& state, const ConfirmReplace& confirm);
// Regular expression: line by line from the caret (around the whole text with
// Wrap); "\1".."\9" in the replacement stand for the groups.
int ReplacePattern(Editor& editor, const SearchState& state, const RegularExpression& expression,
                   const ConfirmReplace& confirm);

// Takes back the series of replacements that `last` (just taken from the undo
// log) ends; installed as Editor::undoReplaceSeries.
void UndoReplaceSeries(Editor& editor, const UndoRecord& last);

} // namespace scrib
