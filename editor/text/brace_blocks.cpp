/*
 * Pairs the braces that the C token walker reports into blocks, and marks the innermost block
 * around the caret. FindBraceBlocks keeps a stack of indices of still-unclosed entries, and
 * MarkBlock searches its result by line number.
 */
#include "editor/text/brace_blocks.h"

#include "editor/language/c_tokens.h"
#include "editor/text/editor.h"
#include "editor/text/line_commands.h"

namespace scrib {

std::vector<BraceBlock> FindBraceBlocks(const Document& document) {
    std::vector<BraceBlock> blocks;
    std::vector<std::size_t> open;
    CTokenWalker walker(document);
    while (walker.next()) {
        const char c = walker.character();
        if (c == '{') {
            open.push_back(blocks.size());
            // depth is the number of braces still open outside this one, so the second '{' of "{
            // {" gets 1. The close fields stay null until a '}' matches.
            blocks.push_back({walker.line(), walker.column() + 1, walker.lineNumber(), nullptr, 0,
                              0, static_cast<int>(open.size()) - 1});
        } else if (c == '}' && !open.empty()) {
            BraceBlock& block = blocks[open.back()];
            open.pop_back();
            block.closeLine = walker.line();
            block.closeColumn = walker.column() + 1;
            block.closeNumber = walker.lineNumber();
        }
    }
    // Blocks whose '{' never closed are dropped, and the rest keep their opening order.
    std::erase_if(blocks, [](const BraceBlock& block) { return block.closeLine == nullptr; });
    return blocks;
}

bool MarkBlock(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Recenter(editor);
    Document& document = *view->document;
    const int caretNumber = document.lineNumberOf(view->caretLine);
    const std::vector<BraceBlock> blocks = FindBraceBlocks(document);
    const BraceBlock* innermost = nullptr;
    // Containment compares line numbers only, so a caret on the '}' line counts even when it sits
    // after the brace. Among equally deep blocks, the first one found is kept.
    for (const BraceBlock& block : blocks)
        if (block.openNumber <= caretNumber && caretNumber <= block.closeNumber &&
            (!innermost || block.depth > innermost->depth))
            innermost = &block;
    if (!innermost)
        return false;
    view->markLine = innermost->openLine;
    view->markColumn = innermost->openColumn;
    view->caretLine = innermost->closeLine;
    view->caretColumn = innermost->closeColumn;
    view->repaint |= kRepaintAll;
    return true;
}

} // namespace scrib
