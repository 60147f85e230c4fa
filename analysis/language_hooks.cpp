/*
 * Connects the analysis session to the editor's language table. InstallAnalysisHooks finds
 * languages by name and sets their hook pointers: C gets definition search, identifier refresh and
 * completion, Assembly and Fortran only definition search. Each hook routine here first looks up
 * the editor's AnalysisSession and does nothing, or returns no result, when there is none.
 * RemoveAnalysisHooks clears all three hooks on every language.
 */
#include "analysis/language_hooks.h"

#include "analysis/analysis_host.h"
#include "analysis/analysis_session.h"
#include "analysis/c/definitions.h"
#include "analysis/c/members.h"
#include "analysis/definition/definition_search.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/view/completion.h"

#include <set>

namespace scrib {

namespace {

void refreshIdentifiers(Editor& editor) {
    // Rescans the globals of the active document into the session's table, following its includes;
    // without a session or an active document nothing happens.
    AnalysisSession* session = AnalysisSession::of(editor);
    Document* document = editor.activeDocument();
    if (!session || !document)
        return;
    IncludeFollower includes = session->includeFollower();
    ScanProgress progress;
    progress.file(document->name);
    ScanGlobals(editor, *document, includes, session->globals());
}

std::optional<std::vector<std::string>> complete(Editor& editor, std::string_view prefix) {
    AnalysisSession* session = AnalysisSession::of(editor);
    EditView* view = editor.activeView;
    // No list at all when the caret lies on the sentinel, past the document's last line.
    if (!session || !view || view->caretLine == view->document->sentinel)
        return std::nullopt;
    Document& document = *view->document;
    const std::string_view line = view->caretLine->view();
    // The prefix is taken to end at the caret; a prefix longer than the column clamps to 0 (column
    // 3, prefix "abcd" gives 0).
    const std::size_t prefixStart =
        static_cast<std::size_t>(std::max(0, view->caretColumn - static_cast<int>(prefix.size())));
    IncludeFollower includes = session->includeFollower();
    // After "." or "->" only the member candidates are offered; the name search below is skipped.
    if (const auto chain = MemberChainBefore(line, prefixStart))
        return MemberCandidates(editor, document, view->caretLine, *chain, prefix, includes,
                                session->structures());
    // Outside a member chain an empty prefix yields an empty list rather than every name.
    if (prefix.empty())
        return std::vector<std::string>{};
    // The set merges names from the include-following search and from the open documents, dropping
    // duplicates and ordering them by byte value.
    std::set<std::string> names;
    for (const std::string& name : CompleteName(editor, document, includes, prefix).names())
        names.insert(name);
    for (std::string& name : OpenDocumentIdentifiers(editor, prefix))
        names.insert(std::move(name));
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

void InstallAnalysisHooks(LanguageList& languages) {
    // A language that is not found is skipped; the others are still set.
    if (Language* c = languages.find("C Language")) {
        c->definitionSearch = CDefinitionSearch;
        c->identifierRefresh = refreshIdentifiers;
        c->completionSource = complete;
    }
    if (Language* assembly = languages.find("Assembly"))
        assembly->definitionSearch = AssemblyDefinitionSearch;
    if (Language* fortran = languages.find("Fortran"))
        fortran->definitionSearch = FortranDefinitionSearch;
}

void RemoveAnalysisHooks(LanguageList& languages) {
    // Every language is cleared, including those that never got a hook.
    for (const auto& language : languages.all()) {
        language->definitionSearch = nullptr;
        language->identifierRefresh = nullptr;
        language->completionSource = nullptr;
    }
}

} // namespace scrib
