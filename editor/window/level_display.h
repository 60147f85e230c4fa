// The Level display: in the left margin, the nesting depth of each brace block
// at its opening row (comment colour) and at its closing row (keyword colour).
#pragma once

#include "editor/window/editor_look.h"

#include <vector>

class QPainter;

namespace scrib {

class Document;
class Editor;
struct EditView;

struct LevelMark {
    int lineNumber; // from 1
    int depth;      // 0 for a block at the outermost level
    bool opening;
};

// The marks of the document's brace blocks, by the C token rules.
std::vector<LevelMark> LevelMarks(const Document& document);

void PaintLevelDisplay(QPainter& painter, Editor& editor, EditView& view, const EditorLook& look,
                       int clientHeight);

} // namespace scrib
