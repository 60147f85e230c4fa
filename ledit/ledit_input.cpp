// The control's keyboard and mouse.
#include "ledit/ledit.h"
#include "platform/qt/codepage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace ledit {

namespace {

// Rows scrolled per wheel notch; wheelEvent multiplies it by the number of whole notches.
constexpr int kWheelRows = 3;

// Only space and tab count as blank: word motion skips them, newLine copies them as indentation
// and Home stops after them.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// Every caret move in this file ends here. The target is clamped into the text. Unless extending,
// the anchor collapses onto the caret. The blink then restarts so the caret shows at once, the
// view scrolls to it and the change is reported.
void LEdit::moveCaret(TextPosition to, bool extend) {
    selection_.caret = text_.clamp(to);
    if (!extend)
        selection_.anchor = selection_.caret;
    history_.interruptTyping();
    restartCaretBlink();
    ensureCaretVisible();
    changed();
}

// Moves by display rows, which are wrapped rows when wrapping is on, and stops at the first or
// last row. A negative goalX_ means there is no goal yet, so the first press measures the caret's
// pixel x within its row and later presses reuse that x.
void LEdit::moveRows(int rows, bool extend) {
    Row row = rowOf(selection_.caret);
    std::vector<std::size_t> starts = rowStarts(row.line);
    if (goalX_ < 0)
        goalX_ = metrics_.advances().x(rowText(row, starts),
                                       selection_.caret.column - starts[row.index]);
    for (int moved = 0; moved < std::abs(rows); ++moved) {
        const std::optional<Row> next = rows > 0 ? nextRow(row) : previousRow(row);
        if (!next)
            break;
        row = *next;
    }
    starts = rowStarts(row.line);
    // The goal x is turned back into a byte offset inside the target row, and the row's start is
    // added to get a column in the line.
    const std::size_t column =
        starts[row.index] + metrics_.advances().columnAt(rowText(row, starts), goalX_);
    // The goal is saved across moveCaret and put back. A run of Up/Down presses therefore keeps
    // aiming at the first press's x. For example, a caret at x=120 crossing a short row lands at
    // that row's end, then returns to x=120 on the next long row.
    const int goal = goalX_;
    moveCaret({row.line, column}, extend);
    goalX_ = goal;
}

// Finds the next Ctrl+arrow stop. Forward, it passes one run of a single class (word bytes, or
// other non-blank bytes) and then any blanks. In "a+=b c" from column 1 it skips "+=" and stops at
// 3. Backward, it skips blanks first and then one run.
TextPosition LEdit::wordBoundary(TextPosition from, bool forward) const {
    const std::string_view line = text_.line(from.line);
    std::size_t column = from.column;
    auto word = [&](std::size_t at) { return IsWordByte(static_cast<unsigned char>(line[at])); };
    if (forward) {
        // At the end of a line, a forward step goes to the start of the next line; on the last
        // line it stays put.
        if (column == line.size())
            return from.line + 1 < text_.lineCount() ? TextPosition{from.line + 1, 0} : from;
        const bool inWord = word(column);
        while (column < line.size() && word(column) == inWord && !isBlank(line[column]))
            ++column;
        while (column < line.size() && isBlank(line[column]))
            ++column;
        return {from.line, column};
    }
    if (column == 0)
        return from.line > 0 ? TextPosition{from.line - 1, text_.line(from.line - 1).size()} : from;
    // Mirror of the forward pass. In "foo  bar" from column 5, the blanks take it to 3 and the run
    // "foo" takes it to 0.
    while (column > 0 && isBlank(line[column - 1]))
        --column;
    if (column > 0) {
        const bool inWord = word(column - 1);
        while (column > 0 && word(column - 1) == inWord && !isBlank(line[column - 1]))
            --column;
    }
    return {from.line, column};
}

// Spreads outward from the position over word bytes only, with the anchor at the start and the
// caret at the end. In "foo bar" at column 5 the result is 4..7. Between two non-word bytes the
// result is an empty selection at the position.
Selection LEdit::wordAt(TextPosition position) const {
    const std::string_view line = text_.line(position.line);
    auto word = [&](std::size_t at) { return IsWordByte(static_cast<unsigned char>(line[at])); };
    std::size_t start = position.column;
    std::size_t end = position.column;
    while (start > 0 && word(start - 1))
        --start;
    while (end < line.size() && word(end))
        ++end;
    return {{position.line, start}, {position.line, end}};
}

void LEdit::typeText(const std::string& text) {
    replaceSelection(text, Source::Typed);
}

// Copies only the blanks that lie before the selection start. For line "    x" with the caret at
// column 2, the indent is 2 and "\n  " replaces the selection, so Enter inside indentation never
// adds more than precedes the caret.
void LEdit::newLine() {
    const std::string_view line = text_.line(selection_.start().line);
    std::size_t indent = 0;
    while (indent < line.size() && indent < selection_.start().column && isBlank(line[indent]))
        ++indent;
    history_.interruptTyping();
    replaceSelection("\n" + std::string(line.substr(0, indent)), Source::Command);
}

// With an empty selection, the anchor is set one byte back so that replaceSelection deletes that
// span. At column 0 the anchor goes to the previous line's end, which joins the lines. At the very
// start of the text nothing happens. A non-empty selection is deleted as it stands.
void LEdit::deleteBackward() {
    if (selection_.empty()) {
        const TextPosition caret = selection_.caret;
        if (caret == TextPosition{})
            return;
        selection_.anchor = caret.column > 0
                                ? TextPosition{caret.line, caret.column - 1}
                                : TextPosition{caret.line - 1, text_.line(caret.line - 1).size()};
    }
    history_.interruptTyping();
    replaceSelection({}, Source::Command);
}

// Mirror of deleteBackward. At a line's end the line break is selected, which joins the next line;
// at text_.end() nothing happens.
void LEdit::deleteForward() {
    if (selection_.empty()) {
        const TextPosition caret = selection_.caret;
        if (caret == text_.end())
            return;
        selection_.anchor = caret.column < text_.line(caret.line).size()
                                ? TextPosition{caret.line, caret.column + 1}
                                : TextPosition{caret.line + 1, 0};
    }
    history_.interruptTyping();
    replaceSelection({}, Source::Command);
}

// Navigation and editing keys return from inside the switch. Every other key falls through to the
// typed-text check after it.
void LEdit::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const TextPosition caret = selection_.caret;
    const std::string_view line = text_.line(caret.line);
    switch (event->key()) {
    case Qt::Key_Left:
        // Plain Left with a selection collapses to its start without moving further. Ctrl moves by
        // word, and column 0 wraps to the previous line's end. At the very start moveCaret is
        // still called, so the blink restarts and the change is reported.
        if (!shift && !selection_.empty() && !control)
            moveCaret(selection_.start(), false);
        else if (control)
            moveCaret(wordBoundary(caret, false), shift);
        else if (caret.column > 0)
            moveCaret({caret.line, caret.column - 1}, shift);
        else if (caret.line > 0)
            moveCaret({caret.line - 1, text_.line(caret.line - 1).size()}, shift);
        else
            moveCaret(caret, shift);
        return;
    case Qt::Key_Right:
        if (!shift && !selection_.empty() && !control)
            moveCaret(selection_.end(), false);
        else if (control)
            moveCaret(wordBoundary(caret, true), shift);
        else if (caret.column < line.size())
            moveCaret({caret.line, caret.column + 1}, shift);
        else if (caret.line + 1 < text_.lineCount())
            moveCaret({caret.line + 1, 0}, shift);
        else
            moveCaret(caret, shift);
        return;
    case Qt::Key_Up:
        // Up and Down go through moveRows, so they step over wrapped rows and keep the goal x.
        moveRows(-1, shift);
        return;
    case Qt::Key_Down:
        moveRows(1, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the visible rows minus one, but at least one, so one row stays in view for
        // context. With 20 visible rows both the top and the caret move 19 rows, and the caret
        // keeps its place on screen until the text runs out.
        const int rows = visibleRows() - 1;
        const int direction = event->key() == Qt::Key_PageUp ? -1 : 1;
        Row top = top_;
        for (int i = 0; i < std::max(rows, 1); ++i) {
            const std::optional<Row> next = direction > 0 ? nextRow(top) : previousRow(top);
            if (!next)
                break;
            top = *next;
        }
        scrollToRow(top);
        moveRows(direction * std::max(rows, 1), shift);
        return;
    }
    case Qt::Key_Home: {
        if (control) {
            moveCaret({}, shift);
            return;
        }
        // First to the first non-blank, from there to column 0.
        std::size_t indent = 0;
        while (indent < line.size() && isBlank(line[indent]))
            ++indent;
        // Home toggles. On "    x" the caret goes from 6 to 4, from 4 to 0, and from 0 to 4.
        moveCaret({caret.line, caret.column == indent ? 0 : indent}, shift);
        return;
    }
    case Qt::Key_End:
        moveCaret(control ? text_.end() : TextPosition{caret.line, line.size()}, shift);
        return;
    case Qt::Key_Backspace:
        // Ctrl widens an empty selection to the word boundary, so the delete below removes the
        // whole span. An existing selection is deleted unchanged.
        if (control && selection_.empty())
            selection_.anchor = wordBoundary(caret, false);
        deleteBackward();
        return;
    case Qt::Key_Delete:
        if (control && selection_.empty())
            selection_.anchor = wordBoundary(caret, true);
        deleteForward();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        newLine();
        return;
    case Qt::Key_Tab:
        typeText("\t");
        return;
    case Qt::Key_Y:
        // Ctrl+Y and Ctrl+Shift+Z both redo. Ctrl+Z on its own falls through to the base class.
        if (control) {
            runCommand(CmdRedo);
            return;
        }
        break;
    case Qt::Key_Z:
        if (control && shift) {
            runCommand(CmdRedo);
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = event->text();
    // Text is inserted only when it is non-empty, every character is printable and neither Ctrl
    // nor Alt is held. It is converted to byte text by platform::toAnsi; anything else goes to the
    // base class.
    const bool printable =
        !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    if (printable) {
        typeText(platform::toAnsi(typed));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Qt asks this before it delivers Tab. Returning false keeps focus here, so Tab reaches
// keyPressEvent and is typed.
bool LEdit::focusNextPrevChild(bool) {
    // Tab is text here.
    return false;
}

void LEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const TextPosition at = positionAt(point);
    // A press left of textLeft()-2 lands in the bookmark margin. It puts the caret at column 0 of
    // the clicked line, runs CmdSetBookmark and starts no drag.
    if (bookmarkMargin_ && point.x() < textLeft() - 2) {
        moveCaret({at.line, 0}, false);
        runCommand(CmdSetBookmark);
        return;
    }
    // Any other left press starts a drag selection; Shift extends from the current anchor.
    selecting_ = true;
    moveCaret(at, event->modifiers() & Qt::ShiftModifier);
    // With word clicks on and a host, the word under the click is sent as TokenWord. A click
    // outside a word sends nothing.
    if (wordClicks_ && host_) {
        const Selection word = wordAt(at);
        if (!word.empty())
            host_->wordClicked({TokenWord, text_.text(word.anchor, word.caret, "\n")});
    }
}

void LEdit::mouseMoveEvent(QMouseEvent* event) {
    // The drag extends only while the left button is held. The first move without it ends
    // selecting_.
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        moveCaret(positionAt(event->position().toPoint()), true);
    else
        selecting_ = false;
}

void LEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Selection word = wordAt(positionAt(event->position().toPoint()));
    // The word is installed first. moveCaret with extend then keeps its anchor while restarting
    // the blink, scrolling and reporting.
    selection_ = word;
    moveCaret(word.caret, true);
}

void LEdit::wheelEvent(QWheelEvent* event) {
    // Angle deltas come in units of 120 per notch, and a positive y (away from the user) scrolls
    // up. A delta of 240 gives 2 notches, which moves the top 6 rows up. The caret does not move.
    const int steps = event->angleDelta().y() / 120;
    Row top = top_;
    for (int i = 0; i < std::abs(steps) * kWheelRows; ++i) {
        const std::optional<Row> next = steps < 0 ? nextRow(top) : previousRow(top);
        if (!next)
            break;
        top = *next;
    }
    scrollToRow(top);
    event->accept();
}

void LEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu runs modally at the screen position of the event.
    menu_->exec(event->globalPos());
}

void LEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
}

void LEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // The caret is painted only while focused, so stopping the timer and repainting removes it.
    caretBlink_.stop();
    viewport()->update();
}

// The caret shows at once, then toggles every half flash period: 1000 ms gives a toggle every 500
// ms. With a flash time of 0 or without focus no timer starts and caretOn_ stays true.
void LEdit::restartCaretBlink() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        caretBlink_.start(flash / 2, this);
    viewport()->update();
}

void LEdit::timerEvent(QTimerEvent* event) {
    // Timers other than the caret blink go to the base class.
    if (event->timerId() != caretBlink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    viewport()->update();
}

} // namespace ledit
