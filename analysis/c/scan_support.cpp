/*
 * Helpers shared by the C scans: a keyword test tied to a document's language, the line ranges of
 * a document's functions, queried in rising line order, and a search for the '{' that opens a
 * function's body.
 */
#include "analysis/c/scan_support.h"

#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <algorithm>

namespace scrib {

// Takes the document's own language when it is C; otherwise looks up "C Language", and when that
// lookup fails, no word counts as a keyword.
KeywordCheck::KeywordCheck(const Editor& editor, const Document& document)
    : language_(document.language && document.language->isC()
                    ? document.language
                    : editor.languages.find("C Language")) {}

// Only words that begin with a lowercase ASCII letter are checked, so "NULL" or "_Bool" never
// count.
bool KeywordCheck::operator()(std::string_view word) const {
    return language_ && !word.empty() && word[0] >= 'a' && word[0] <= 'z' &&
           IsKeyword(*language_, word);
}

FunctionRanges::FunctionRanges(Editor& editor, Document& document) {
    RefreshFunctionList(editor, document);
    for (const auto& entry : document.functionList)
        ranges_.push_back({entry->firstLineNumber,
                           entry->endLineNumber ? entry->endLineNumber : entry->firstLineNumber});
    std::ranges::sort(ranges_, {}, &Range::first);
}

bool FunctionRanges::inFunction(int lineNumber) {
    while (next_ < ranges_.size() && ranges_[next_].last < lineNumber)
        ++next_;
    return next_ < ranges_.size() && ranges_[next_].first <= lineNumber;
}

// Starts at the function's name and returns the first '{' up to the function's last line, or up to
// the document's end when none is recorded, so old-style parameter declarations before the body
// are passed over.
std::optional<BodyStart> FindBodyStart(const Document& document, const FunctionEntry& function) {
    if (!function.firstLine)
        return std::nullopt;
    CTokenStream tokens(document, function.firstLine, function.firstLineNumber,
                        function.nameColumn);
    const int last = function.endLineNumber ? function.endLineNumber : document.lineCount;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End || token.lineNumber > last)
            return std::nullopt;
        if (token.is('{'))
            return BodyStart{token.line, token.lineNumber, token.column};
    }
}

} // namespace scrib
