// Recording editor actions for undo, and undoing the last one.
#pragma once

#include "editor/text/undo_log.h"

#include <cstdint>
#include <string>

namespace scrib {

class Editor;

// Captures the caret position the next record starts from.
void RecordPosition(Editor& editor);
// Appends a record of the active view with the position captured last; returns
// it so the caller can add what it owns.
UndoRecord& RecordAction(Editor& editor, UndoKind kind, std::uint32_t wParam,
                         std::int64_t lParam = 0, std::string text = {});
// A character replaced in overwrite mode, at the caret.
void RecordOverwritten(Editor& editor, char ch);
// Drops the last record (a move that turned out impossible).
void DropLastRecord(Editor& editor);

// The Undo command: undoes the last record of the active view.
void Undo(Editor& editor);

} // namespace scrib
