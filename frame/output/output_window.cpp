/*
 * Implements the bottom output panel as a Qt widget that also serves the editor's OutputPane
 * interface. Most OutputPane calls go through inUiThread, which runs them on the widget's own
 * thread and waits for them; the private helpers assume they are already on that thread. A
 * StatusStrip decides what the message label shows, and two single-shot timers end transient
 * messages and arm drag resizing. The list widget moves between this panel's layout and a floating
 * dialog, and expanded_, expandedHeight_ and floatWindow_ together decide the panel's fixed
 * height.
 */
#include "frame/output/output_window.h"

#include "base/messages.h"
#include "frame/frame_messages.h"
#include "frame/output/list_file.h"
#include "platform/qt/codepage.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

constexpr int kMargin = 3;
constexpr int kResizeDelayMs = 300;
constexpr int kMessageDurationMs = 4000;

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// COLORREF values (0x00BBGGRR) of the strip's texts.
QColor colourRef(unsigned value) {
    // Swaps the COLORREF byte order into Qt's red, green, blue: 0x800000 gives red 0, green 0,
    // blue 128.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
const QColor kErrorColour = colourRef(0x0000FF);
const QColor kNoteColour = colourRef(0x800000);
const QColor kStoppedColour = colourRef(0x0000C0);
const QColor kRunningColour = colourRef(0xFF0000);

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// Runs work at once on the widget's thread; from any other thread it queues work there and blocks
// until it has run, so lambdas that capture locals by reference, as lines() and statusText() do,
// stay valid. The const_cast is needed because invokeMethod takes a non-const context object.
template <typename F> void OutputWindow::inUiThread(F&& work) const {
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(const_cast<OutputWindow*>(this), std::forward<F>(work),
                                  Qt::BlockingQueuedConnection);
}

// The list sits above the strip in a vertical layout and starts hidden, so the panel opens
// collapsed to its strip. Mouse tracking on the panel and strip lets mouseMoveEvent change the
// cursor over the resize zone without a button held.
OutputWindow::OutputWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ScribOutput"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setMouseTracking(true);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, kMargin, 0, 0);
    layout_->setSpacing(0);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("OutputList"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->hide();
    // A double-clicked row is passed to activateLine by index.
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { activateLine(list_->row(item)); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(text(Msg::SaveToFile), this, [this] { saveList(); });
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    layout_->addWidget(list_, 1);

    strip_ = new QWidget(this);
    strip_->setMouseTracking(true);
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(kMargin);
    toggle_ = new QToolButton(strip_);
    toggle_->setObjectName(QStringLiteral("OutputToggle"));
    toggle_->setFocusPolicy(Qt::NoFocus);
    toggle_->setArrowType(Qt::UpArrow);
    toggle_->setAutoRaise(true);
    connect(toggle_, &QToolButton::clicked, this, &OutputWindow::toggle);
    row->addWidget(toggle_);
    tabRow_ = new QHBoxLayout;
    tabRow_->setSpacing(1);
    row->addLayout(tabRow_);
    runState_ = new QLabel(strip_);
    runState_->setObjectName(QStringLiteral("OutputRunState"));
    row->addWidget(runState_);
    row->addStretch(1);
    message_ = new QLabel(strip_);
    message_->setObjectName(QStringLiteral("OutputMessage"));
    message_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    message_->setTextFormat(Qt::PlainText);
    row->addWidget(message_);
    layout_->addWidget(strip_);

    messageTimer_.setSingleShot(true);
    messageTimer_.setInterval(kMessageDurationMs);
    // When a red or blue message times out, the strip goes back to the status text stored in the
    // meantime.
    connect(&messageTimer_, &QTimer::timeout, this, [this] {
        stripState_.messageExpired();
        showStrip();
    });
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kResizeDelayMs);
    // Dragging starts only if the left button is still held 300 ms after a press in the resize
    // zone, so a quick click there does not resize.
    connect(&resizeTimer_, &QTimer::timeout, this,
            [this] { resizing_ = QApplication::mouseButtons().testFlag(Qt::LeftButton); });

    showNormalTabs();
    applyHeight();
}

OutputWindow::~OutputWindow() {
    // The floating dialog's parent is the frame's top-level window, not this panel, so it would
    // outlive the panel; deleting it also deletes the list it holds.
    if (floatWindow_)
        delete floatWindow_.data();
}

int OutputWindow::stripHeight() const {
    // The extra kMargin is the layout's top content margin above the strip.
    return strip_->sizeHint().height() + kMargin;
}

// Keeps a height between the strip plus two margins and three quarters of the parent's height (600
// without a parent), never below the strip: with a strip height of 27 and a parent 800 high, 20
// becomes 33 and 700 becomes 600.
int OutputWindow::limitedHeight(int height) const {
    const int frameHeight = parentWidget() ? parentWidget()->height() : 600;
    return std::clamp(height, stripHeight() + 2 * kMargin,
                      std::max(stripHeight(), frameHeight * 3 / 4));
}

void OutputWindow::applyHeight() {
    // While floating, the list lives in the dialog, so its visibility is left alone, the toggle is
    // hidden and the panel shrinks to the strip.
    const bool showList = expanded_ && !isFloating();
    if (!isFloating())
        list_->setVisible(showList);
    toggle_->setArrowType(showList ? Qt::DownArrow : Qt::UpArrow);
    toggle_->setVisible(!isFloating());
    setFixedHeight(showList ? limitedHeight(expandedHeight_) : stripHeight());
    emit layoutChanged();
}

void OutputWindow::expand() {
    inUiThread([this] {
        // Has no effect while floating, since the list is in the dialog.
        if (expanded_ || isFloating())
            return;
        // The first expansion without a saved height takes a quarter of the parent's height, e.g.
        // 200 for a frame 800 high.
        if (expandedHeight_ == 0)
            expandedHeight_ = (parentWidget() ? parentWidget()->height() : 600) / 4;
        expanded_ = true;
        applyHeight();
    });
}

void OutputWindow::collapse() {
    expanded_ = false;
    applyHeight();
}

void OutputWindow::toggle() {
    if (expanded_)
        collapse();
    else
        expand();
    refreshTabButtons();
    emit focusReturned();
}

void OutputWindow::clearAndExpand() {
    inUiThread([this] {
        list_->clear();
        expand();
    });
}

void OutputWindow::setActivateHandler(int tag, ActivateHandler handler) {
    inUiThread([this, tag, handler = std::move(handler)]() mutable {
        activateTag_ = tag;
        activateHandler_ = std::move(handler);
        // Tag 0 with no handler resets the panel: the list and the status text are cleared and the
        // panel collapses.
        if (tag == 0 && !activateHandler_) {
            list_->clear();
            stripState_.setStatus({});
            showStrip();
            collapse();
        }
        refreshTabButtons();
    });
}

int OutputWindow::currentTag() const {
    return activateTag_;
}

void OutputWindow::setTabHandler(int tag, std::function<void()> fill) {
    inUiThread([this, tag, fill = std::move(fill)]() mutable {
        // At most one fill per tag: the old entry is dropped, and an empty fill only removes it,
        // which disables that tab's button.
        std::erase_if(tabHandlers_, [&](const auto& entry) { return entry.first == tag; });
        if (fill)
            tabHandlers_.emplace_back(tag, std::move(fill));
        refreshTabButtons();
    });
}

void OutputWindow::setTabs(const std::vector<std::pair<int, QString>>& tabs) {
    // The old buttons are deleted outright, and their click lambdas go with them.
    for (Tab& tab : tabs_)
        delete tab.button;
    tabs_.clear();
    for (const auto& [tag, label] : tabs) {
        auto* button = new QToolButton(strip_);
        button->setObjectName(QStringLiteral("OutputTab-") + label);
        button->setText(label);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // A click runs the first fill registered for this tag, then re-syncs the enabled and
        // checked states of the buttons.
        connect(button, &QToolButton::clicked, this, [this, tag = tag] {
            for (const auto& [handlerTag, fill] : tabHandlers_)
                if (handlerTag == tag) {
                    fill();
                    break;
                }
            refreshTabButtons();
            emit focusReturned();
        });
        tabRow_->addWidget(button);
        tabs_.push_back({tag, label, button});
    }
    refreshTabButtons();
}

void OutputWindow::refreshTabButtons() {
    for (Tab& tab : tabs_) {
        // A button is enabled only while a fill is registered for its tag, and checked only when
        // its tag is the current activate tag.
        const bool handled = std::any_of(tabHandlers_.begin(), tabHandlers_.end(),
                                         [&](const auto& entry) { return entry.first == tab.tag; });
        tab.button->setEnabled(handled);
        tab.button->setChecked(tab.tag == activateTag_);
    }
}

void OutputWindow::showDebuggingTabs() {
    inUiThread([this] {
        setTabs({{output_tab::DebugAuto, text(Msg::TabAuto)},
                 {output_tab::DebugLocals, text(Msg::TabLocals)},
                 {output_tab::DebugStack, text(Msg::TabStack)},
                 {output_tab::DebugEvents, text(Msg::TabEvents)},
                 {output_tab::Search, text(Msg::TabSearch)}});
    });
}

void OutputWindow::showNormalTabs() {
    inUiThread([this] {
        setTabs(
            {{output_tab::Build, text(Msg::TabBuild)}, {output_tab::Search, text(Msg::TabSearch)}});
        // Going back to the normal tabs also collapses the panel and clears the run state text.
        if (expanded_)
            collapse();
        runState_->clear();
    });
}

void OutputWindow::setRunState(RunState state) {
    inUiThread([this, state] {
        switch (state) {
        case RunState::None:
            runState_->clear();
            break;
        case RunState::Stopped:
            runState_->setText(text(Msg::RunStateStopped));
            setTextColour(runState_, kStoppedColour);
            break;
        case RunState::Running:
            runState_->setText(text(Msg::RunStateRunning));
            setTextColour(runState_, kRunningColour);
            break;
        }
    });
}

void OutputWindow::clearList() {
    inUiThread([this] { list_->clear(); });
}

void OutputWindow::addLine(std::string_view line) {
    // The text is converted before the hop to the UI thread, so the lambda owns a QString instead
    // of a view into the caller's buffer.
    inUiThread([this, line = platform::fromAnsi(line)] { list_->addItem(line); });
}

std::vector<std::string> OutputWindow::lines() const {
    std::vector<std::string> result;
    inUiThread([&] {
        result.reserve(static_cast<std::size_t>(list_->count()));
        for (int i = 0; i < list_->count(); ++i)
            result.push_back(platform::toAnsi(list_->item(i)->text()));
    });
    return result;
}

void OutputWindow::showStrip() {
    message_->setText(platform::fromAnsi(stripState_.shownText()));
    // Status text and neutral messages use the palette's button text colour; only errors and notes
    // get colours of their own.
    switch (stripState_.shownTone()) {
    case StatusStrip::Tone::Error:
        setTextColour(message_, kErrorColour);
        break;
    case StatusStrip::Tone::Note:
        setTextColour(message_, kNoteColour);
        break;
    default:
        setTextColour(message_, palette().color(QPalette::ButtonText));
        break;
    }
}

void OutputWindow::setStatusText(std::string_view text) {
    inUiThread([this, text = std::string(text)] {
        // While a transient message is shown, setStatus only stores the text, so nothing is
        // redrawn.
        if (stripState_.setStatus(text))
            showStrip();
    });
}

std::string OutputWindow::statusText() const {
    std::string result;
    inUiThread([&] { result = stripState_.statusText(); });
    return result;
}

void OutputWindow::showTransient(StatusStrip::Tone tone, std::string_view text) {
    inUiThread([this, tone, text = std::string(text)] {
        // Only errors and notes start the timer; restarting it gives the newest message the full
        // duration.
        const bool timed = stripState_.showMessage(tone, text);
        showStrip();
        if (timed)
            messageTimer_.start();
    });
}

void OutputWindow::showMessage(std::string_view text) {
    showTransient(StatusStrip::Tone::Neutral, text);
}
void OutputWindow::showError(std::string_view text) {
    showTransient(StatusStrip::Tone::Error, text);
}
void OutputWindow::showNote(std::string_view text) {
    showTransient(StatusStrip::Tone::Note, text);
}

void OutputWindow::setMessagePrefix(std::string_view prefix) {
    // The prefix changes nothing on screen; it applies from the next note.
    inUiThread([this, prefix = std::string(prefix)] { stripState_.setPrefix(prefix); });
}

void OutputWindow::clearMessagePrefix() {
    inUiThread([this] {
        // Clearing the prefix also ends any transient message and shows the status text.
        stripState_.clearPrefix();
        showStrip();
    });
}

void OutputWindow::saveList() {
    // Runs on the UI thread, where SaveListToFile asks for a path; the nested lines() call then
    // runs directly.
    inUiThread([this] { SaveListToFile(platform::toAnsi(currentTabLabel()), lines()); });
}

QString OutputWindow::shownMessage() const {
    return message_->text();
}

QString OutputWindow::currentTabLabel() const {
    // Empty when no tab carries the current tag.
    for (const Tab& tab : tabs_)
        if (tab.tag == activateTag_)
            return tab.label;
    return {};
}

void OutputWindow::setListFont(const QFont& font) {
    list_->setFont(font);
    // The refill runs only while the panel is expanded.
    if (!expanded_)
        return;
    // Refill the current tab in the new font.
    for (const auto& [tag, fill] : tabHandlers_)
        if (tag == activateTag_)
            fill();
}

QFont OutputWindow::listFont() const {
    return list_->font();
}

void OutputWindow::setListColours(const QColor& textColour, const QColor& background) {
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Text, textColour);
    palette.setColor(QPalette::Base, background);
    list_->setPalette(palette);
}

void OutputWindow::activateLine(int index) {
    // A missing handler or an out-of-range row is ignored, but focus goes back either way.
    if (activateHandler_ && index >= 0 && index < list_->count())
        activateHandler_(index, platform::toAnsi(list_->item(index)->text()));
    emit focusReturned();
}

QWidget* OutputWindow::listHolder() {
    if (isFloating())
        return floatWindow_.data();
    return this;
}

void OutputWindow::float_() {
    // A second float request brings the existing dialog to the front.
    if (floatWindow_) {
        floatWindow_->raise();
        floatWindow_->activateWindow();
        return;
    }
    auto* window = new QDialog(this->window());
    window->setObjectName(QStringLiteral("OutputFloating"));
    window->setWindowTitle(text(Msg::OutputWindowTitle));
    // The dialog deletes itself when closed; its finished signal docks the list back into the
    // panel.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* holder = new QVBoxLayout(window);
    holder->setContentsMargins(0, 0, 0, 0);
    // Adding list_ to the dialog's layout reparents it out of the panel's layout.
    holder->addWidget(list_);
    list_->show();
    // At least 400 by 200: a panel 1200 wide with a saved height of 150 gives 600 by 200.
    window->resize(std::max(400, width() / 2), std::max(200, expandedHeight_));
    connect(window, &QDialog::finished, this, [this] { dock(false); });
    floatWindow_ = window;
    // With expanded_ false, applyHeight shrinks the panel to its strip.
    expanded_ = false;
    applyHeight();
    window->show();
}

void OutputWindow::dock(bool expandAfter) {
    if (!floatWindow_)
        return;
    QDialog* window = floatWindow_.data();
    // Cleared first, so isFloating() is already false for applyHeight and expand.
    floatWindow_.clear();
    layout_->insertWidget(0, list_, 1);
    // Disconnecting stops close() from calling back into this panel.
    window->disconnect(this);
    window->close();
    applyHeight();
    if (expandAfter)
        expand();
}

bool OutputWindow::inResizeZone(int y) const {
    // The resize zone is the top two margins (six pixels) of an expanded, docked panel.
    return expanded_ && !isFloating() && y < 2 * kMargin;
}

void OutputWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && inResizeZone(event->position().toPoint().y()))
        resizeTimer_.start();
    QWidget::mousePressEvent(event);
}

void OutputWindow::mouseMoveEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    setCursor(resizing_ || inResizeZone(y) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    if (resizing_) {
        // y is relative to the panel's top, so dragging above it gives a negative y: a panel 200
        // high with y at -50 asks for 250 before clamping.
        expandedHeight_ = limitedHeight(height() - y);
        applyHeight();
    }
    QWidget::mouseMoveEvent(event);
}

void OutputWindow::mouseReleaseEvent(QMouseEvent* event) {
    resizeTimer_.stop();
    resizing_ = false;
    QWidget::mouseReleaseEvent(event);
}

void OutputWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double-clicking the panel itself, not a list row, floats the list.
    if (event->button() == Qt::LeftButton)
        float_();
}

void OutputWindow::keyPressEvent(QKeyEvent* event) {
    // Keys belong to the active editor window.
    emit focusReturned();
    // The key is then forwarded to whatever widget holds focus, unless that is this panel.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != this)
        QApplication::sendEvent(focus, event);
}

} // namespace scrib
