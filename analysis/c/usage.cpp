/*
 * Finds the lines on which a word is used, across a list of documents, appending every hit to one
 * vector in document order. C documents go through the C token stream, so the tokenizer already
 * leaves out strings, character constants and comments. An identifier token equal to the word
 * counts, as does a whole-word match inside a directive's text. Each C hit is tagged with the
 * function whose line range holds it. Other documents are read line by line with wordsIn, and
 * matches inside comment spans are dropped when the language colours comments.
 */
#include "analysis/c/usage.h"

#include "analysis/scan/c_token_stream.h"
#include "editor/language/comment_scan.h"
#include "editor/language/function_list.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

// Whole-word occurrences of `word` in `text`, quoted parts skipped when asked.
template <typename Found>
void wordsIn(std::string_view text, std::string_view word, bool skipQuotes, Found found) {
    // Quote state lasts only for this text; inside quotes a backslash skips the next character.
    char quote = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = '\0';
            continue;
        }
        if (skipQuotes && (c == '"' || c == '\'')) {
            quote = c;
            continue;
        }
        if (!IsCIdentifierChar(c))
            continue;
        // Each identifier run is compared whole and then skipped, so in "foo(word_1, word)" a
        // search for "word" matches only at column 12, not inside word_1.
        std::size_t end = i;
        while (end < text.size() && IsCIdentifierChar(text[end]))
            ++end;
        if (text.substr(i, end - i) == word)
            found(i);
        i = end - 1;
    }
}

// Whether (line, column) lies inside one of the spans; spans are in text order
// and `next` moves forward over those that end before the line.
bool inComment(Document& document, const CommentSpans& spans, std::size_t& next, int number,
               int column) {
    for (std::size_t i = next; i < spans.size(); ++i) {
        const CommentSpan& span = spans[i];
        const int first = document.lineNumberOf(span.startLine);
        const int last = document.lineNumberOf(span.endLine);
        if (last < number) {
            next = i + 1;
            continue;
        }
        if (first > number)
            return false;
        const bool afterStart = first < number || column >= span.startColumn;
        const bool beforeEnd = last > number || column <= span.endColumn;
        if (afterStart && beforeEnd)
            return true;
    }
    return false;
}

void cUses(Editor& editor, Document& document, std::string_view word, std::vector<UsageHit>& hits) {
    // The function list is refreshed first, so the ranges that functionAt reads match the current
    // text; a line outside every function gets an empty name.
    RefreshFunctionList(editor, document);
    auto functionAt = [&](int number) -> std::string {
        for (const auto& entry : document.functionList)
            if (entry->firstLineNumber <= number && number <= entry->endLineNumber)
                return entry->name;
        return {};
    };
    CTokenStream tokens(document);
    // Line numbers start at 1, so 0 never blocks the first hit; several uses on one line give one
    // hit.
    int lastLine = 0;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            return;
        bool hit = false;
        if (token.kind == TokenKind::Directive)
            wordsIn(token.text, word, true, [&](std::size_t) { hit = true; });
        else
            hit = token.isIdentifier(word);
        // One hit per line, as the list shows lines.
        if (hit && token.lineNumber != lastLine) {
            lastLine = token.lineNumber;
            hits.push_back({functionAt(token.lineNumber), std::string(token.line->view()),
                            document.name, token.lineNumber});
        }
    }
}

void otherUses(Editor& editor, Document& document, std::string_view word,
               std::vector<UsageHit>& hits) {
    // Without a language, neither quotes nor comments are skipped, and every whole-word match
    // counts.
    const bool spans = document.language && ScanComments(editor, document) != ScanResult::NoColouring;
    std::size_t next = 0;
    int number = 0;
    for (const TextLine* line = document.firstLine(); line != document.sentinel; line = line->next) {
        ++number;
        bool hit = false;
        wordsIn(line->view(), word, document.language != nullptr, [&](std::size_t column) {
            if (!spans || !inComment(document, document.commentSpans, next, number,
                                     static_cast<int>(column)))
                hit = true;
        });
        if (hit)
            hits.push_back({{}, std::string(line->view()), document.name, number});
    }
}

} // namespace

std::vector<UsageHit> FindWordUses(Editor& editor, std::span<Document* const> documents,
                                   std::string_view word) {
    std::vector<UsageHit> hits;
    for (Document* document : documents) {
        // The choice is made per document, so a C document and a plain text file in the same list
        // use different rules.
        if (document->language && document->language->isC())
            cUses(editor, *document, word, hits);
        else
            otherUses(editor, *document, word, hits);
    }
    return hits;
}

std::vector<Document*> OpenDocuments(Editor& editor) {
    std::vector<Document*> documents;
    for (Document* document = editor.documents; document; document = document->next)
        if (!document->has(Document::InternalBuffer))
            documents.push_back(document);
    return documents;
}

// end is the index just past the word; only blanks and tabs are skipped, so a '(' on the next line
// does not count.
bool FollowedByParenthesis(std::string_view line, std::size_t end) {
    while (end < line.size() && (line[end] == ' ' || line[end] == '\t'))
        ++end;
    return end < line.size() && line[end] == '(';
}

} // namespace scrib
