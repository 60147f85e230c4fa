/*
 * Shows a definition in its own tool window and keeps one such window per word. DefinitionText
 * joins the hit's document lines with CR LF and appends the hit's own text. The window converts
 * that text for a read-only, unwrapped view and sizes itself from extent() of the same text.
 * "Goto" hands the file and line to the openAt callback and then closes the window.
 * DefinitionWindows maps each word to a QPointer, so a window deleted on close reads as absent in
 * find().
 */
#include "analysis/ui/definition_window.h"

#include "analysis/analysis_messages.h"
#include "editor/text/document.h"
#include "platform/qt/codepage.h"
#include "platform/qt/print_dialogs.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace scrib {

namespace {

constexpr int kPrintLimit = 32758;
constexpr int kTabColumns = 7;

// Widest line in screen columns (a tab counts 7) and the number of lines; a
// CR ends a line.
std::pair<int, int> extent(std::string_view text) {
    // Example: "ab\r\n\tc" counts two columns at the CR and skips the LF; the tab and c make
    // eight, so the result is {8, 2}.
    int widest = 0;
    int lines = 0;
    int column = 0;
    for (char c : text) {
        if (c == '\r') {
            ++lines;
            widest = std::max(widest, column);
            column = 0;
        } else if (c != '\n') {
            column += c == '\t' ? kTabColumns : 1;
        }
    }
    // A last line without a CR is counted only if it has text, and an empty text still counts as
    // one line.
    if (column > 0)
        ++lines;
    return {std::max(widest, column), std::max(lines, 1)};
}

} // namespace

std::string DefinitionText(const DefinitionHit& hit) {
    std::string text;
    if (hit.document && hit.firstLine > 0) {
        Document& document = *hit.document;
        const TextLine* line = document.lineAt(hit.firstLine);
        for (int number = hit.firstLine; number <= hit.lastLine && line != document.sentinel;
             ++number, line = line->next)
            text += std::string(line->view()) + "\r\n";
    }
    return text + hit.text;
}

std::string DefinitionTitle(const DefinitionHit& hit) {
    const std::string file = hit.document ? hit.document->name : hit.file;
    return MessageFormat(Msg::DefinitionWindowTitle, hit.name, file);
}

DefinitionWindow::DefinitionWindow(const DefinitionHit& hit, const QFont& font,
                                   std::function<void(const std::string&, int)> openAt,
                                   QWidget* parent)
    : QWidget(parent, Qt::Tool), file_(hit.document ? hit.document->name : hit.file),
      line_(hit.line), openAt_(std::move(openAt)) {
    // With this flag, close() deletes the window, and the QPointer held in DefinitionWindows then
    // turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(platform::fromAnsi(DefinitionTitle(hit)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    QMenu* options = menuBar->addMenu(platform::fromAnsi(MessageText(Msg::DefinitionOptions)));
    options->addAction(platform::fromAnsi(MessageText(Msg::DefinitionGoto)), this,
                       &DefinitionWindow::gotoDefinition);
    options->addAction(platform::fromAnsi(MessageText(Msg::DefinitionPrint)), this,
                       &DefinitionWindow::print);
    layout->setMenuBar(menuBar);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setFont(font);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const std::string shown = DefinitionText(hit);
    QString plain = platform::fromAnsi(shown);
    // CR LF becomes LF for the view, and the final newline is dropped so that no empty last line
    // shows.
    plain.remove(QLatin1Char('\r'));
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    text_->setPlainText(plain);
    // Tab stops of seven average characters match the seven columns extent() gives a tab.
    text_->setTabStopDistance(QFontMetricsF(font).averageCharWidth() * kTabColumns);
    layout->addWidget(text_);

    const auto [columns, lines] = extent(shown);
    const QFontMetrics metrics(font);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // One column and one line of margin are added. Example: 8 columns and 2 lines, with a char
    // width of 7, a line height of 14 and a scroll bar of 16, give 79 by 58 plus the menu bar's
    // height.
    resize((columns + 1) * metrics.averageCharWidth() + scrollBar,
           (lines + 1) * metrics.height() + scrollBar + menuBar->sizeHint().height());
}

void DefinitionWindow::gotoDefinition() {
    // Without a file, the window stays open and nothing happens.
    if (file_.empty())
        return;
    if (openAt_)
        openAt_(file_, line_);
    close();
}

void DefinitionWindow::print() {
    QPrinter printer;
    if (!platform::printDialogs().choosePrinter(printer, this, false))
        return;
    // At most kPrintLimit characters are printed, in the view's font.
    QTextDocument document(text_->toPlainText().left(kPrintLimit));
    document.setDefaultFont(text_->font());
    document.print(&printer);
}

void DefinitionWindows::show(const std::string& word, const DefinitionHit& hit) {
    // Any earlier window for the word is closed first. The font is fetched anew each time, so the
    // window uses the current one.
    close(word);
    auto* window = new DefinitionWindow(hit, font_(), openAt_, parent_);
    windows_[word] = window;
    window->show();
    window->raise();
    window->activateWindow();
}

bool DefinitionWindows::focus(const std::string& word) {
    DefinitionWindow* window = find(word);
    if (!window)
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    window->textView()->setFocus();
    return true;
}

void DefinitionWindows::close(const std::string& word) {
    if (DefinitionWindow* window = find(word))
        window->close();
    // The entry is erased even if the window was already gone.
    windows_.erase(word);
}

DefinitionWindow* DefinitionWindows::find(const std::string& word) const {
    const auto it = windows_.find(word);
    return it == windows_.end() ? nullptr : it->second.data();
}

} // namespace scrib
