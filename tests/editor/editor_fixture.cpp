/*
 * Implements the EditorTest helpers. open writes the bytes to a file in the temporary directory,
 * finds or creates its document, creates a view and loads the file into the active document. The
 * caret helpers convert between 1-based line numbers and the active document's line pointers.
 */
#include "tests/editor/editor_fixture.h"

#include "editor/text/document_list.h"
#include "editor/text/document_load.h"

namespace scrib::testing {

std::string TextOf(const Document& document) {
    std::string all;
    // Walks from the first line up to the sentinel that ends the list, joining with '\n', so there
    // is no trailing newline and an empty document gives an empty string.
    for (const TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next) {
        if (line != document.firstLine())
            all += '\n';
        all += line->view();
    }
    return all;
}

EditView* EditorTest::open(std::string_view bytes, const std::string& name) {
    const std::string file = path(name);
    testing_support::WriteFile(file, bytes);
    Document* opened = FindDocument(editor, file, true);
    EditView* created = CreateView(editor, *opened);
    // The view is created first because OpenIntoActiveDocument fills the active document.
    OpenIntoActiveDocument(editor, file);
    return created;
}

EditView* EditorTest::openSecondView() {
    return CreateView(editor, document());
}

std::string EditorTest::text() {
    return TextOf(document());
}

void EditorTest::setCaret(int line, int column) {
    view().caretLine = document().lineAt(line);
    view().caretColumn = column;
}

std::pair<int, int> EditorTest::caret() {
    return {document().lineNumberOf(view().caretLine), view().caretColumn};
}

} // namespace scrib::testing
