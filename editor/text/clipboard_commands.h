// Copy, Cut and Paste through the paste buffer and the system clipboard, Copy to
// File and Copy function.
#pragma once

#include <string_view>

namespace scrib {

class Editor;

// The paste buffer to the clipboard, each LF as CR LF; nothing when it is empty.
void ExportToClipboard(Editor& editor);
// Text on the clipboard replaces the paste buffer (CRs dropped); false when the
// clipboard holds none.
bool ImportFromClipboard(Editor& editor);

// Copy (1112): the block to the buffer and the clipboard.
bool CopyCommand(Editor& editor);
// Cut (1111): the block to the buffer and the clipboard, then out of the text.
bool CutCommand(Editor& editor);
// Paste (1113): the clipboard's text, or else the buffer, at the caret,
// replacing the block when one is marked.
bool PasteCommand(Editor& editor);
// Copy to File (1126): asks for a file name and writes the buffer to it.
bool CopyToFileCommand(Editor& editor);
// Copy function (1201): the function's lines become the block and are copied.
bool CopyFunction(Editor& editor, std::string_view name);

} // namespace scrib
