// The block (selection) of the active view: from the mark to the caret,
// whichever comes first, and what can be done with it.
#pragma once

#include <optional>
#include <string>

namespace scrib {

class Editor;
struct TextLine;

struct Block {
    TextLine* startLine;
    int startColumn;
    TextLine* endLine;
    int endColumn;
    int length; // characters, a line break counting one
};

// The marked block; none without a mark. A mark that cannot be found from the
// caret reports "Internal error".
std::optional<Block> FindBlock(Editor& editor);
// The block's characters, line breaks as LF.
std::string BlockText(const Block& block);
// Removes the mark of the active view (and its document's saved mark).
void Unmark(Editor& editor);

// Records, for undo, that the block is about to be removed (a Cut record that
// gives its text back).
void RecordBlockRemoval(Editor& editor, const Block& block);

// Replaces the paste buffer with the block's characters.
bool CopyBlockToBuffer(Editor& editor);
// Moves the block into the paste buffer; the caret ends at its start.
bool CutBlock(Editor& editor);

} // namespace scrib
