/*
 * Works out brace-depth marks from the document's C tokens and paints them as single digits in the
 * left margin beside the rows shown. LevelMarks walks the tokens once, adding a mark at each
 * opening and each closing brace, and PaintLevelDisplay recomputes them on every paint.
 */
#include "editor/window/level_display.h"

#include "editor/language/c_tokens.h"
#include "editor/text/editor.h"

#include <QPainter>

namespace scrib {

std::vector<LevelMark> LevelMarks(const Document& document) {
    std::vector<LevelMark> marks;
    CTokenWalker walker(document);
    int depth = 0;
    while (walker.next()) {
        // A '}' at depth 0 is ignored, so the depth never goes negative; a closing mark carries
        // the depth after the decrement and so matches its opening mark: "{ { } }" gives open 0,
        // open 1, close 1, close 0.
        if (walker.character() == '{')
            marks.push_back({walker.lineNumber(), depth++, true});
        else if (walker.character() == '}' && depth > 0)
            marks.push_back({walker.lineNumber(), --depth, false});
    }
    return marks;
}

void PaintLevelDisplay(QPainter& painter, Editor&, EditView& view, const EditorLook& look,
                       int clientHeight) {
    Document& document = *view.document;
    const QColor background = EditorLook::colour(look.colours.background);
    painter.fillRect(0, 0, look.leftMargin, clientHeight, background);
    const int lineX = look.leftMargin - look.charWidth / 3;
    painter.setPen(EditorLook::colour(look.colours.text));
    painter.drawLine(lineX, 0, lineX, clientHeight);
    // With no line to show, only the background and the dividing rule are drawn.
    if (view.topLine == document.sentinel)
        return;
    const int topNumber = document.lineNumberOf(view.topLine);
    const int ascent = painter.fontMetrics().ascent();
    int lastRow = -1;
    for (const LevelMark& mark : LevelMarks(document)) {
        const int row = mark.lineNumber - topNumber;
        // Marks come in line order, so only the first mark on a row is drawn; rows above the top
        // line or past the last shown row are skipped.
        if (row < 0 || row >= view.rows || row == lastRow)
            continue;
        lastRow = row;
        painter.setPen(
            EditorLook::colour(mark.opening ? look.colours.comment : look.colours.keyword));
        // Depths above 9 show as '9'.
        painter.drawText(1, row * look.lineHeight + ascent,
                         QString(QChar('0' + std::min(mark.depth, 9))));
    }
}

} // namespace scrib
