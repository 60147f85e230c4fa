// The control driven as a user and as its owner drive it: keys, mouse,
// messages, commands; what it shows is checked on a grab of its window.
#include "ledit/ledit.h"
#include "platform/qt/print_dialogs.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace ledit {
namespace {

constexpr ColorRef kBackground = Rgb(250, 250, 250);
constexpr ColorRef kText = Rgb(0, 0, 0);
constexpr ColorRef kSelectionBackground = Rgb(0, 0, 160);
constexpr ColorRef kSelectionText = Rgb(255, 255, 255);
constexpr ColorRef kKeyword = Rgb(220, 0, 0);

// ColorRef holds red in the low byte, green in the next and blue in the third, so kKeyword unpacks
// to QColor(220, 0, 0).
QColor color(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The owner: answers with fixed colours, "class" as a keyword, and records what it is told.
class RecordingHost : public LEditHost {
public:
    // Counts NotifyChange notifications, so a test can measure how many changes an action
    // produced.
    int changes = 0;
    std::vector<WordRecord> requests;
    std::vector<std::string> clicked;

    // Every notification must carry the id 1000 that SetUp passes to setNotify.
    void controlNotification(int controlId, Notification code) override {
        EXPECT_EQ(controlId, 1000);
        if (code == NotifyChange)
            ++changes;
    }
    // Printing asks for a white background and the screen gets kBackground; the text is black
    // either way.
    EditColours editColours(bool printing) override {
        return {printing ? Rgb(255, 255, 255) : kBackground, kText};
    }
    EditColours selectionColours() override { return {kSelectionBackground, kSelectionText}; }
    // Every token the control offers is recorded. Only "class" gets a colour; any other token gets
    // none.
    std::optional<ColorRef> tokenColour(const WordRecord& token) override {
        requests.push_back(token);
        if (token.text == "class")
            return kKeyword;
        return std::nullopt;
    }
    void wordClicked(const WordRecord& word) override { clicked.push_back(word.text); }
    std::string documentTitle() override { return "account.e"; }
};

// With this table the control reads "\"s\"" as one quoted token, ":=" as an operator and "--" to
// the end of the line as a comment, as the colouring test shows.
const std::vector<DelimiterPair> kTable = {{'"', '\\'}, {'-', '-'}, {':', '='}};

class LEditWindowTest : public testing::Test {
protected:
    // The notify target is set first so the host receives every change. The window is shown,
    // activated and focused because QTest key clicks go to the focused widget and the caret check
    // needs focus.
    void SetUp() override {
        edit.setNotify(1000, &host);
        edit.setDelimiters(kTable);
        edit.setOption(OptionColouring | OptionWordClicks);
        edit.resize(480, 320);
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        QApplication::processEvents();
    }

    // Pending events are processed first so that the last change has been painted before the
    // viewport is captured.
    QImage grab() {
        QApplication::processEvents();
        return edit.viewport()->grab().toImage();
    }

    // Whether some pixel of the cell has the colour, give or take antialiasing.
    static bool cellHas(const QImage& image, const QRect& cell, const QColor& wanted) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Each channel may differ by less than 40, which allows for antialiased glyph
                // edges.
                if (std::abs(pixel.red() - wanted.red()) < 40 &&
                    std::abs(pixel.green() - wanted.green()) < 40 &&
                    std::abs(pixel.blue() - wanted.blue()) < 40)
                    return true;
            }
        return false;
    }

    void type(const char* text) { QTest::keyClicks(&edit, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&edit, k, modifiers);
    }
    // A PositionRecord gives two columns and then two lines. Lines count from 1 and columns from
    // 0, and equal columns on one line make an empty selection at that place.
    void caretAt(std::uint32_t line, std::uint32_t column) {
        edit.setSel({column, column, line, line});
    }

    RecordingHost host;
    LEdit edit;
};

TEST_F(LEditWindowTest, TypingUndoRedoAndTheModifiedState) {
    // setText accepts "\n" line ends, but getText returns "\r\n".
    edit.setText("feature\n");
    edit.clearState();
    EXPECT_EQ(edit.getState(), 0u);
    caretAt(1, 7);
    const int before = host.changes;
    type(" make");
    EXPECT_EQ(edit.getText(), "feature make\r\n");
    EXPECT_EQ(edit.getState(), 1u);
    // Five characters are typed, so at least five change notifications are expected.
    EXPECT_GE(host.changes - before, 5);
    EXPECT_EQ(edit.getSel(), (PositionRecord{12, 12, 1, 1}));

    edit.runCommand(CmdUndo); // the typed characters go as one
    EXPECT_EQ(edit.getText(), "feature\r\n");
    EXPECT_EQ(edit.getState(), 0u);
    // The single undo removed the whole typed run, so there is nothing left to undo.
    EXPECT_FALSE(edit.queryCommand(CmdUndo));
    edit.runCommand(CmdRedo);
    EXPECT_EQ(edit.getText(), "feature make\r\n");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // nothing left to redo
    EXPECT_EQ(edit.getText(), "feature make\r\n");
}

struct KeyCase {
    const char* name;
    const char* text;
    PositionRecord start;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char* result;
    PositionRecord selection;
};

TEST_F(LEditWindowTest, KeysMoveSelectAndEdit) {
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto control = Qt::ControlModifier;
    // The columns count characters, so "\tdo" has the caret at 3 after the 'o'. Each case checks
    // both the resulting text, always with "\r\n" line ends, and the selection the keys leave
    // behind.
    const KeyCase cases[] = {
        {"return keeps the indent",
         "\tdo",
         {3, 3, 1, 1},
         {{Qt::Key_Return, none}},
         "\tdo\r\n\t",
         {1, 1, 2, 2}},
        {"backspace joins lines",
         "ab\ncd",
         {0, 0, 2, 2},
         {{Qt::Key_Backspace, none}},
         "abcd",
         {2, 2, 1, 1}},
        {"delete at line end joins",
         "ab\ncd",
         {2, 2, 1, 1},
         {{Qt::Key_Delete, none}},
         "abcd",
         {2, 2, 1, 1}},
        {"shift+end selects, typing replaces",
         "abc def",
         {4, 4, 1, 1},
         {{Qt::Key_End, shift}, {Qt::Key_X, none}},
         "abc x",
         {5, 5, 1, 1}},
        {"home goes to the indent, then to column 0",
         "  ab",
         {4, 4, 1, 1},
         {{Qt::Key_Home, none}},
         "  ab",
         {2, 2, 1, 1}},
        {"home twice",
         "  ab",
         {4, 4, 1, 1},
         {{Qt::Key_Home, none}, {Qt::Key_Home, none}},
         "  ab",
         {0, 0, 1, 1}},
        {"ctrl+right skips a word",
         "one two",
         {0, 0, 1, 1},
         {{Qt::Key_Right, control}},
         "one two",
         {4, 4, 1, 1}},
        {"ctrl+backspace deletes a word",
         "one two",
         {7, 7, 1, 1},
         {{Qt::Key_Backspace, control}},
         "one ",
         {4, 4, 1, 1}},
        {"down keeps the column",
         "abcdef\nab\nabcdef",
         {4, 4, 1, 1},
         {{Qt::Key_Down, none}, {Qt::Key_Down, none}},
         "abcdef\r\nab\r\nabcdef",
         {4, 4, 3, 3}},
        {"ctrl+shift+end selects to the end",
         "a\nbc",
         {0, 0, 1, 1},
         {{Qt::Key_End, control | shift}},
         "a\r\nbc",
         {0, 2, 1, 2}},
        {"left on a selection goes to its start",
         "abcd",
         {3, 1, 1, 1},
         {{Qt::Key_Left, none}},
         "abcd",
         {1, 1, 1, 1}},
        {"tab is text", "ab", {1, 1, 1, 1}, {{Qt::Key_Tab, none}}, "a\tb", {2, 2, 1, 1}},
    };
    for (const KeyCase& c : cases) {
        // The same control is reused for every case; setText resets it, and the trace labels any
        // failure with the case's name.
        SCOPED_TRACE(c.name);
        edit.setText(c.text);
        edit.setSel(c.start);
        for (const auto& [k, modifiers] : c.keys)
            key(k, modifiers);
        EXPECT_EQ(edit.getText(), c.result);
        EXPECT_EQ(edit.getSel(), c.selection);
    }
}

TEST_F(LEditWindowTest, SelectionCaretAndBookmarkAreVisible) {
    edit.setOption2(Option2BookmarkMargin);
    edit.setText("first line\nsecond line\nthird line");
    caretAt(2, 3);
    edit.runCommand(CmdSetBookmark);
    edit.setSel({0, 5, 3, 3});
    QImage image = grab();
    EXPECT_TRUE(cellHas(image, edit.cellRect({2, 1}), color(kSelectionBackground)));
    EXPECT_TRUE(cellHas(image, edit.cellRect({2, 1}), color(kSelectionText)));
    EXPECT_FALSE(cellHas(image, edit.cellRect({0, 1}), color(kSelectionBackground)));
    const QRect line2 = edit.cellRect({1, 0});
    const QRect margin(0, line2.top(), line2.left() - 2, line2.height());
    EXPECT_TRUE(cellHas(image, margin, QColor(0x2A, 0x5D, 0xB0)));
    EXPECT_EQ(edit.bookmarks(), (std::vector<std::size_t>{1}));

    // An empty selection shows the caret in the text colour at its cell's left edge.
    caretAt(1, 4);
    image = grab();
    ASSERT_TRUE(edit.hasFocus()) << QApplication::focusWidget();
    const QRect caret = edit.caretRect();
    EXPECT_TRUE(cellHas(image, QRect(caret.left(), caret.top(), 2, caret.height()), color(kText)));
}

TEST_F(LEditWindowTest, BookmarksMoveWithTheirLinesAndAreVisited) {
    edit.setText("a\nb\nc\nd");
    caretAt(2, 0);
    edit.runCommand(CmdSetBookmark);
    caretAt(4, 0);
    edit.runCommand(CmdSetBookmark);
    caretAt(1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(edit.bookmarks(), (std::vector<std::size_t>{2, 4}));
    edit.runCommand(CmdGoToBookmark);
    EXPECT_EQ(edit.getSel().caretLine, 3u);
    edit.runCommand(CmdGoToBookmark);
    EXPECT_EQ(edit.getSel().caretLine, 5u);
    edit.runCommand(CmdGoToBookmark); // round to the first again
    EXPECT_EQ(edit.getSel().caretLine, 3u);
}

TEST_F(LEditWindowTest, TheOwnerColoursEachTokenButNotComments) {
    edit.setText("class x := \"s\" -- note");
    grab();
    // The requests from the first paint are thrown away, so the list holds only the tokens offered
    // during the second grab.
    host.requests.clear();
    const QImage image = grab();
    EXPECT_TRUE(cellHas(image, edit.cellRect({0, 1}), color(kKeyword)));
    EXPECT_FALSE(cellHas(image, edit.cellRect({0, 6}), color(kKeyword)));
    std::vector<std::pair<std::uint16_t, std::string>> asked;
    for (const WordRecord& request : host.requests)
        asked.emplace_back(request.kind, request.text);
    // "note", which follows "--", is never offered, so text in a comment is not coloured by the
    // owner.
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint16_t, std::string>>{{TokenWord, "class"},
                                                                         {TokenWord, "x"},
                                                                         {TokenOperator, ":="},
                                                                         {TokenQuoted, "\"s\""}}));
}

TEST_F(LEditWindowTest, FindReplaceAndReplaceAll) {
    edit.setText("make make\nremake MAKE");
    edit.setFindText(FindSlot::Search, "make");
    edit.setFindText(FindSlot::Replacement, "build");
    // Whole words without FindMatchCase, so the search ignores case.
    edit.setFindFlags(FindWholeWord);
    EXPECT_EQ(edit.find(FindMode::Next), 1u);
    EXPECT_EQ(edit.getSel(), (PositionRecord{0, 4, 1, 1}));
    // ReplaceSelection replaces only the selected match and leaves an empty selection, so the
    // second call has nothing to replace and returns 0.
    EXPECT_EQ(edit.find(FindMode::ReplaceSelection), 1u);
    EXPECT_EQ(edit.getText(), "build make\r\nremake MAKE");
    EXPECT_EQ(edit.find(FindMode::ReplaceSelection), 0u); // the selection is empty now
    EXPECT_EQ(edit.find(FindMode::Next), 1u);
    EXPECT_EQ(edit.find(FindMode::Next), 1u); // MAKE: case ignored, "remake" skipped
    EXPECT_EQ(edit.getSel(), (PositionRecord{7, 11, 2, 2}));
    EXPECT_EQ(edit.find(FindMode::Next), 0u);
    edit.setFindFlags(FindWholeWord | FindUp);
    EXPECT_EQ(edit.find(FindMode::Next), 1u);
    EXPECT_EQ(edit.getSel(), (PositionRecord{6, 10, 1, 1}));

    edit.setFindFlags(FindMatchCase);
    // With FindMatchCase alone, matches need not be whole words: "make" and the "make" in "remake"
    // are replaced and "MAKE" is not. The call returns 1 although it made two replacements.
    EXPECT_EQ(edit.find(FindMode::ReplaceAll), 1u);
    EXPECT_EQ(edit.getText(), "build build\r\nrebuild MAKE");
    edit.runCommand(CmdUndo); // one step for all of them
    EXPECT_EQ(edit.getText(), "build make\r\nremake MAKE");
    edit.setFindText(FindSlot::Search, "absent");
    EXPECT_EQ(edit.find(FindMode::ReplaceAll), 0u);
}

TEST_F(LEditWindowTest, EveryByteOfTheTextSurvivesIncludingNul) {
    // The length is given explicitly so the embedded NUL and the high bytes are kept in the
    // string.
    const std::string text("a\0b\x80\xFF\r\nnext", 10);
    edit.setText(text);
    EXPECT_EQ(edit.getText(), text);
    EXPECT_EQ(edit.getTextLength(), text.size());
    caretAt(1, 2);
    type("x");
    // The 'x' goes in at column 2, right after the NUL, and every other byte stays as it was.
    EXPECT_EQ(edit.getText(), std::string("a\0x", 3) + text.substr(2));
}

TEST_F(LEditWindowTest, CutCopyAndPasteGoThroughTheClipboard) {
    edit.setText("alpha beta");
    edit.setSel({0, 5, 1, 1});
    edit.runCommand(CmdCut);
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha");
    EXPECT_EQ(edit.getText(), " beta");
    caretAt(1, 5);
    edit.runCommand(CmdPaste);
    EXPECT_EQ(edit.getText(), " betaalpha");
    QApplication::clipboard()->setText("one\r\ntwo");
    edit.runCommand(CmdPaste);
    EXPECT_EQ(edit.getText(), " betaalphaone\r\ntwo");
    EXPECT_EQ(edit.getSel(), (PositionRecord{3, 3, 2, 2}));
    edit.setSel({0, 3, 2, 2});
    edit.runCommand(CmdCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    // Copy may be enabled only when the selection is not empty.
    EXPECT_FALSE(edit.queryCommand(CmdCopy) && edit.getSel().empty());
}

TEST_F(LEditWindowTest, GoToLineAsksForTheLine) {
    platform::ScriptedUi ui;
    // While scoped exists, the control's prompts and messages go to the scripted ui instead of
    // real dialogs.
    platform::ScopedUi scoped(ui);
    edit.setText("1\n2\n3\n4");
    ui.answerText("3");
    edit.runCommand(CmdGoToLine);
    EXPECT_EQ(edit.getSel(), (PositionRecord{0, 0, 3, 3}));
    ui.answerText("9");
    edit.runCommand(CmdGoToLine);
    EXPECT_EQ(edit.getSel(), (PositionRecord{0, 0, 3, 3}));
    EXPECT_EQ(ui.texts(platform::ScriptedUi::Kind::Message),
              (std::vector<std::string>{"Enter a line number between 1 and 4."}));
}

TEST_F(LEditWindowTest, AClickOnAWordTellsTheOwner) {
    edit.setText("deposit (sum)");
    // Column 10 falls inside "sum" (columns 9 to 11); the owner is told the word and the caret
    // goes to the clicked column without selecting anything.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cellRect({0, 10}).center());
    EXPECT_EQ(host.clicked, (std::vector<std::string>{"sum"}));
    EXPECT_EQ(edit.getSel(), (PositionRecord{10, 10, 1, 1}));
    EXPECT_EQ(edit.getWord().text, "sum");
    // Column 8 holds "(", which is not a word, so the owner hears nothing more.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cellRect({0, 8}).center());
    EXPECT_EQ(host.clicked.size(), 1u); // "(" is no word
}

TEST_F(LEditWindowTest, WrappedLinesMoveByRows) {
    edit.setWrap(WrapWords);
    std::string words;
    // 40 words of 5 characters make one 200-character line, too long for a single row at this
    // width.
    for (int i = 0; i < 40; ++i)
        words += "word ";
    edit.setText(words + "\nend");
    caretAt(1, 0);
    key(Qt::Key_Down);
    const PositionRecord second = edit.getSel();
    // Down stays in the same line but moves to a later column, and that column's cell is on a
    // lower row.
    EXPECT_EQ(second.caretLine, 1u);
    EXPECT_GT(second.caretColumn, 0u);
    EXPECT_GT(edit.cellRect({0, second.caretColumn}).top(), edit.cellRect({0, 0}).top());
    EXPECT_EQ(edit.horizontalScrollBar()->isVisible(), false);

    // The view's top row is a late row of a line that an undo then shortens.
    edit.resize(480, edit.height() - edit.viewport()->height() + 2 * edit.caretRect().height());
    QApplication::processEvents();
    caretAt(2, 0);
    edit.setFindFlags(0);
    edit.setFindText(FindSlot::Search, "word");
    edit.setFindText(FindSlot::Replacement, "wordwordword");
    ASSERT_EQ(edit.find(FindMode::ReplaceAll), 1u);
    caretAt(2, 0);
    ASSERT_FALSE(edit.cellRect({0, 0}).isValid());
    edit.runCommand(CmdUndo);
    EXPECT_EQ(edit.getText(), words + "\r\nend");
    // The top row is now the shortened line's last one, above the caret's.
    EXPECT_TRUE(edit.cellRect({0, words.size() - 1}).isValid());
    EXPECT_TRUE(edit.caretRect().isValid());
}

// Printing goes to a PDF file when the dialog chooses one.
class PdfPrintDialogs : public platform::PrintDialogs {
public:
    explicit PdfPrintDialogs(std::string path) : path_(std::move(path)) {}
    // Sends output to a PDF at path_ and accepts, so printing needs no printer; page setup is
    // accepted and preview does nothing.
    bool choosePrinter(QPrinter& printer, QWidget*, bool) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path_));
        return true;
    }
    bool setUpPage(QPrinter&, QWidget*) override { return true; }
    void preview(QPrinter&, QWidget*, const std::function<void(QPrinter&)>&) override {}

private:
    std::string path_;
};

TEST_F(LEditWindowTest, PrintingMakesPagesWithoutAPrinter) {
    testing_support::TempDir dir;
    auto pagesPrinted = [&](const std::string& text) {
        PdfPrintDialogs dialogs(dir.file("out.pdf"));
        // Installed only for this print and cleared before dialogs goes out of scope at the end of
        // the lambda.
        platform::setPrintDialogs(&dialogs);
        edit.setText(text);
        edit.runCommand(CmdPrint);
        platform::setPrintDialogs(nullptr);
        const std::string pdf = testing_support::ReadFile(dir.file("out.pdf"));
        EXPECT_TRUE(pdf.starts_with("%PDF"));
        // The first "/Count " entry in the PDF gives the page count; stoi reads the digits after
        // it and stops at the first character that isn't one. A PDF without the entry counts as 0
        // pages.
        const std::size_t count = pdf.find("/Count ");
        return count == std::string::npos ? 0 : std::stoi(pdf.substr(count + 7, 6));
    };
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "class line " + std::to_string(i) + "\n";
    // One line fits on one page, while 400 lines must need more than two.
    EXPECT_EQ(pagesPrinted("class A"), 1);
    EXPECT_GT(pagesPrinted(text), 2);
}

} // namespace
} // namespace ledit
