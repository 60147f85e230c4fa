/*
 * Builds a CaseList by streaming C tokens from the switch's first line and counting brace depth,
 * then turns it into display text: items() gives one label per collected line and body(i) gives
 * the span up to the next one. Both look their line numbers up in the document each time they are
 * called, so the document pointer must stay valid while the list is used.
 */
#include "analysis/definition/show_cases.h"

#include "analysis/analysis_messages.h"
#include "analysis/scan/c_token_stream.h"
#include "editor/text/document.h"

namespace scrib {

namespace {

// Each tab pads to the next multiple of tabSize, counted in the text built so far: with 4, "ab\tc"
// becomes "ab  c".
std::string expandTabs(std::string_view text, int tabSize) {
    std::string expanded;
    for (char c : text) {
        if (c == '\t')
            expanded.append(static_cast<std::size_t>(tabSize - static_cast<int>(expanded.size()) % tabSize), ' ');
        else
            expanded += c;
    }
    return expanded;
}

std::size_t indentation(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

std::string lineText(Document& document, int number) {
    TextLine* line = document.lineAt(number);
    return line == document.sentinel ? std::string() : std::string(line->view());
}

} // namespace

std::vector<std::string> CaseList::items() const {
    std::vector<std::string> items;
    for (int number : lines) {
        std::string text = lineText(*document, number);
        text.erase(0, indentation(text));
        // "case" is cut only as a whole word: "case 3:" gives "3:", while "default:" stays whole.
        if (text.starts_with("case") && (text.size() == 4 || text[4] == ' ' || text[4] == '\t')) {
            text.erase(0, 4);
            text.erase(0, indentation(text));
        }
        items.push_back(std::move(text));
    }
    return items;
}

std::vector<std::string> CaseList::body(int index) const {
    std::vector<std::string> body;
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return body;
    const int first = lines[static_cast<std::size_t>(index)];
    // The last case runs up to endLine, which is excluded, so the closing '}' line is never part
    // of a body.
    const int next = index + 1 < static_cast<int>(lines.size())
                         ? lines[static_cast<std::size_t>(index) + 1]
                         : endLine;
    const std::size_t indent = indentation(lineText(*document, first));
    for (int number = first; number < next; ++number) {
        std::string text = lineText(*document, number);
        // Lines indented less than the case line lose only their own blanks; a tab and a space
        // each count as one character here.
        text.erase(0, std::min(indent, indentation(text)));
        body.push_back(std::move(text));
    }
    return body;
}

std::optional<CaseList> CollectCases(Document& document, int line, int tabSize,
                                     std::string& error) {
    TextLine* start = document.lineAt(line);
    if (start == document.sentinel)
        return std::nullopt;
    CaseList cases;
    cases.document = &document;
    const std::string title = expandTabs(start->view(), tabSize);
    const std::size_t brace = title.rfind('{');
    cases.title = brace == std::string::npos ? title : title.substr(0, brace);
    CTokenStream tokens(document, start, line);
    int depth = 0;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            return std::nullopt;
        if (token.is('{')) {
            ++depth;
        } else if (token.is('}')) {
            if (depth == 0) {
                error = MessageFormat(Msg::TooManyBraces, document.name, token.lineNumber);
                return std::nullopt;
            }
            if (--depth == 0) {
                cases.endLine = token.lineNumber;
                return cases;
            }
        } else if (depth <= 1 && (token.isIdentifier("case") || token.isIdentifier("default")) &&
                   (cases.lines.empty() || cases.lines.back() != token.lineNumber)) {
            cases.lines.push_back(token.lineNumber);
        }
    }
}

} // namespace scrib
