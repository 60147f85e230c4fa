/*
 * Handles the control's messages: selection, state, options, find and replace, whole-text access
 * and commands, with undo, redo, clipboard, bookmarks, printing and the context menu. Edits made
 * here go through replaceRange(), which records an EditRecord and calls applyEdit(); undo() and
 * redo() replay records through applyEdit() alone, so replaying never records. changed() notifies
 * the host unless notifying_ is off, as during Replace All.
 */
#include "ledit/ledit.h"

#include "ledit/control_texts.h"
#include "platform/qt/codepage.h"
#include "platform/qt/print_dialogs.h"
#include "platform/ui_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ledit {

namespace {

// Bit 0 of the getState() result.
constexpr std::uint32_t kModifiedState = 1;
// The value of `which` that getMenu() answers.
constexpr int kContextMenu = 2;

// Fills the single %d of a control text; a result over 127 bytes is cut short. Example:
// GoToLinePrompt with 250 gives "&Line number (1 - 250):".
std::string formatNumber(ControlText text, std::size_t number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, std::string(TextOf(text)).c_str(),
                  static_cast<int>(number));
    return buffer;
}

// Clipboard and pasted text use either line end; the store's lines are separated by LF.
std::string withLfLineEnds(std::string_view text) {
    // Drops a CR only when an LF follows it, so "a\r\nb\rc" becomes "a\nb\rc"; a lone CR stays as
    // a byte.
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

PositionRecord toRecord(const Selection& selection) {
    auto narrow = [](std::size_t value) { return static_cast<std::uint32_t>(value); };
    return {narrow(selection.anchor.column), narrow(selection.caret.column),
            narrow(selection.anchor.line + 1), narrow(selection.caret.line + 1)};
}

} // namespace

LEdit::LEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    buildMenu();
    remeasure();
}

LEdit::~LEdit() = default;

PositionRecord LEdit::getSel() const {
    return toRecord(selection_);
}

void LEdit::setSel(const PositionRecord& record) {
    auto position = [this](std::uint32_t line, std::uint32_t column) {
        return text_.clamp({line == 0 ? 0 : line - std::size_t{1}, column});
    };
    selection_ = {position(record.anchorLine, record.anchorColumn),
                  position(record.caretLine, record.caretColumn)};
    history_.interruptTyping();
    goalX_ = -1;
    ensureCaretVisible();
    changed();
}

std::uint32_t LEdit::getState() const {
    return history_.atSavedPoint() ? 0 : kModifiedState;
}

void LEdit::clearState() {
    history_.markSaved();
    // The next typed character starts its own record, so undo can stop at the saved text.
    history_.interruptTyping();
}

void LEdit::setNotify(int controlId, LEditHost* host) {
    controlId_ = controlId;
    host_ = host;
}

QMenu* LEdit::getMenu(int which) {
    return which == kContextMenu ? menu_ : nullptr;
}

void LEdit::setTabs(int columns) {
    tabColumns_ = std::clamp(columns, 1, 64);
    metrics_.setTabColumns(tabColumns_);
    repaintAll();
}

void LEdit::setDelimiters(std::span<const DelimiterPair> pairs) {
    rules_ = LexRules(pairs);
    forgetLineStatesFrom(0);
    repaintAll();
}

void LEdit::textLoaded() {
    selection_ = {};
    top_ = {};
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    repaintAll();
}

WordRecord LEdit::getWord() const {
    if (!selection_.empty()) {
        const TextPosition start = selection_.start();
        const TextPosition end = selection_.end();
        const TextPosition lineEnd{start.line, text_.line(start.line).size()};
        return {TokenWord, text_.text(start, std::min(end, lineEnd), "\n")};
    }
    const Selection word = wordAt(selection_.caret);
    return {TokenWord, text_.text(word.anchor, word.caret, "\n")};
}

void LEdit::setOption(std::uint32_t option) {
    // These bits only switch features on; several may be combined, and Repaint is handled last, so
    // Remeasure happens before painting resumes.
    if (option & OptionHoldPainting)
        holdPainting_ = true;
    if (option & OptionColouring)
        colouring_ = true;
    if (option & OptionWordClicks)
        wordClicks_ = true;
    if (option & OptionRemeasure)
        remeasure();
    if (option & OptionRepaint) {
        holdPainting_ = false;
        repaintAll();
    }
}

void LEdit::setOption2(std::uint32_t option) {
    if (option & Option2BookmarkMargin) {
        bookmarkMargin_ = true;
        repaintAll();
    }
}

void LEdit::setFindText(FindSlot which, std::string_view text) {
    (which == FindSlot::Search ? findText_ : replacement_) = text;
}

void LEdit::setFindFlags(std::uint32_t flags) {
    findFlags_ = flags;
}

SearchRequest LEdit::searchRequest(bool up) const {
    return {findText_, up, (findFlags_ & FindWholeWord) != 0, (findFlags_ & FindMatchCase) != 0};
}

std::uint32_t LEdit::find(FindMode mode) {
    switch (mode) {
    case FindMode::Next: {
        const bool up = (findFlags_ & FindUp) != 0;
        // Searching up starts at the selection's start and down at its end, so the current match
        // is not found again.
        const TextPosition from = up ? selection_.start() : selection_.end();
        const std::optional<Selection> found = FindText(text_, from, searchRequest(up));
        if (!found)
            return 0;
        selection_ = *found;
        history_.interruptTyping();
        goalX_ = -1;
        ensureCaretVisible();
        changed();
        return 1;
    }
    case FindMode::ReplaceSelection:
        // Replaces only when the selection is exactly one match of the search text; otherwise
        // nothing changes and 0 is returned.
        if (selection_.empty() ||
            !IsMatch(text_, selection_.start(), selection_.end(), searchRequest(false)))
            return 0;
        replaceSelection(replacement_, Source::Command);
        return 1;
    case FindMode::ReplaceAll: {
        const SearchRequest request = searchRequest(false);
        std::size_t replaced = 0;
        // Each replacement's own notification is muted and the group makes Replace All one undo
        // step; a single notification follows if anything was replaced.
        notifying_ = false;
        history_.beginGroup();
        // Starts at the text's beginning and resumes at the caret, the end of each inserted
        // replacement, so replaced text is not searched again.
        TextPosition from;
        while (const std::optional<Selection> found = FindText(text_, from, request)) {
            replaceRange(*found, replacement_, Source::Command);
            from = selection_.caret;
            ++replaced;
        }
        history_.endGroup();
        notifying_ = true;
        if (replaced)
            changed();
        return replaced ? 1 : 0;
    }
    }
    return 0;
}

void LEdit::setText(std::string text) {
    text_.assign(std::move(text));
    history_.clear();
    selection_ = {};
    bookmarks_.clear();
    goalX_ = -1;
    forgetLineStatesFrom(0);
    top_ = {};
    updateScrollBars();
    repaintAll();
    changed();
}

std::string LEdit::getText() const {
    return text_.wholeText("\r\n");
}

std::size_t LEdit::getTextLength() const {
    return text_.length();
}

bool LEdit::queryCommand(int code) const {
    switch (code) {
    case CmdUndo:
        return history_.canUndo();
    case CmdRedo:
        return history_.canRedo();
    case CmdCut:
    case CmdCopy:
    case CmdClear:
        return !selection_.empty();
    case CmdPaste: {
        // Only whether there is text: asked after every key, it must not fetch it.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    case CmdSelectAll:
    case CmdClearAll:
        return text_.length() != 0;
    case CmdGoToBookmark:
        return !bookmarks_.empty();
    case CmdPrint:
    case CmdPrintSetup:
    case CmdGoToLine:
    case CmdSetBookmark:
        return true;
    default:
        return false;
    }
}

void LEdit::setWrap(int mode) {
    // Any mode other than WrapWords turns wrapping off; wrapped text needs no horizontal scroll
    // bar.
    wrap_ = mode == WrapWords;
    setHorizontalScrollBarPolicy(wrap_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    top_.index = 0;
    ensureCaretVisible();
    repaintAll();
}

void LEdit::clearText() {
    // Going through setText() clears the undo records too, so the removal cannot be undone.
    setText({});
}

void LEdit::runCommand(int code) {
    // Disabled and unknown codes do nothing; for example Undo with no records returns here.
    if (!queryCommand(code))
        return;
    switch (code) {
    case CmdUndo:
        undo();
        break;
    case CmdRedo:
        redo();
        break;
    case CmdCut:
        copy();
        replaceSelection({}, Source::Command);
        break;
    case CmdCopy:
        copy();
        break;
    case CmdPaste:
        paste();
        break;
    case CmdClear:
        replaceSelection({}, Source::Command);
        break;
    case CmdSelectAll:
        selection_ = {{}, text_.end()};
        history_.interruptTyping();
        ensureCaretVisible();
        changed();
        break;
    case CmdClearAll:
        replaceRange({{}, text_.end()}, {}, Source::Command);
        break;
    case CmdGoToLine:
        goToLine();
        break;
    case CmdSetBookmark:
        toggleBookmark();
        break;
    case CmdGoToBookmark:
        goToNextBookmark();
        break;
    case CmdPrint:
        print();
        break;
    case CmdPrintSetup:
        setUpPrinter();
        break;
    }
}

void LEdit::replaceSelection(std::string_view text, Source source) {
    replaceRange(selection_, text, source);
}

void LEdit::replaceRange(Selection range, std::string_view text, Source source) {
    // The removed text is read before applyEdit() changes the store; the before and after
    // selections let undo and redo restore the selection. Only typed edits may merge.
    const TextPosition start = range.start();
    const TextPosition end = range.end();
    EditRecord record;
    record.at = start;
    record.removed = text_.text(start, end, "\n");
    record.inserted = std::string(text);
    record.before = selection_;
    const TextPosition caret = applyEdit(start, end, text);
    selection_ = {caret, caret};
    record.after = selection_;
    history_.record(std::move(record), source == Source::Typed);
    goalX_ = -1;
    ensureCaretVisible();
    changed();
}

TextPosition LEdit::applyEdit(TextPosition at, TextPosition removedEnd, std::string_view inserted) {
    const std::size_t removedLines = removedEnd.line - at.line;
    const auto insertedLines =
        static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), '\n'));
    if (at != removedEnd)
        text_.erase(at, removedEnd);
    const TextPosition end = inserted.empty() ? at : text_.insert(at, inserted);

    // Bookmarks on removed line ends join the first line; those below move.
    std::vector<std::size_t> moved;
    for (std::size_t line : bookmarks_) {
        if (line > at.line && line <= at.line + removedLines)
            continue;
        moved.push_back(line > at.line ? line - removedLines + insertedLines : line);
    }
    bookmarks_ = std::move(moved);
    // Cached lexer states from the edited line on are dropped, as they may no longer hold.
    forgetLineStatesFrom(at.line);
    updateScrollBars();
    repaintAll();
    return end;
}

void LEdit::undo() {
    const std::span<const EditRecord> records = history_.takeUndo();
    // Undone last first: each record's inserted text, from at to its computed end, is removed and
    // its removed text put back; the selection returns to that before the group.
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        applyEdit(record->at, EndOfInsert(record->at, record->inserted), record->removed);
    selection_ = records.front().before;
    goalX_ = -1;
    ensureCaretVisible();
    changed();
}

void LEdit::redo() {
    const std::span<const EditRecord> records = history_.takeRedo();
    for (const EditRecord& record : records)
        applyEdit(record.at, EndOfInsert(record.at, record.removed), record.inserted);
    selection_ = records.back().after;
    goalX_ = -1;
    ensureCaretVisible();
    changed();
}

std::string LEdit::selectedText() const {
    return text_.text(selection_.start(), selection_.end(), "\n");
}

void LEdit::copy() const {
    // Line ends stay LF on the clipboard; the bytes are converted to Unicode first.
    QApplication::clipboard()->setText(platform::fromAnsi(selectedText()));
}

void LEdit::paste() {
    const std::string text = platform::toAnsi(QApplication::clipboard()->text());
    // Pasting starts a new record even in the middle of typing, and CR LF from the clipboard
    // becomes LF.
    history_.interruptTyping();
    replaceSelection(withLfLineEnds(text), Source::Command);
}

void LEdit::goToLine() {
    const std::size_t lines = text_.lineCount();
    // The prompt shows the line count and offers the caret's 1-based line as the answer.
    const std::optional<std::string> answer = platform::ui().promptText(
        TextOf(ControlText::GoToLineTitle), formatNumber(ControlText::GoToLinePrompt, lines),
        std::to_string(selection_.caret.line + 1));
    if (!answer)
        return;
    std::size_t line = 0;
    const char* first = answer->data();
    const char* last = first + answer->size();
    const auto [end, error] = std::from_chars(first, last, line);
    // The whole answer must be a number from 1 to the line count: "0", "12a" and " 12" are
    // rejected with a message.
    if (error != std::errc() || end != last || line < 1 || line > lines) {
        platform::ui().showMessage(TextOf(ControlText::GoToLineTitle),
                                   formatNumber(ControlText::LineOutOfRange, lines));
        return;
    }
    moveCaret({line - 1, 0}, false);
}

void LEdit::toggleBookmark() {
    const std::size_t line = selection_.caret.line;
    // Binary search keeps the list ascending; toggling a marked line removes its bookmark.
    auto at = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), line);
    if (at != bookmarks_.end() && *at == line)
        bookmarks_.erase(at);
    else
        bookmarks_.insert(at, line);
    repaintAll();
}

void LEdit::goToNextBookmark() {
    auto next = std::upper_bound(bookmarks_.begin(), bookmarks_.end(), selection_.caret.line);
    moveCaret({next == bookmarks_.end() ? bookmarks_.front() : *next, 0}, false);
}

QPrinter& LEdit::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void LEdit::print() {
    QPrinter& target = printer();
    if (host_)
        target.setDocName(platform::fromAnsi(host_->documentTitle()));
    if (!platform::printDialogs().choosePrinter(target, this, !selection_.empty()))
        return;
    printTo(target, target.printRange() == QPrinter::Selection);
}

void LEdit::setUpPrinter() {
    platform::printDialogs().setUpPage(printer(), this);
}

void LEdit::changed() {
    if (notifying_ && host_)
        host_->controlNotification(controlId_, NotifyChange);
}

void LEdit::buildMenu() {
    menu_ = new QMenu(this);
    auto add = [this](ControlText text, int code) {
        // Each action keeps its command code in its data; aboutToShow enables it from
        // queryCommand(), leaving items without data, such as separators or owner items, alone.
        QAction* action = menu_->addAction(platform::fromAnsi(TextOf(text)));
        action->setData(code);
        connect(action, &QAction::triggered, this, [this, code] { runCommand(code); });
    };
    add(ControlText::Undo, CmdUndo);
    add(ControlText::Redo, CmdRedo);
    menu_->addSeparator();
    add(ControlText::Cut, CmdCut);
    add(ControlText::Copy, CmdCopy);
    add(ControlText::Paste, CmdPaste);
    add(ControlText::Delete, CmdClear);
    menu_->addSeparator();
    add(ControlText::SelectAll, CmdSelectAll);
    add(ControlText::GoToLine, CmdGoToLine);
    add(ControlText::SetBookmark, CmdSetBookmark);
    add(ControlText::GoToBookmark, CmdGoToBookmark);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : menu_->actions())
            if (action->data().isValid())
                action->setEnabled(queryCommand(action->data().toInt()));
    });
}

} // namespace ledit
