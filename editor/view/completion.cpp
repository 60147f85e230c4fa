/*
 * Supplies word completion: the identifier fragment before the caret, the candidate names for it,
 * and the insertion of the rest of a chosen name. Candidates come from the language's
 * completionSource when one is set and gives a result, otherwise from a scan of every open
 * document.
 */
#include "editor/view/completion.h"

#include "editor/language/c_tokens.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"

#include <set>

namespace scrib {

std::string WordBeforeCaret(Editor& editor) {
    const EditView* view = editor.activeView;
    if (!view || view->caretLine == view->document->sentinel)
        return {};
    // The caret column is clamped to the line length before scanning left over identifier
    // characters.
    const std::string_view text = view->caretLine->view();
    const auto end =
        static_cast<std::size_t>(std::min<int>(view->caretColumn, static_cast<int>(text.size())));
    std::size_t start = end;
    while (start > 0 && IsIdentifierChar(text[start - 1]))
        --start;
    return std::string(text.substr(start, end - start));
}

std::vector<std::string> CompletionCandidates(Editor& editor, std::string_view prefix) {
    if (const Document* document = editor.activeDocument();
        document && document->language && document->language->completionSource)
        if (auto names = document->language->completionSource(editor, prefix))
            return *names;
    // Reached also when the source's result tests false.
    return OpenDocumentIdentifiers(editor, prefix);
}

std::vector<std::string> OpenDocumentIdentifiers(Editor& editor, std::string_view prefix) {
    std::set<std::string, std::less<>> names;
    // An empty prefix yields no candidates.
    if (prefix.empty())
        return {};
    for (const Document* document = editor.documents; document; document = document->next) {
        for (const TextLine* line = document->firstLine(); line != document->sentinel;
             line = line->next) {
            const std::string_view text = line->view();
            std::size_t i = 0;
            while (i < text.size()) {
                if (!IsIdentifierChar(text[i])) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < text.size() && IsIdentifierChar(text[end]))
                    ++end;
                const std::string_view word = text.substr(i, end - i);
                // Keeps only words strictly longer than the prefix that do not start with a digit;
                // the set sorts them and removes duplicates. Example: with prefix "co", the word
                // "co" is skipped and "count" appears once however often it occurs.
                if (word.size() > prefix.size() && word.starts_with(prefix) &&
                    !(word[0] >= '0' && word[0] <= '9'))
                    names.emplace(word);
                i = end;
            }
        }
    }
    return {names.begin(), names.end()};
}

std::string CompleteWith(Editor& editor, std::string_view prefix, std::string_view name) {
    // A name that does not start with the prefix inserts nothing and returns an empty string.
    if (!name.starts_with(prefix))
        return {};
    const std::string rest(name.substr(prefix.size()));
    // Inserts the remaining characters one at a time, stopping at the first that InsertChars
    // refuses.
    for (char c : rest)
        if (!InsertChars(editor, 1, c))
            break;
    editor.activeView->repaint |= kRepaintCaretLine;
    return rest;
}

} // namespace scrib
