// One editor window's view of a document: caret, block mark and scroll state.
#pragma once

#include "base/memory.h"

#include <cstdint>

class QWidget;

namespace scrib {

class Document;
struct TextLine;

// Bits of EditView::repaint: what the window must bring up to date.
inline constexpr std::uint32_t kRepaintCaretMoved = 0x02; // caret moved to another line
inline constexpr std::uint32_t kRepaintCaretLine = 0x04;  // the caret line changed
inline constexpr std::uint32_t kRepaintAll = 0x08;
inline constexpr std::uint32_t kOverwriteMode = 0x20; // insert mode when clear

struct EditView : GuardedRecord {
    EditView* next = nullptr;  // in the list of all views, in creation order
    QWidget* window = nullptr; // the editor window, set by the window layer
    Document* document = nullptr;
    TextLine* topLine = nullptr;
    TextLine* caretLine = nullptr; // may be the sentinel
    TextLine* markLine = nullptr;  // none when no block is marked
    int firstColumn = 0;           // screen column at the left edge
    int caretRow = 0;
    int goalColumn = 0;  // screen column kept over vertical moves
    int caretColumn = 0; // character index into caretLine
    int markColumn = 0;
    int rows = 2;
    std::uint32_t repaint = kRepaintAll;
    // Index of the first comment span at or after the top of the window, or -1;
    // only a hint for painting.
    int spanCursor = -1;
    // Where the last vertical move left the caret (compared, never followed): a
    // vertical move from there keeps goalColumn.
    std::uintptr_t verticalRunLine = 0;
    int verticalRunColumn = -1;
    // Never reused, so undo records can tell whether their view still exists.
    std::uint32_t id = 0;

    bool overwrite() const { return (repaint & kOverwriteMode) != 0; }
    bool hasMark() const { return markLine != nullptr; }
};

} // namespace scrib
