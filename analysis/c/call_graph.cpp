/*
 * Builds a call graph over C documents. Each function's body is tokenised to collect the names it
 * calls, and these are stored in a FunctionCalls object attached to the function's entry. A second
 * pass inverts those lists into callers. The same body walker, given a name filter and no
 * known-function set, finds the call sites of one name. Each entry point refreshes the documents'
 * function lists before reading them.
 */
#include "analysis/c/call_graph.h"

#include "analysis/c/scan_support.h"
#include "editor/language/function_list.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <unordered_map>
#include <unordered_set>

namespace scrib {

namespace {

// Walks one function's body and tells `found` of each call, with the token.
template <typename Found>
void scanBody(Editor& editor, Document& document, const FunctionEntry& function,
              const KnownFunctions* known, std::string_view only, Found found) {
    // With no '{' found for the function, nothing is reported.
    const auto body = FindBodyStart(document, function);
    if (!body)
        return;
    const KeywordCheck isKeyword(editor, document);
    // Tokens start at the body's opening brace.
    CTokenStream tokens(document, body->line, body->number, body->column);
    std::unordered_set<std::string_view> seen;
    // Counts open parentheses, so that an identifier before ')' or ',' is known to stand inside an
    // argument list.
    int depth = 0;
    for (;;) {
        const CToken& token = tokens.next();
        // The walk ends after the function's last line number, which is why callers skip entries
        // without one.
        if (token.kind == TokenKind::End || token.lineNumber > function.endLineNumber)
            return;
        if (token.is('(')) {
            ++depth;
        } else if (token.is(')')) {
            if (depth > 0)
                --depth;
        } else if (token.isIdentifier()) {
            // With a filter, a non-matching identifier is passed over without being recorded.
            if (!only.empty() && token.text != only)
                continue;
            const CToken& after = tokens.peek();
            // peek leaves the next token in the stream, so the next round still handles it.
            if (after.is('(')) {
                if (!isKeyword(token.text))
                    found(token);
            } else if (depth > 0 && (after.is(')') || after.is(','))) {
                // A function passed by pointer; the ')' is counted when it comes.
                if (!known || (!seen.contains(token.text) && known->contains(token.text)))
                    found(token);
            } else if (known) {
                // With a known set, every other use of a name is remembered, so a later appearance
                // as an argument is not taken for a function pointer. In `int f = 0; g(f);`, f is
                // no call even when a function f exists.
                seen.insert(token.text);
            }
        }
    }
}

} // namespace

FunctionCalls& CallsOf(FunctionEntry& function) {
    // When the slot holds some other FunctionAnalysis kind, it is replaced by an empty
    // FunctionCalls, and what it held is dropped.
    auto* calls = dynamic_cast<FunctionCalls*>(function.analysis.get());
    if (!calls) {
        function.analysis = std::make_unique<FunctionCalls>();
        calls = static_cast<FunctionCalls*>(function.analysis.get());
    }
    return *calls;
}

KnownFunctions::KnownFunctions(Editor& editor, std::span<Document* const> documents) {
    for (Document* document : documents) {
        RefreshFunctionList(editor, *document);
        // Names from all documents go into one set, so duplicates collapse.
        for (const auto& entry : document->functionList)
            names_.insert(entry->name);
    }
}

int CollectCalls(Editor& editor, Document& document, FunctionEntry& function,
                 const KnownFunctions& known) {
    FunctionCalls& calls = CallsOf(function);
    // Cleared before the early return, so an entry without a last line ends with no calls rather
    // than stale ones.
    calls.calls.clear();
    if (!function.endLineNumber)
        return 0;
    scanBody(editor, document, function, &known, {},
             [&](const CToken& token) { calls.calls.add(token.text); });
    return static_cast<int>(calls.calls.size());
}

void CollectCallers(std::span<Document* const> documents) {
    // One pass over the calls: a name may be defined in several documents.
    std::unordered_map<std::string_view, std::vector<FunctionCalls*>> byName;
    // The map's keys view the entries' names, so the entries must stay unchanged for the whole
    // call; the callers are cleared here before any are added.
    for (Document* document : documents)
        for (const auto& function : document->functionList) {
            FunctionCalls& calls = CallsOf(*function);
            calls.callers.clear();
            byName[function->name].push_back(&calls);
        }
    // A callee that no function of the documents defines is ignored; a callee defined in several
    // places gets the caller in each.
    for (Document* document : documents)
        for (const auto& caller : document->functionList)
            for (const std::string& callee : CallsOf(*caller).calls.names())
                if (const auto found = byName.find(callee); found != byName.end())
                    for (FunctionCalls* calls : found->second)
                        calls->callers.add(caller->name);
}

std::vector<Document*> BuildCallGraph(Editor& editor, std::span<Document* const> documents,
                                      bool collect) {
    std::vector<Document*> marked;
    for (Document* document : documents) {
        // The list is marked stale before the refresh. Only documents whose refresh returns true
        // are kept.
        document->clear(Document::FunctionListValid);
        if (RefreshFunctionList(editor, *document))
            marked.push_back(document);
    }
    if (collect) {
        // Only the kept documents feed the argument rule, so a function in a dropped document
        // cannot count as passed by pointer.
        const KnownFunctions known(editor, marked);
        for (Document* document : marked)
            for (const auto& function : document->functionList)
                CollectCalls(editor, *document, *function, known);
    }
    // Runs even without `collect`, building the callers from whatever calls the entries hold; a
    // newly made entry holds none.
    CollectCallers(marked);
    return marked;
}

std::vector<Document*> OpenCDocuments(Editor& editor) {
    std::vector<Document*> documents;
    // Internal buffers are left out even when their language is C.
    for (Document* document = editor.documents; document; document = document->next)
        if (document->language && document->language->isC() &&
            !document->has(Document::InternalBuffer))
            documents.push_back(document);
    return documents;
}

std::vector<UsageHit> FindCallSites(Editor& editor, std::span<Document* const> documents,
                                    std::string_view name) {
    std::vector<UsageHit> hits;
    for (Document* document : documents) {
        RefreshFunctionList(editor, *document);
        for (const auto& function : document->functionList) {
            // Entries without a last line cannot be walked and are skipped.
            if (!function->endLineNumber)
                continue;
            scanBody(editor, *document, *function, nullptr, name, [&](const CToken& token) {
                // Each hit copies the whole text of its line.
                hits.push_back({function->name, std::string(token.line->view()), document->name,
                                token.lineNumber});
            });
        }
    }
    return hits;
}

FunctionEntry* FindFunctionInOpenDocuments(Editor& editor, std::string_view name,
                                           Document** where) {
    // Every document is searched, not only C ones, in the editor's list order; the first match
    // wins.
    for (Document* document = editor.documents; document; document = document->next) {
        RefreshFunctionList(editor, *document);
        if (FunctionEntry* entry = FindFunction(*document, name)) {
            if (where)
                *where = document;
            return entry;
        }
    }
    return nullptr;
}

} // namespace scrib
