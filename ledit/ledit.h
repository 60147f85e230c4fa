// The LEdit edit control: a scrolling text window for single-byte text, driven
// by the messages Yarn sends it. Each message is a member function named after
// it (with the message number in its comment); each command code runs through
// runCommand() and is asked about with queryCommand(). The control tells its
// owner (an LEditHost) of changes and asks it for colours, as its notifications
// and view messages do.
//
// Inside: the text is a TextStore (blocks of lines), edits are recorded in an
// EditHistory, lines are cut into tokens by the owner's delimiter table, and
// glyphs are placed by whole-pixel advances so any font works. Painting and
// every edit cost what the visible rows and the edited lines hold, not the
// length of the text.
#pragma once

#include "ledit/edit_history.h"
#include "ledit/glyph_metrics.h"
#include "ledit/ledit_messages.h"
#include "ledit/lexer.h"
#include "ledit/text_search.h"
#include "ledit/text_store.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QMenu;
class QPrinter;

namespace ledit {

struct EditColours {
    ColorRef background = 0xFFFFFF;
    ColorRef text = 0;
};

// The owner's side: what the control sends to the window named by LEM_SETNOTIFY.
class LEditHost {
public:
    virtual ~LEditHost() = default;
    // WM_COMMAND from the control: its id and a notification code.
    virtual void controlNotification(int controlId, Notification code) = 0;
    // WM_CTLCOLOREDIT: the background and the colour of text drawn without a
    // token request, on the screen or on a printer.
    virtual EditColours editColours(bool printing) = 0;
    // 1069: the selection's background and text colours.
    virtual EditColours selectionColours() = 0;
    // 1070: the colour of a token about to be drawn; none keeps the text colour.
    virtual std::optional<ColorRef> tokenColour(const WordRecord& token) = 0;
    // 1073: a word was clicked.
    virtual void wordClicked(const WordRecord& word) = 0;
    // 1124: the title of the document shown (printed in page headers).
    virtual std::string documentTitle() = 0;
};

class LEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LEdit(QWidget* parent = nullptr);
    ~LEdit() override;

    // LEM_GETSEL (1024)
    PositionRecord getSel() const;
    // LEM_SETSEL (1025): clamped into the text and made visible.
    void setSel(const PositionRecord& record);
    // LEM_GETSTATE (1032): bit 0 set while the text differs from the last one
    // loaded or saved.
    std::uint32_t getState() const;
    // LEM_CLEARSTATE (1033): the text as it stands counts as saved; undo stays.
    void clearState();
    // LEM_SETFONT (1035)
    void setFont(const LogFont& font);
    // LEM_SETNOTIFY (1036)
    void setNotify(int controlId, LEditHost* host);
    // LEM_GETMENU (1037): the context menu (which = 2), to which owners may add
    // items; null for anything else.
    QMenu* getMenu(int which);
    // LEM_SETTABS (1051): 1 to 64 columns.
    void setTabs(int columns);
    // LEM_SETDELIMITERS (1052)
    void setDelimiters(std::span<const DelimiterPair> pairs);
    // LEM_TEXTLOADED (1053): a file's text was set; the view goes to its start.
    void textLoaded();
    // LEM_GETWORD (1064): the selected text up to its first line end, or the
    // word at the caret.
    WordRecord getWord() const;
    // LEM_SETOPTION (1067), LEM_SETOPTION2 (1087): the Option and Option2 bits.
    void setOption(std::uint32_t option);
    void setOption2(std::uint32_t option);
    // LEM_SETFINDTEXT (1090), LEM_SETFINDFLAGS (1092)
    void setFindText(FindSlot which, std::string_view text);
    void setFindFlags(std::uint32_t flags);
    // LEM_FIND (1094): 1 when found, or when the selection matched (and was
    // replaced), or when Replace All replaced anything; else 0.
    std::uint32_t find(FindMode mode);
    // LEM_SETTEXT (1095): replaces the whole text, every byte kept (NUL too);
    // the control keeps the string it is given. The undo records go.
    void setText(std::string text);
    // LEM_GETTEXT (1096): the lines joined with CR LF.
    std::string getText() const;
    // LEM_GETTEXTLENGTH (1097)
    std::size_t getTextLength() const;
    // LEM_QUERYCOMMAND (1099): whether the command can run now.
    bool queryCommand(int code) const;
    // LEM_SETWRAP (1103): WrapWords or WrapOff.
    void setWrap(int mode);
    // WM_CLEAR: the whole text goes, not recorded for undo.
    void clearText();
    // WM_COMMAND: one of the Command codes; others are ignored.
    void runCommand(int code);

    // The pages of the text (or of the selection) on a printer: Print and Print Preview.
    void printTo(QPrinter& printer, bool selectionOnly);
    // The printer that Print, Print Setup and a preview use, kept between them.
    QPrinter& printer();

    // What the window shows, for the owner's status and for tests.
    const TextStore& text() const { return text_; }
    const std::vector<std::size_t>& bookmarks() const { return bookmarks_; }
    // The viewport rectangle of a character cell (line and column from 0);
    // empty when it is not on the screen.
    QRect cellRect(TextPosition position) const;
    QRect caretRect() const { return cellRect(selection_.caret); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A row of the window: a line and which of its wrapped rows.
    struct Row {
        std::size_t line = 0;
        std::size_t index = 0;
        bool operator==(const Row&) const = default;
    };
    enum class Source { Typed, Command };

    // Editing (ledit.cpp).
    void replaceSelection(std::string_view text, Source source);
    void replaceRange(Selection range, std::string_view text, Source source);
    // Changes the text without recording; returns the end of the inserted text.
    TextPosition applyEdit(TextPosition at, TextPosition removedEnd, std::string_view inserted);
    void undo();
    void redo();
    void copy() const;
    void paste();
    void goToLine();
    void toggleBookmark();
    void goToNextBookmark();
    void print();
    void setUpPrinter();
    SearchRequest searchRequest(bool up) const;
    void changed();
    std::string selectedText() const;

    // Layout and painting (ledit_paint.cpp).
    void remeasure();
    void repaintAll();
    int textLeft() const;
    int visibleRows() const;
    std::vector<std::size_t> rowStarts(std::size_t line) const;
    Row rowOf(TextPosition position) const;
    std::optional<Row> nextRow(Row row) const;
    std::optional<Row> previousRow(Row row) const;
    std::string_view rowText(Row row, const std::vector<std::size_t>& starts) const;
    void updateScrollBars();
    void ensureCaretVisible();
    void scrollToRow(Row top);
    LineState lineStateAt(std::size_t line);
    void forgetLineStatesFrom(std::size_t line);
    TextPosition positionAt(QPoint point) const;
    EditColours editColours(bool printing) const;
    EditColours selectionColours() const;
    QColor tokenColour(std::string_view line, const Token& token, ColorRef text) const;

    // Input (ledit_input.cpp).
    void moveCaret(TextPosition to, bool extend);
    void moveRows(int rows, bool extend);
    TextPosition wordBoundary(TextPosition from, bool forward) const;
    void typeText(const std::string& text);
    void newLine();
    void deleteBackward();
    void deleteForward();
    void restartCaretBlink();
    Selection wordAt(TextPosition position) const;
    void buildMenu();

    TextStore text_;
    EditHistory history_;
    Selection selection_;
    int goalX_ = -1; // the x that up and down keep; -1: the caret's
    GlyphMetrics metrics_;
    int tabColumns_ = 4;
    bool wrap_ = false;
    LexRules rules_;
    std::vector<LineState> lineStates_; // start state of each line up to statesKnown_
    std::size_t statesKnown_ = 1;
    std::vector<std::size_t> bookmarks_; // lines, ascending

    bool colouring_ = false;
    bool wordClicks_ = false;
    bool holdPainting_ = false;
    bool bookmarkMargin_ = false;
    bool notifying_ = true;

    std::string findText_;
    std::string replacement_;
    std::uint32_t findFlags_ = 0;

    Row top_;
    bool syncingBars_ = false;
    bool selecting_ = false; // a mouse button is down over the text
    bool caretOn_ = true;
    QBasicTimer caretBlink_;

    LEditHost* host_ = nullptr;
    int controlId_ = 0;
    QMenu* menu_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace ledit
