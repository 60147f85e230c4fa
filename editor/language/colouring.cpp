/*
 * Turns one document line into coloured runs measured in screen columns after tab expansion.
 * Comment runs come from the document's comment spans, and the gaps between them go to
 * colourSegment for strings, keywords, directives and Fortran continuation marks. A SpanCursor
 * holds the position in the span list at the start of a line and whether a span is still open; the
 * cursor overload of ColourLine leaves it ready for the following line, so lines drawn in order
 * need no walk from the top. SpanCursorAt and the shorter overload walk from the first line each
 * time.
 */
#include "editor/language/colouring.h"

#include "editor/language/builtin_languages.h"
#include "editor/language/comment_scan.h"
#include "editor/language/language.h"
#include "editor/text/editor.h"

#include <algorithm>
#include <cctype>

namespace scrib {

namespace {

// Words outside this length range are not looked up.
constexpr int kShortestKeyword = 2;
constexpr int kLongestKeyword = 14;

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c));
}

bool isBlank(char c) {
    // Only spaces count, because tabs were expanded to spaces before colouring.
    return c == ' ';
}

class RunList {
public:
    // Empty runs are dropped, and runs of the same kind that touch are merged: add(0,3,Text) then
    // add(3,5,Text) gives one run {0,5}.
    void add(int start, int end, ColourKind kind) {
        if (end <= start)
            return;
        if (!runs_.empty() && runs_.back().kind == kind &&
            runs_.back().start + runs_.back().length == start)
            runs_.back().length += end - start;
        else
            runs_.push_back({start, end - start, kind});
    }
    std::vector<ColourRun> take() { return std::move(runs_); }

private:
    std::vector<ColourRun> runs_;
};

// Index of the quote that closes the string opened at text[i], plus one.
int skipString(const std::string& text, int i, int end) {
    const char quote = text[static_cast<std::size_t>(i)];
    for (++i; i < end && text[static_cast<std::size_t>(i)] != quote; ++i)
        if (text[static_cast<std::size_t>(i)] == '\\')
            ++i;
    return std::min(i + 1, end);
}

// Keywords, strings and plain text in text[start, end), a run outside comments.
void colourSegment(const Language& language, const std::string& text, int start, int end,
                   RunList& runs) {
    int i = start;
    // Leading spaces become a text run.
    while (i < end && isBlank(text[static_cast<std::size_t>(i)]))
        ++i;
    runs.add(start, i, ColourKind::Text);
    // Checks the name's first letters; in the built-ins only Fortran matches, and a segment
    // starting at column 0 with exactly five blanks has its sixth character marked as a
    // continuation.
    if (language.name.starts_with("Fo")) {
        if (start == 0 && i == 5 && i < end) {
            runs.add(i, i + 1, ColourKind::Continuation);
            ++i;
        }
    } else if (i < end && text[static_cast<std::size_t>(i)] == '#') {
        int word = i + 1;
        while (word < end && isBlank(text[static_cast<std::size_t>(word)]))
            ++word;
        int wordEnd = word;
        while (wordEnd < end && isLetter(text[static_cast<std::size_t>(wordEnd)]))
            ++wordEnd;
        const std::string directive =
            text.substr(static_cast<std::size_t>(word), static_cast<std::size_t>(wordEnd - word));
        if (directive.size() > 2 && IsPreprocessorDirective(directive)) {
            runs.add(i, wordEnd, ColourKind::Keyword);
            i = wordEnd;
        }
        // The rest of a directive line is plain text, so strings and keywords in it are not
        // coloured.
        runs.add(i, end, ColourKind::Text);
        return;
    }
    while (i < end) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c == '"' || c == '\'') {
            const int close = skipString(text, i, end);
            runs.add(i, close, ColourKind::String);
            i = close;
            continue;
        }
        // A word starts at a keyword character whose left neighbour is not a letter; a digit or
        // '_' before it does not prevent a start.
        const bool wordStart = language.keywordChars[static_cast<unsigned char>(c)] &&
                               (i == 0 || !isLetter(text[static_cast<std::size_t>(i - 1)]));
        if (!wordStart) {
            runs.add(i, i + 1, ColourKind::Text);
            ++i;
            continue;
        }
        int j = i;
        while (j < end &&
               language.keywordChars[static_cast<unsigned char>(text[static_cast<std::size_t>(j)])])
            ++j;
        const int length = j - i;
        // A run followed by a letter, digit or underscore outside the language's keyword
        // characters is not a whole word, so it is never a keyword.
        const bool wordEnds =
            j == end ||
            !(std::isalnum(static_cast<unsigned char>(text[static_cast<std::size_t>(j)])) ||
              text[static_cast<std::size_t>(j)] == '_');
        const bool keyword =
            length >= kShortestKeyword && length <= kLongestKeyword && wordEnds &&
            IsKeyword(language, std::string_view(text).substr(static_cast<std::size_t>(i),
                                                              static_cast<std::size_t>(length)));
        // Each word is added as one run and skipped as a whole, so no keyword is found inside a
        // longer word.
        runs.add(i, j, keyword ? ColourKind::Keyword : ColourKind::Text);
        i = j;
    }
}

} // namespace

// Walks from the first line up to, not including, `line`, giving the cursor as it stands at that
// line's start.
SpanCursor SpanCursorAt(const Document& document, const TextLine* line) {
    SpanCursor cursor;
    AdvanceSpanCursor(document, cursor, document.firstLine(), line);
    return cursor;
}

void AdvanceSpanCursor(const Document& document, SpanCursor& cursor, const TextLine* from,
                       const TextLine* to) {
    const CommentSpans& spans = document.commentSpans;
    for (const TextLine* at = from; at != to && at != document.sentinel; at = at->next) {
        while (static_cast<std::size_t>(cursor.index) < spans.size()) {
            const CommentSpan& span = spans[static_cast<std::size_t>(cursor.index)];
            // With no span open and none starting on this line, the line has no comment and the
            // walk goes on to the next line.
            if (!cursor.open && span.startLine != at)
                break;
            // Spans ending on this line are used up one after another; a span reaching past it
            // stays open, and the walk moves on.
            if (span.endLine == at) {
                ++cursor.index;
                cursor.open = false;
            } else {
                cursor.open = true;
                break;
            }
        }
    }
}

// Pads to the next multiple of tabSize: with tabSize 4, "ab\tc" becomes "ab  c".
std::string ExpandTabs(const TextLine& line, int tabSize) {
    std::string expanded;
    for (char c : line.view()) {
        if (c == '\t')
            expanded.append(static_cast<std::size_t>(
                                tabSize - expanded.size() % static_cast<std::size_t>(tabSize)),
                            ' ');
        else
            expanded.push_back(c);
    }
    return expanded;
}

std::vector<ColourRun> ColourLine(Editor& editor, Document& document, const TextLine& line,
                                  SpanCursor& cursor) {
    const int tabSize = editor.tabSize();
    const std::string text = ExpandTabs(line, tabSize);
    const int width = static_cast<int>(text.size());
    RunList runs;
    if (!editor.colouringOn(document)) {
        runs.add(0, width, ColourKind::Text);
        return runs.take();
    }
    // Screen column of every character index.
    std::vector<int> screen(static_cast<std::size_t>(line.length) + 1, 0);
    for (int i = 0, column = 0; i < line.length; ++i) {
        column = line.text()[i] == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
        screen[static_cast<std::size_t>(i) + 1] = column;
    }
    // endColumn is inclusive, so endColumn+1 gives the screen column just after the comment; the
    // clamp keeps indexes within the line.
    const auto columnOf = [&](int index) {
        return screen[static_cast<std::size_t>(
            std::clamp(index, 0, static_cast<int>(line.length)))];
    };

    const Language& language = *document.language;
    // A language without keywords gets plain text outside comments, with no string colouring
    // either.
    const bool keywords = language.keywords != nullptr;
    const CommentSpans& spans = document.commentSpans;
    int done = 0;
    while (static_cast<std::size_t>(cursor.index) < spans.size()) {
        const CommentSpan& span = spans[static_cast<std::size_t>(cursor.index)];
        const bool startsHere = span.startLine == &line;
        if (!cursor.open && !startsHere)
            break;
        // A span that continues from an earlier line starts at column 0.
        const int from = startsHere ? columnOf(span.startColumn) : 0;
        const bool endsHere = span.endLine == &line;
        // A span that goes past this line or runs to the line end covers the rest of the width.
        const int to =
            endsHere && span.endColumn != kSpanToLineEnd ? columnOf(span.endColumn + 1) : width;
        if (from > done) {
            if (keywords)
                colourSegment(language, text, done, from, runs);
            else
                runs.add(done, from, ColourKind::Text);
        }
        // Starting at max(from, done) keeps overlapping spans from covering a column twice.
        runs.add(std::max(from, done), to, ColourKind::Comment);
        done = std::max(done, to);
        // The open span leaves the cursor on it for the next line.
        if (!endsHere) {
            cursor.open = true;
            break;
        }
        ++cursor.index;
        cursor.open = false;
    }
    // Text after the last comment, or the whole line when there is none.
    if (done < width) {
        if (keywords)
            colourSegment(language, text, done, width, runs);
        else
            runs.add(done, width, ColourKind::Text);
    }
    return runs.take();
}

std::vector<ColourRun> ColourLine(Editor& editor, Document& document, const TextLine& line) {
    // Comments are scanned again first, and the cursor is rebuilt from the first line, so each
    // call costs a walk down to `line`.
    if (editor.colouringOn(document))
        ScanComments(editor, document);
    SpanCursor cursor = SpanCursorAt(document, &line);
    return ColourLine(editor, document, line, cursor);
}

} // namespace scrib
