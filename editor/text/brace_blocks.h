// The brace blocks of a C text (comments, strings, character constants and
// preprocessor lines skipped), for Mark block and the nesting-level display.
#pragma once

#include <vector>

namespace scrib {

class Document;
class Editor;
struct TextLine;

struct BraceBlock {
    TextLine* openLine;
    int openColumn; // just after the '{'
    int openNumber;
    TextLine* closeLine;
    int closeColumn; // just after the '}'
    int closeNumber;
    int depth; // 0 for a block at the top level
};

// Every closed block, in the order of their opening braces.
std::vector<BraceBlock> FindBraceBlocks(const Document& document);

// Mark block (1170): recenters, then marks the innermost block whose lines hold
// the caret line, from just after its '{' to just after its '}'. False when no
// block holds it.
bool MarkBlock(Editor& editor);

} // namespace scrib
