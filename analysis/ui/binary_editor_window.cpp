/*
 * Implements a window that shows and patches a BinaryFile. BinaryView paints 16-byte rows starting
 * at offset_, and BinaryEditorWindow adds the menus, the status line, go to, search and change.
 * Every move goes through BinaryView::setOffset, which clamps to the last page, syncs the scroll
 * bar, repaints and emits moved; the window connects moved to showStatus. The scroll bar counts in
 * steps of scrollFactor bytes so that any offset fits an int. The scrolling_ flag stops
 * setOffset's own updates to the bar from coming back through scrollContentsBy. After change
 * writes bytes, fileChanged clamps the offset again against the file's size.
 */
#include "analysis/ui/binary_editor_window.h"

#include "analysis/analysis_messages.h"
#include "base/ascii_case.h"
#include "base/base_messages.h"
#include "platform/qt/codepage.h"
#include "platform/ui_services.h"

#include <QActionGroup>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <charconv>
#include <filesystem>

namespace scrib {

namespace {

// Message text converted from the ANSI code page into a QString.
QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
    // A view over the string's own bytes, reinterpreted as unsigned, with no copy; it is valid
    // only while the string lives.
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Scroll positions are offsets divided by this, so that any file fits an int.
std::uint64_t scrollFactor(std::uint64_t size) {
    // Keeps size / factor under 32,767. Example: 100,000 bytes give a factor of 4, so at most
    // 25,000 scroll positions.
    return size / 32'767 + 1;
}

struct Style {
    ByteRepresentation representation;
    MessageId label;
};

// Menu order of the Style entries. HexBytes starts checked, which matches the view's default
// representation.
constexpr Style kStyles[] = {
    {ByteRepresentation::HexBytes, Msg::BinaryStyleHexa},
    {ByteRepresentation::Decimal8, Msg::BinaryStyleDecimal8},
    {ByteRepresentation::Unsigned16, Msg::BinaryStyleUnsigned16},
    {ByteRepresentation::Signed16, Msg::BinaryStyleSigned16},
    {ByteRepresentation::Unsigned32, Msg::BinaryStyleUnsigned32},
    {ByteRepresentation::Signed32, Msg::BinaryStyleSigned32},
    {ByteRepresentation::BitInversed32, Msg::BinaryStyleBitInversed},
    {ByteRepresentation::Float32, Msg::BinaryStyleFloat32},
    {ByteRepresentation::Float64, Msg::BinaryStyleFloat64},
};

} // namespace

// --- the rows -------------------------------------------------------------------------

BinaryView::BinaryView(BinaryFile& file, QWidget* parent)
    : QAbstractScrollArea(parent), file_(file) {
    setObjectName(QStringLiteral("BinaryView"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // StrongFocus so that the navigation keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

int BinaryView::visibleRows() const {
    // At least one row even when the viewport is shorter than a line. A 300-pixel viewport with
    // 15-pixel lines gives 20 rows.
    return std::max(1, viewport()->height() / fontMetrics().height());
}

// Bytes per element. It sets the Left/Right step, the width of the highlight and the alignment
// after a scroll.
int BinaryView::elementSize() const {
    switch (representation_) {
    case ByteRepresentation::HexBytes:
    case ByteRepresentation::Decimal8:
        return 1;
    case ByteRepresentation::Unsigned16:
    case ByteRepresentation::Signed16:
        return 2;
    case ByteRepresentation::Float64:
        return 8;
    // Unsigned32, Signed32, BitInversed32 and Float32.
    default:
        return 4;
    }
}

void BinaryView::setOffset(std::uint64_t offset) {
    const std::uint64_t page = std::uint64_t(visibleRows()) * kBytesPerRow;
    // Example: 1,000 bytes and 20 rows give a page of 320 and a last offset of 680, so
    // setOffset(900) shows 680. A file smaller than one page always stays at 0. The last offset is
    // not rounded to a row.
    const std::uint64_t last = file_.size() > page ? file_.size() - page : 0;
    offset_ = std::min(offset, last);
    updateScrollBar();
    viewport()->update();
    emit moved();
}

void BinaryView::setRepresentation(ByteRepresentation representation) {
    representation_ = representation;
    viewport()->update();
}

void BinaryView::setHexOffsets(bool hex) {
    hexOffsets_ = hex;
    viewport()->update();
}

void BinaryView::fileChanged() {
    // The size may have changed, so the current offset is clamped again and the scroll range
    // rebuilt.
    setOffset(offset_);
}

QString BinaryView::rowText(int row) const {
    const std::uint64_t start = offset_ + std::uint64_t(row) * kBytesPerRow;
    // A row past the end is empty, so rows below the file's end paint nothing.
    if (start >= file_.size())
        return {};
    // The last row may be short: only the bytes that are left, up to 16.
    const auto bytes =
        file_.bytes().subspan(start, std::min<std::uint64_t>(kBytesPerRow, file_.size() - start));
    char offsetText[24];
    static_assert(kOffsetColumns == 8, "the offset format's width");
    // At least eight columns, in hex or decimal. The flag also reaches the data column's
    // formatting.
    std::snprintf(offsetText, sizeof offsetText, hexOffsets_ ? "%8llx" : "%8llu",
                  static_cast<unsigned long long>(start));
    std::string line = offsetText;
    line += "  " + FormatDataColumn(bytes, representation_, hexOffsets_);
    line += "  " + FormatCharacterColumn(bytes);
    // The columns are joined with two spaces and the result is read as Latin-1.
    return QString::fromLatin1(line);
}

void BinaryView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QFontMetrics metrics(font());
    // The highlight goes down first so the text is drawn on top of it.
    markPosition(painter, metrics);
    painter.setPen(palette().color(QPalette::Text));
    // Each row's baseline is its top plus the font ascent, four pixels from the left edge.
    for (int row = 0; row < visibleRows(); ++row)
        painter.drawText(4, row * metrics.height() + metrics.ascent(), rowText(row));
}

// The position is the first element of the top row: its data and its
// characters are drawn on the highlight colour.
void BinaryView::markPosition(QPainter& painter, const QFontMetrics& metrics) const {
    const QString top = rowText(0);
    // An empty file has no top row and therefore nothing to mark.
    if (top.isEmpty())
        return;
    // The data column starts after the offset field and its two spaces, at character 10. The first
    // space after that ends the first element.
    const int dataStart = kOffsetColumns + 2;
    const int dataEnd = top.indexOf(u' ', dataStart);
    const int rowBytes =
        static_cast<int>(std::min<std::uint64_t>(kBytesPerRow, file_.size() - offset_));
    // A 3-byte final row in Float64 marks only 3 characters.
    const int characters = std::min(elementSize(), rowBytes);
    const auto columnX = [&](int column) {
        return 4 + metrics.horizontalAdvance(top.left(column));
    };
    const QColor mark = palette().color(QPalette::Highlight).lighter(160);
    painter.fillRect(
        QRect(columnX(dataStart), 0, columnX(dataEnd) - columnX(dataStart), metrics.height()),
        mark);
    // The character column is taken to be the last rowBytes characters of the row's text.
    const int charactersStart = static_cast<int>(top.size()) - rowBytes;
    painter.fillRect(QRect(columnX(charactersStart), 0,
                           columnX(charactersStart + characters) - columnX(charactersStart),
                           metrics.height()),
                     mark);
}

void BinaryView::keyPressEvent(QKeyEvent* event) {
    const std::uint64_t page = std::uint64_t(visibleRows()) * kBytesPerRow;
    // Stops at 0 rather than wrapping the unsigned offset below zero.
    const auto back = [&](std::uint64_t by) { return offset_ > by ? offset_ - by : 0; };
    switch (event->key()) {
    case Qt::Key_Down:
        // Moves past the end are clamped by setOffset.
        setOffset(offset_ + kBytesPerRow);
        break;
    case Qt::Key_Up:
        setOffset(back(kBytesPerRow));
        break;
    case Qt::Key_PageDown:
        setOffset(offset_ + page);
        break;
    case Qt::Key_PageUp:
        setOffset(back(page));
        break;
    case Qt::Key_Right:
        // Right and Left step by one element and do not realign to element boundaries.
        setOffset(offset_ + elementSize());
        break;
    case Qt::Key_Left:
        setOffset(back(elementSize()));
        break;
    case Qt::Key_Home:
        setOffset(0);
        break;
    case Qt::Key_End:
        // Clamped by setOffset to the start of the last page.
        setOffset(file_.size());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void BinaryView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of rows may have changed, so the offset is clamped again and the page size reset.
    setOffset(offset_);
}

void BinaryView::updateScrollBar() {
    const std::uint64_t page = std::uint64_t(visibleRows()) * kBytesPerRow;
    const std::uint64_t factor = scrollFactor(file_.size());
    // Set so that the scrollContentsBy calls caused by these changes are ignored.
    scrolling_ = true;
    // Example: 100,000 bytes with a 320-byte page give factor 4, a range of 24,920 and a page step
    // of 80.
    verticalScrollBar()->setRange(0, file_.size() > page ? int((file_.size() - page) / factor) : 0);
    verticalScrollBar()->setPageStep(int(std::max<std::uint64_t>(1, page / factor)));
    verticalScrollBar()->setValue(int(offset_ / factor));
    scrolling_ = false;
}

void BinaryView::scrollContentsBy(int, int) {
    if (scrolling_)
        return;
    // Only user scrolling gets here. Value 25 with factor 4 is byte 100, which Float64 rounds down
    // to 96.
    const std::uint64_t at =
        std::uint64_t(verticalScrollBar()->value()) * scrollFactor(file_.size());
    setOffset(at / elementSize() * elementSize());
}

// --- the window --------------------------------------------------------------------------

BinaryEditorWindow::BinaryEditorWindow(const std::string& path, QWidget* parent)
    : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("BinaryEditor"));
    // The window deletes itself when closed, which nulls the QPointer the commands keep to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is built even if opening fails; the caller checks isOpen() and deletes it.
    open_ = file_.open(path);
    setWindowTitle(platform::fromAnsi(
        AsciiLowerCase(std::string(MessageText(Msg::BinaryTitle)) + " - " + path)));
    view_ = new BinaryView(file_, this);
    setCentralWidget(view_);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    // Every offset change updates the status line.
    connect(view_, &BinaryView::moved, this, &BinaryEditorWindow::showStatus);

    QMenu* display = menuBar()->addMenu(text(Msg::BinaryMenuDisplay));
    QMenu* style = display->addMenu(text(Msg::BinaryMenuStyle));
    // A QActionGroup is exclusive by default, so only one style is checked at a time.
    auto* styles = new QActionGroup(this);
    for (const Style& entry : kStyles) {
        QAction* action = style->addAction(text(entry.label));
        action->setCheckable(true);
        action->setChecked(entry.representation == ByteRepresentation::HexBytes);
        styles->addAction(action);
        connect(action, &QAction::triggered, view_, [this, representation = entry.representation] {
            view_->setRepresentation(representation);
        });
    }
    style->addSeparator();
    QAction* hexOffsets = style->addAction(text(Msg::BinaryHexOffsets));
    hexOffsets->setCheckable(true);
    // Starts checked, matching the view's default of hex offsets.
    hexOffsets->setChecked(true);
    // toggled passes the new checked state straight to setHexOffsets.
    connect(hexOffsets, &QAction::toggled, view_, &BinaryView::setHexOffsets);
    QAction* close = display->addAction(text(Msg::BinaryMenuClose));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* options = menuBar()->addMenu(text(Msg::BinaryMenuOptions));
    // Adds an Options entry with its shortcut, wired to a member slot.
    const auto add = [&](MessageId label, QKeySequence key, void (BinaryEditorWindow::*slot)()) {
        QAction* action = options->addAction(text(label));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
    };
    add(Msg::BinaryMenuGoto, QKeySequence(Qt::CTRL | Qt::Key_G), &BinaryEditorWindow::gotoOffset);
    add(Msg::BinaryMenuSearch, QKeySequence(Qt::CTRL | Qt::Key_F), &BinaryEditorWindow::search);
    add(Msg::BinaryMenuSearchNext, QKeySequence(Qt::Key_F5), &BinaryEditorWindow::searchNext);
    add(Msg::BinaryMenuChange, QKeySequence(Qt::CTRL | Qt::Key_R), &BinaryEditorWindow::change);
    resize(720, 480);
    // The status line is filled before the first move.
    showStatus();
}

QString BinaryEditorWindow::statusText() const {
    return status_->text();
}

void BinaryEditorWindow::showStatus() {
    const auto size = static_cast<long>(file_.size());
    const auto offset = static_cast<long>(view_->offset());
    status_->setText(platform::fromAnsi(MessageFormat(
        Msg::BinaryStatus, size, offset, static_cast<unsigned long>(offset),
        size ? 100.0 * static_cast<double>(offset) / static_cast<double>(size) : 0.0)));
}

void BinaryEditorWindow::gotoOffset() {
    const auto typed = platform::ui().promptText(MessageText(Msg::BinaryGoto),
                                                 MessageText(Msg::BinaryOffsetPrompt), {});
    if (!typed || typed->empty())
        return;
    std::string_view digits = *typed;
    // A 0x or 0X prefix switches to base 16. "0x" alone leaves no digits and is rejected.
    const bool hex = digits.starts_with("0x") || digits.starts_with("0X");
    if (hex)
        digits.remove_prefix(2);
    std::uint64_t offset = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), offset, hex ? 16 : 10);
    // Rejected when there are trailing characters (such as "12ab" in decimal), no digits, or a
    // value that overflows 64 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageFormat(Msg::BinaryBadNumber, *typed));
        return;
    }
    // Offsets past the end are clamped to the last page by setOffset.
    view_->setOffset(offset);
}

bool BinaryEditorWindow::searchFrom(std::uint64_t from) {
    // On a match the view moves there; with no match a message is shown and false is returned.
    if (const auto found = file_.find(bytesOf(pattern_), from)) {
        view_->setOffset(*found);
        return true;
    }
    platform::ui().showMessage(MessageText(Msg::BinarySearch),
                               MessageText(Msg::BinaryStringNotFound));
    return false;
}

void BinaryEditorWindow::search() {
    const auto typed = platform::ui().promptText(MessageText(Msg::BinarySearch),
                                                 MessageText(Msg::BinarySearchPrompt), {});
    if (!typed || typed->empty())
        return;
    const auto bytes = ParseHexBytes(*typed);
    if (!bytes) {
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageFormat(Msg::BinaryBadBytes, *typed));
        return;
    }
    // The pattern is kept only after it parses. The search includes the current offset.
    pattern_ = *bytes;
    searchFrom(view_->offset());
}

void BinaryEditorWindow::searchNext() {
    if (!pattern_.empty())
        searchFrom(view_->offset() + 1);
}

// The typed bytes replace as many bytes at the current offset.
void BinaryEditorWindow::change() {
    const std::uint64_t offset = view_->offset();
    const std::string name =
        AsciiLowerCase(std::filesystem::path(file_.path()).filename().string());
    const auto typed = platform::ui().promptText(
        MessageFormat(Msg::BinaryChangeTitle, name),
        MessageFormat(Msg::BinaryChangePrompt, static_cast<long>(offset)), {});
    if (!typed || typed->empty())
        return;
    const auto bytes = ParseHexBytes(*typed);
    if (!bytes) {
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageFormat(Msg::BinaryBadBytes, *typed));
        return;
    }
    // Yes keeps a backup, No writes without one, Cancel writes nothing.
    const auto answer = platform::ui().askYesNoCancel(
        MessageFormat(Msg::BinaryChangeTitle, name),
        MessageFormat(Msg::BinaryBackup, static_cast<long>(offset),
                      static_cast<long>(offset + bytes->size()), static_cast<int>(bytes->size())));
    if (answer == platform::Answer::Cancel)
        return;
    if (!file_.replace(offset, bytes->size(), bytesOf(*bytes), answer == platform::Answer::Yes))
        platform::ui().showError(MessageText(Msg::ErrorTitle), MessageText(Msg::BinaryWriteError));
    // Called even after a failed write, so the view shows the file as it now is.
    view_->fileChanged();
}

} // namespace scrib
