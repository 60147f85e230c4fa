/*
 * Shows one EditView of the shared Editor in a scroll area and turns Qt's key, mouse, focus and
 * scroll-bar events into editor calls such as ScrollLines, MoveLeft or HandleChar, logging most of
 * them through RecordAction. Every handler that changes the view ends in afterAction, which calls
 * refresh. Refresh lets UpdateView settle the view, repaints or smooth-scrolls the viewport,
 * resyncs the scroll bar and gives the host the status and title. Painting is done by PaintView
 * with the host's EditorLook. While detached_ is set, most handlers return at once.
 */
#include "editor/window/editor_window.h"

#include "editor/language/c_tokens.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/language/keyword_table.h"
#include "editor/language/language.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document_list.h"
#include "editor/text/editor.h"
#include "editor/text/keyboard_templates.h"
#include "editor/text/primitives.h"
#include "editor/text/typing.h"
#include "editor/text/undo.h"
#include "editor/view/caret_commands.h"
#include "editor/view/context_menu_items.h"
#include "editor/view/status_line.h"
#include "editor/window/editor_painter.h"
#include "platform/qt/codepage.h"
#include "platform/qt/virtual_keys_qt.h"
#include "platform/virtual_keys.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <cctype>

namespace scrib {

namespace {

namespace vk = platform::vk;

// A left click this close to the right edge, or to the left edge while firstColumn is above 0,
// shifts firstColumn by kEdgeScroll instead of placing the caret.
constexpr int kEdgeZone = 15;   // pixels at either side where a click scrolls sideways
constexpr int kEdgeScroll = 10; // columns such a click scrolls
constexpr int kMaxClickColumn = 500;
constexpr int kAutoScrollMs = 25;
constexpr int kCommandCompletion = 0x500;

// Logs a key with its code and repeat count; callers log it only when the move changed something.
void recordKey(Editor& editor, int key, int count) {
    RecordAction(editor, UndoKind::KeyDown, static_cast<std::uint32_t>(key), count);
}

// A change of line asks for the caret-moved repaint, while a move within the line only asks for
// the caret line's repaint.
void moveCaret(EditView& view, TextLine* line, int column) {
    if (line != view.caretLine)
        view.repaint |= kRepaintCaretMoved;
    else
        view.repaint |= kRepaintCaretLine;
    view.caretLine = line;
    view.caretColumn = column;
}

} // namespace

// The horizontal bar stays off because sideways scrolling happens through edge clicks. Vertical
// bar actions go to scrollBarAction, and the view is given its window and marked for a full
// repaint before the first refresh.
EditorWindow::EditorWindow(Editor& editor, EditView& view, EditorWindowHost& host, QWidget* parent)
    : QAbstractScrollArea(parent), editor_(editor), view_(view), host_(host), spanCursors_(editor) {
    setObjectName(QStringLiteral("clMDIDocument"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &EditorWindow::scrollBarAction);
    autoScrollTimer_.setInterval(kAutoScrollMs);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &EditorWindow::autoScroll);
    view_.window = this;
    view_.repaint |= kRepaintAll;
}

EditorWindow::~EditorWindow() = default;

// Counts whole cells right of the margin, at least 2: a 660-pixel viewport with a 20-pixel margin
// and 8-pixel characters gives 80.
int EditorWindow::columns() const {
    const EditorLook& look = host_.look();
    return std::max(2, (viewport()->width() - look.leftMargin) / look.charWidth);
}

// Only a change of active view reaches ActivateView and the host, so events in the window that is
// already active do not notify the host again.
void EditorWindow::makeActive() {
    if (editor_.activeView != &view_) {
        ActivateView(editor_, &view_);
        host_.windowActivated(*this);
    }
}

void EditorWindow::refresh() {
    if (detached_)
        return;
    const ViewChange change = UpdateView(editor_, view_, columns());
    // A smooth scroll is stepped only when UpdateView reports a scroll hint, the look asks for
    // more than one step and the window is visible; otherwise a plain repaint is scheduled.
    if (change.hint != PaintHint::None && host_.look().subScroll > 1 && isVisible())
        smoothScroll(change.hint);
    else
        viewport()->update();
    updateScrollBar();
    if (editor_.activeView == &view_)
        host_.showStatus(StatusText(editor_));
    host_.titleChanged(*this);
}

void EditorWindow::repaintAll() {
    view_.repaint |= kRepaintAll;
    refresh();
}

void EditorWindow::afterAction() {
    refresh();
}

// Repaints synchronously once per step while pixelOffset_ runs from one line height down to 0. For
// ScrollUp with 16-pixel lines and 4 steps the offsets are 12, 8, 4 and 0, and ScrollDown uses the
// negated values.
void EditorWindow::smoothScroll(PaintHint hint) {
    const int steps = std::max(1, host_.look().subScroll);
    const int start =
        hint == PaintHint::ScrollUp ? host_.look().lineHeight : -host_.look().lineHeight;
    lastScrollSteps_ = steps;
    for (int step = 1; step <= steps; ++step) {
        pixelOffset_ = start - start * step / steps;
        viewport()->repaint();
    }
    pixelOffset_ = 0;
}

// Sets the bar from the state ScrollBarFor derives from the caret line, with a page step of rows
// over the scale but at least 1. updatingScrollBar_ makes scrollBarAction ignore anything raised
// meanwhile.
void EditorWindow::updateScrollBar() {
    const ScrollBarState state = ScrollBarFor(*view_.document, view_.rows, view_.caretLine);
    QScrollBar* bar = verticalScrollBar();
    updatingScrollBar_ = true;
    bar->setRange(state.minimum, state.maximum);
    bar->setPageStep(std::max(1, view_.rows / state.scale));
    bar->setSliderPosition(state.position);
    bar->setValue(state.position);
    updatingScrollBar_ = false;
}

void EditorWindow::scrollContentsBy(int, int) {
    // The view follows the caret, not the bar's value: nothing to shift here.
}

// Maps a slider action to ScrollLines, logs it as VScroll with the action code and refreshes. A
// thumb drag passes the slider position, and actions without a case are neither applied nor
// logged.
void EditorWindow::scrollBarAction(int action) {
    if (detached_)
        return;
    if (updatingScrollBar_)
        return;
    makeActive();
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollLines(editor_, view_, ScrollAction::LineDown);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ScrollLines(editor_, view_, ScrollAction::LineUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ScrollLines(editor_, view_, ScrollAction::PageDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        ScrollLines(editor_, view_, ScrollAction::PageUp);
        break;
    case QAbstractSlider::SliderMove:
        ScrollLines(editor_, view_, ScrollAction::Thumb, bar->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum:
        ScrollLines(editor_, view_, ScrollAction::Top);
        break;
    case QAbstractSlider::SliderToMaximum:
        ScrollLines(editor_, view_, ScrollAction::Bottom);
        break;
    default:
        return;
    }
    RecordAction(editor_, UndoKind::VScroll, static_cast<std::uint32_t>(action));
    afterAction();
    // The bar shows the caret line, whatever the slider did on its own.
    bar->setSliderPosition(bar->value());
}

void EditorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (detached_)
        return;
    PaintState state;
    state.client = viewport()->size();
    state.debugging = host_.debugging();
    // The active view shows its caret even while the focus is in the output
    // window or a dialog, so the line a diagnostic or a search led to is seen.
    state.showCaret = editor_.activeView == &view_;
    state.pixelOffset = pixelOffset_;
    // PaintView asks this cache for the span cursor of the first painted line instead of calling
    // SpanCursorAt.
    state.spanCursors = &spanCursors_;
    PaintView(painter, editor_, view_, host_.look(), state);
}

void EditorWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (detached_)
        return;
    // Counts whole lines that fit, at least 2: a 250-pixel viewport with 16-pixel lines gives 15.
    view_.rows = std::max(2, viewport()->height() / host_.look().lineHeight);
    view_.repaint |= kRepaintAll;
    refresh();
}

// Refusing focus moves leaves Tab and Shift+Tab to keyPressEvent.
bool EditorWindow::focusNextPrevChild(bool) {
    return false;
}

void EditorWindow::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (detached_)
        return;
    makeActive();
    // This call is needed because makeActive tells the host only when the active view changes.
    host_.windowActivated(*this);
    refresh();
}

void EditorWindow::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Losing focus ends any drag and stops the auto-scroll timer.
    dragging_ = dragCaptured_ = false;
    autoScrollTimer_.stop();
    viewport()->update();
}

// Tries the host's key bindings first, then handleKey, then Control+letter templates and finally
// the typed text; the first one that takes the key ends the event with afterAction.
void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if (detached_)
        return;
    makeActive();
    const int key = platform::virtualKeyOf(*event);
    const unsigned modifiers = platform::modifierBitsOf(event->modifiers());
    if (key == vk::Control || key == vk::Shift || key == vk::Alt)
        return;
    if (key != 0 && host_.dispatchKey(key, modifiers)) {
        afterAction();
        return;
    }
    if (handleKey(key, modifiers, 1)) {
        afterAction();
        return;
    }
    // Control and a letter no binding took types the template of that letter;
    // without one it is the control character (Control+I is a tab, most are nothing).
    if ((modifiers & 0x03) == 0x01 && key >= 'A' && key <= 'Z') {
        if (const KeyboardTemplate* found = FindTemplate(editor_.templates, static_cast<char>(key)))
            InsertTemplate(editor_, *found);
        else
            HandleChar(editor_, static_cast<unsigned char>(key - 'A' + 1), 1, true);
        afterAction();
        return;
    }
    const std::string typed = platform::toAnsi(event->text());
    if (typed.empty() || (modifiers & 0x02)) // Alt+key types nothing
        return;
    for (char ch : typed)
        HandleChar(editor_, static_cast<unsigned char>(ch), 1, modifiers & 0x01);
    afterAction();
}

// Returns true when the key is used up here; false lets keyPressEvent go on. Keys that break out
// of the switch reach the common RemoveMark at its end.
bool EditorWindow::handleKey(int key, unsigned modifiers, int count) {
    const bool control = modifiers & 0x01;
    switch (key) {
    case vk::Escape:
        host_.postCommand(kCommandCompletion, 0);
        return false; // the character Esc removes a block
    case vk::Prior:
    case vk::Next:
        RemoveMark(editor_);
        RecordPosition(editor_);
        if (ScrollLines(editor_, view_,
                        key == vk::Prior ? ScrollAction::PageUp : ScrollAction::PageDown, count))
            recordKey(editor_, key, count);
        return true;
    case vk::End:
        RecordPosition(editor_);
        if (EndKey(editor_))
            recordKey(editor_, key, count);
        break;
    case vk::Home: {
        RecordPosition(editor_);
        // This is read before HomeKey moves the caret, so a Home at column 0 is not logged.
        const bool atStart = view_.caretColumn == 0;
        if (HomeKey(editor_) && !atStart)
            recordKey(editor_, key, count);
        break;
    }
    case vk::Left:
        // With a block present, Left only puts the caret at the mark end and drops the block,
        // without logging.
        if (view_.markLine) {
            moveCaret(view_, view_.markLine, view_.markColumn);
            RemoveMark(editor_);
            return true;
        }
        RecordPosition(editor_);
        if (MoveLeft(editor_, count))
            recordKey(editor_, key, count);
        break;
    case vk::Right:
        RecordPosition(editor_);
        if (MoveRight(editor_, count))
            recordKey(editor_, key, count);
        break;
    case vk::Up:
    case vk::Down:
        RemoveMark(editor_);
        RecordPosition(editor_);
        if (control) {
            ScrollLines(editor_, view_,
                        key == vk::Up ? ScrollAction::LineUp : ScrollAction::LineDown);
        } else {
            // On the first line MoveUp is not called, so nothing is logged.
            const bool moved = key == vk::Up ? (view_.caretLine->prev != view_.document->sentinel &&
                                                MoveUp(editor_, count))
                                             : MoveDown(editor_, count);
            if (moved)
                recordKey(editor_, key, count);
        }
        return true;
    case vk::Insert:
        // Overwrite mode is a bit of the repaint flags, so toggling it also needs the caret line
        // repainted.
        view_.repaint ^= kOverwriteMode;
        view_.repaint |= kRepaintCaretLine;
        return true;
    case vk::Delete:
        // This returns without the RemoveMark below.
        DeleteKey(editor_, count);
        return true;
    default:
        return false;
    }
    RemoveMark(editor_);
    return true;
}

// Rounds to the nearest cell boundary: with no margin and 8-pixel characters, x = 13 gives (13 +
// 4) / 8 = 2 plus firstColumn, clamped to 0..kMaxClickColumn.
int EditorWindow::columnAtX(int x) const {
    const EditorLook& look = host_.look();
    const int column =
        view_.firstColumn + (x - look.leftMargin + look.charWidth / 2) / look.charWidth;
    return std::clamp(column, 0, kMaxClickColumn);
}

// Gives an empty string left of the margin, outside the rows, on the sentinel, on a non-word
// character or for a run that starts with a digit. Unlike columnAtX, the column here is truncated.
std::string EditorWindow::identifierAt(const QPoint& position) const {
    const EditorLook& look = host_.look();
    if (position.x() < look.leftMargin || position.y() < 0 ||
        position.y() / look.lineHeight >= view_.rows)
        return {};
    TextLine* line = LineAtRow(view_, position.y() / look.lineHeight);
    if (line == view_.document->sentinel)
        return {};
    const std::string_view text = line->view();
    const int column = view_.firstColumn + (position.x() - look.leftMargin) / look.charWidth;
    const auto at = static_cast<std::size_t>(IndexAtScreenColumn(text, column, editor_.tabSize()));
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    if (at >= text.size() || !isWordChar(text[at]))
        return {};
    std::size_t start = at, end = at;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    if (std::isdigit(static_cast<unsigned char>(text[start])))
        return {};
    return std::string(text.substr(start, end - start));
}

void EditorWindow::placeCaretAt(const QPoint& position) {
    // The row is clamped into the view, so a drag past an edge lands on a shown line; on the
    // sentinel the caret goes to column 0.
    const int row = std::clamp(position.y() / host_.look().lineHeight, 0, view_.rows - 1);
    TextLine* line = LineAtRow(view_, row);
    const int column =
        line == view_.document->sentinel
            ? 0
            : IndexAtScreenColumn(line->view(), columnAtX(position.x()), editor_.tabSize());
    moveCaret(view_, line, column);
}

void EditorWindow::mousePressEvent(QMouseEvent* event) {
    if (detached_)
        return;
    setFocus(Qt::MouseFocusReason);
    makeActive();
    // A pending ignoreClick_ swallows exactly one press, after focus and activation have already
    // been done.
    if (ignoreClick_) {
        ignoreClick_ = false;
        return;
    }
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int x = position.x();
        const int width = viewport()->width();
        if (x >= width - kEdgeZone) {
            view_.firstColumn += kEdgeScroll;
            repaintAll();
            return;
        }
        if (x > 0 && x < kEdgeZone && view_.firstColumn > 0) {
            view_.firstColumn = std::max(0, view_.firstColumn - kEdgeScroll);
            repaintAll();
            return;
        }
        RecordPosition(editor_);
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        // A Shift-click extends a block from the old caret, starting one there when none exists,
        // while a plain click drops the block.
        if (extend && !view_.markLine) {
            view_.markLine = view_.caretLine;
            view_.markColumn = view_.caretColumn;
        } else if (!extend) {
            RemoveMark(editor_);
        }
        placeCaretAt(position);
        RecordAction(editor_, UndoKind::LButtonDown, 0);
        // A plain click anchors an empty block at the new caret and starts a drag; the release
        // removes that block if the caret never left the anchor.
        if (!extend) {
            view_.markLine = view_.caretLine;
            view_.markColumn = view_.caretColumn;
            dragging_ = true;
            dragCaptured_ = false;
            autoScrolled_ = false;
            dragStart_ = position;
        }
        view_.repaint |= kRepaintAll;
        afterAction();
    } else if (event->button() == Qt::RightButton) {
        RecordPosition(editor_);
        RemoveMark(editor_);
        placeCaretAt(position);
        RecordAction(editor_, UndoKind::RButtonDown, 0);
        const TextLine* line = view_.caretLine;
        // This is kept for the release, which opens the context menu with it.
        rightClickBeyondText_ =
            line == view_.document->sentinel ||
            columnAtX(position.x()) >= ScreenColumn(line->view(), line->length, editor_.tabSize());
        afterAction();
    }
}

void EditorWindow::mouseMoveEvent(QMouseEvent* event) {
    if (detached_)
        return;
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    lastMouse_ = event->position().toPoint();
    const EditorLook& look = host_.look();
    if (!dragCaptured_) {
        const QPoint moved = lastMouse_ - dragStart_;
        // The drag starts only after a move of a character width sideways or half a line height
        // vertically.
        if (std::abs(moved.x()) < look.charWidth && std::abs(moved.y()) < look.lineHeight / 2)
            return;
        dragCaptured_ = true;
    }
    // While the pointer is above or below the viewport, the timer keeps scrolling even if the
    // mouse is still.
    const bool outside = lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height();
    if (outside && !autoScrollTimer_.isActive())
        autoScrollTimer_.start();
    else if (!outside)
        autoScrollTimer_.stop();
    dragTo(lastMouse_);
}

void EditorWindow::dragTo(const QPoint& position) {
    const QPoint inside(position.x(), std::clamp(position.y(), 0, viewport()->height() - 1));
    placeCaretAt(inside);
    view_.repaint |= kRepaintAll;
    afterAction();
}

// Each tick scrolls one line toward the pointer and moves the caret there.
void EditorWindow::autoScroll() {
    if (detached_)
        return;
    if (!dragging_) {
        autoScrollTimer_.stop();
        return;
    }
    const bool above = lastMouse_.y() < 0;
    if (ScrollLines(editor_, view_, above ? ScrollAction::LineUp : ScrollAction::LineDown)) {
        autoScrolled_ = true;
        // The scroll dropped the block: it still runs from the drag's start.
    }
    dragTo(lastMouse_);
}

void EditorWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (detached_)
        return;
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = dragCaptured_ = false;
        autoScrollTimer_.stop();
        if (autoScrolled_)
            view_.repaint |= kRepaintAll;
        if (view_.markLine == view_.caretLine && view_.markColumn == view_.caretColumn)
            RemoveMark(editor_);
        afterAction();
    } else if (event->button() == Qt::RightButton) {
        showContextMenu(viewport()->mapToGlobal(position), rightClickBeyondText_);
    }
}

void EditorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (detached_)
        return;
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    if (SelectIdentifier(editor_))
        afterAction();
}

// Gathers the character and word at the caret, whether that word is a keyword, a leading #if, the
// enclosing function, the name after the last '/' and the host's state for ContextMenuItems. Each
// non-empty item becomes an action that the host enables and that posts its command; empty text
// gives a separator.
void EditorWindow::showContextMenu(const QPoint& globalPosition, bool clickBeyondText) {
    RemoveMark(editor_);
    Document& document = *view_.document;
    ContextMenuSituation situation;
    situation.hasLanguage = document.language != nullptr;
    situation.clickBeyondText = clickBeyondText;
    const TextLine* line = view_.caretLine;
    if (line != document.sentinel && view_.caretColumn < line->length)
        situation.charAtCaret = line->text()[view_.caretColumn];
    if (IsIdentifierChar(situation.charAtCaret))
        situation.word = WordAtCaret(editor_);
    if (situation.hasLanguage && !situation.word.empty())
        situation.wordIsKeyword = IsKeyword(*document.language, situation.word);
    if (line != document.sentinel) {
        std::string_view text = line->view();
        const auto first = text.find_first_not_of(" \t");
        situation.lineStartsWithIf =
            first != std::string_view::npos && text.substr(first).starts_with("#if");
    }
    if (situation.hasLanguage)
        if (const FunctionEntry* function = FunctionAt(editor_, document, line))
            situation.function = function->name;
    const auto slash = document.name.rfind('/');
    situation.fileName =
        slash == std::string::npos ? document.name : document.name.substr(slash + 1);
    situation.helpDatabaseConfigured = host_.helpDatabaseConfigured();
    situation.debugging = host_.debugging();
    // For a word that is not a keyword on a #if line, the caret moves to column 0 before the menu
    // opens.
    if (situation.lineStartsWithIf && !situation.word.empty() && !situation.wordIsKeyword) {
        view_.caretColumn = 0;
        view_.repaint |= kRepaintCaretLine;
    }
    afterAction();

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("EditorContextMenu"));
    for (const ContextMenuItem& item : ContextMenuItems(situation)) {
        if (item.text.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(platform::fromAnsi(item.text));
        action->setEnabled(host_.commandEnabled(item.command));
        connect(action, &QAction::triggered, this,
                [this, item] { host_.postCommand(item.command, item.param); });
    }
    menu.exec(globalPosition);
}

} // namespace scrib
