/*
 * Runs symbol usage from either an explicit name or the word at the caret. Both paths choose
 * between call sites in the open C documents and whole-word uses in all open documents, and both
 * show the result in the hit list.
 */
#include "analysis/symbol_usage.h"

#include "analysis/analysis_messages.h"
#include "analysis/c/call_graph.h"
#include "analysis/c/usage.h"
#include "analysis/definition/definition_search.h"
#include "analysis/hit_list.h"
#include "analysis/scan/c_token_stream.h"
#include "base/output_pane.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

// The entries and places vectors are filled in the same order, so entry i opens place i; an empty
// result shows an error and returns false.
bool showCallSites(Editor& editor, const std::string& name) {
    const std::vector<Document*> documents = OpenCDocuments(editor);
    const std::vector<UsageHit> hits = FindCallSites(editor, documents, name);
    if (hits.empty()) {
        output().showError(MessageText(Msg::NoFunctionCalls));
        return false;
    }
    std::vector<std::string> entries;
    std::vector<HitPlace> places;
    for (const UsageHit& hit : hits) {
        entries.push_back(MessageFormat(Msg::UsageCallEntry, hit.function, hit.text));
        places.push_back({hit.file, hit.line});
    }
    ShowHits(MessageFormat(Msg::UsageHeading, name, static_cast<int>(hits.size())),
             std::move(entries), std::move(places));
    return true;
}

// No hits still shows the list, with a heading count of 0, and no error.
void showWordUses(Editor& editor, const std::string& word) {
    const std::vector<UsageHit> hits = FindWordUses(editor, OpenDocuments(editor), word);
    std::vector<std::string> entries;
    std::vector<HitPlace> places;
    for (const UsageHit& hit : hits) {
        entries.push_back(hit.text);
        places.push_back({hit.file, hit.line});
    }
    ShowHits(MessageFormat(Msg::UsageHeading, word, static_cast<int>(hits.size())),
             std::move(entries), std::move(places));
}

} // namespace

bool SymbolUsageCommand(Editor& editor, const std::string& name) {
    // For a given name the choice rests only on whether an open document defines a function of
    // that name, not on any document's language.
    if (!name.empty()) {
        if (FindFunctionInOpenDocuments(editor, name))
            return showCallSites(editor, name);
        showWordUses(editor, name);
        return true;
    }
    const EditView* view = editor.activeView;
    std::string word;
    std::size_t start = 0;
    // A caret on the sentinel, past the last line, yields no word and so the error below.
    if (view && view->caretLine != view->document->sentinel)
        word = WordAtCaret(view->caretLine->view(), view->caretColumn, &start);
    if (word.empty()) {
        output().showError(MessageText(Msg::PlaceCursorOverSymbol));
        return false;
    }
    const Document& document = *view->document;
    const std::string_view line = view->caretLine->view();
    // The end is found by scanning forward from the word's start, so FollowedByParenthesis looks
    // just after the whole identifier. For example, in "foo (x)" from any column inside "foo", the
    // check starts at column 3.
    std::size_t end = start;
    while (end < line.size() && IsCIdentifierChar(line[end]))
        ++end;
    if (document.language && document.language->isC() && FollowedByParenthesis(line, end))
        return showCallSites(editor, word);
    showWordUses(editor, word);
    return true;
}

} // namespace scrib
