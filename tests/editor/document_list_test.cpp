/*
 * Exercises the editor's document and view lists and the recent-files record. Documents form a
 * linked list from editor.documents, kept in case-sensitive name order with capitals first. Views
 * form a list from editor.views in creation order, and each document counts its views. The tests
 * drive FindDocument, CreateView, ActivateView and CloseView through the EditorTest fixture and
 * answer close prompts with the scripted UI.
 */
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/primitives.h"
#include "editor/text/recent_files.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

using platform::ScriptedUi;

// Walks the next pointers from editor.documents, so the result shows the list's actual order.
std::vector<std::string> documentNames(const Editor& editor) {
    std::vector<std::string> names;
    for (Document* document = editor.documents; document; document = document->next)
        names.push_back(document->name);
    return names;
}

TEST_F(EditorTest, DocumentsAreKeptSortedAndUniqueByName) {
    for (const char* name : {"b.c", "B.c", "a.c", "c.c", "b.c"})
        FindDocument(editor, name, true);
    // The second 'b.c' finds the existing document rather than adding one, and 'B.c' sorts before
    // 'a.c' because capitals come first.
    EXPECT_EQ(documentNames(editor), (std::vector<std::string>{"B.c", "a.c", "b.c", "c.c"}));
    EXPECT_EQ(FindDocument(editor, "b.c", false), FindDocument(editor, "b.c", true));
    EXPECT_EQ(FindDocument(editor, "d.c", false), nullptr);

    // Renaming moves the document to the sorted position of its new name, here from the first
    // lowercase slot to the last.
    RenameDocument(editor, *FindDocument(editor, "a.c", false), "z.c");
    EXPECT_EQ(documentNames(editor), (std::vector<std::string>{"B.c", "b.c", "c.c", "z.c"}));
}

TEST_F(EditorTest, ViewsKeepCreationOrderAndSaveTheirCaretWhenLeft) {
    EditView* first = open("one\ntwo\nthree\n", "a.txt");
    setCaret(2, 2);
    view().markLine = document().lineAt(3);
    view().markColumn = 1;
    EditView* second = openSecondView();
    EXPECT_EQ(second->caretLine, document().lineAt(2)) << "a new view starts at the saved caret";
    EXPECT_EQ(second->caretColumn, 2);
    EditView* third = open("x\n", "b.txt");
    EXPECT_EQ(editor.views, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);

    Document& a = *first->document;
    ActivateView(editor, second);
    setCaret(3, 0);
    ActivateView(editor, third);
    EXPECT_EQ(a.savedCaretLine, a.lineAt(3));
    EXPECT_EQ(a.savedMarkLine, nullptr);
    EXPECT_EQ(a.viewCount, 2);
}

TEST_F(EditorTest, ClosingTheLastViewOfAModifiedDocumentAsks) {
    struct Case {
        platform::Answer answer;
        bool closed;
    };
    // Cancel keeps the view open, No closes without writing, and Yes writes the file first, which
    // then holds the inserted '+' with a CRLF ending.
    for (const Case c : {Case{platform::Answer::Cancel, false}, Case{platform::Answer::No, true},
                         Case{platform::Answer::Yes, true}}) {
        EditView* shown = open("text\n", "close.txt");
        InsertChars(editor, 1, '+');
        // Clears messages from earlier rounds, so only this close's question is compared.
        script.clear();
        script.answer(c.answer);
        EXPECT_EQ(CloseView(editor, shown), c.closed);
        EXPECT_EQ(script.texts(ScriptedUi::Kind::YesNoCancel),
                  std::vector<std::string>{"The file " + path("close.txt") +
                                           " has been changed. Save modifications?"});
        EXPECT_EQ(FindDocument(editor, path("close.txt"), false) != nullptr, !c.closed);
        EXPECT_EQ(testing_support::ReadFile(path("close.txt")),
                  c.answer == platform::Answer::Yes ? "+text\r\n" : "text\n");
        // A cancelled close leaves the document open, so it is closed with No and the next round
        // opens close.txt afresh.
        if (!c.closed) {
            script.answerNo();
            ASSERT_TRUE(CloseView(editor, shown));
        }
    }
}

TEST_F(EditorTest, OnlyTheLastViewOfADocumentAsksAndFreesIt) {
    EditView* first = open("text\n");
    EditView* second = openSecondView();
    InsertChars(editor, 1, '+');
    // Closing a view that is not the document's last does not ask, even though the document is
    // modified.
    EXPECT_TRUE(CloseView(editor, second));
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(first->document->viewCount, 1);
    script.answerNo();
    EXPECT_TRUE(CloseView(editor, first));
    // Closing the last view also removes its document, leaving both lists empty.
    EXPECT_EQ(editor.documents, nullptr);
    EXPECT_EQ(editor.views, nullptr);
}

TEST_F(EditorTest, InternalBuffersCloseWithoutQuestion) {
    EditView* shown = open("out\n");
    // An internal buffer is not asked about on close, even when modified.
    document().set(Document::InternalBuffer);
    InsertChars(editor, 1, '+');
    EXPECT_TRUE(CloseView(editor, shown));
    EXPECT_TRUE(script.shown().empty());
}

TEST(RecentFilesTest, KeepsEightNamesAndMovesAReopenedOneToTheEnd) {
    RecentFiles recent;
    for (int i = 1; i <= 9; ++i)
        recent.record("f" + std::to_string(i));
    // The ninth record drops the oldest name, f1, keeping eight.
    EXPECT_EQ(recent.names(),
              (std::vector<std::string>{"f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}));
    // Recording a name already present moves it to the end instead of adding a duplicate.
    recent.record("f4");
    EXPECT_EQ(recent.names(),
              (std::vector<std::string>{"f2", "f3", "f5", "f6", "f7", "f8", "f9", "f4"}));
}

} // namespace
} // namespace scrib::testing
