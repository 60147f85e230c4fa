/*
 * Builds a document's function list by matching each line's code against the language's
 * start-of-function expression and, when the language has one, its end expression. Both patterns
 * get the same upper-casing that codeOf applies to lines, so a case-insensitive language is
 * matched on upper-case text. Each start match opens an entry through AppendFunction. With an end
 * pattern, that entry stays open until a line matches the end pattern; without one, the next start
 * match closes it on the line before. An entry still open after the last line is closed there, or
 * reported when an end pattern was expected.
 */
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/function_entry_maker.h"
#include "editor/language/function_list_builders.h"
#include "editor/regex/regex.h"

#include <cctype>
#include <optional>
#include <string>

namespace scrib {

namespace {

// Each byte is cast to unsigned char before std::toupper, so bytes above 127 never reach it as
// negative values.
std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The line up to its comment character (outside quotes), upper-cased for a
// language whose keywords ignore case.
std::string codeOf(const Language& language, std::string_view text) {
    const char comment = language.commentChar();
    // A language that names no string characters treats only the single quote as a quote.
    std::string_view quotes = language.stringChars;
    if (quotes.empty())
        quotes = "'";
    // quote holds the quote that is currently open, or '\0' outside quotes. Only the same
    // character closes it, and an unclosed quote runs to the end of the line. A comment character
    // of '\0' never ends the code.
    char quote = '\0';
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (quote) {
            if (c == quote)
                quote = '\0';
        } else if (quotes.find(c) != std::string_view::npos) {
            quote = c;
        } else if (comment && c == comment) {
            break;
        }
    }
    // Example with comment ';': in "DB ';' ; x" the quoted ';' is skipped and the second one ends
    // the code, giving "DB ';' ".
    const std::string_view code = text.substr(0, end);
    return language.caseInsensitive() ? upperCase(code) : std::string(code);
}

// The pattern is upper-cased like the lines from codeOf, so both sides compare in the same case. A
// bad pattern is reported and gives nullopt.
std::optional<RegularExpression> compile(const Language& language, const std::string& pattern) {
    RegularExpression expression(language.caseInsensitive() ? upperCase(pattern) : pattern);
    if (!expression.isValid()) {
        ReportError(expression.errorString());
        return std::nullopt;
    }
    return expression;
}

} // namespace

bool BuildPatternFunctionList(const Language& language, Document& document) {
    // The list is cleared before any check, so a failure never leaves stale entries. An early
    // return does not mark the list valid.
    document.functionList.clear();
    if (language.startFunction.empty())
        return false;
    std::optional<RegularExpression> start = compile(language, language.startFunction);
    if (!start)
        return false;
    std::optional<RegularExpression> end;
    if (!language.endFunction.empty()) {
        end = compile(language, language.endFunction);
        if (!end)
            return false;
    }

    FunctionEntry* open = nullptr;
    int number = 0;
    for (TextLine* line = document.firstLine(); line != document.sentinel; line = line->next) {
        ++number;
        const std::string code = codeOf(language, line->view());
        // While an entry waits for its end pattern, lines are tested only against that pattern, so
        // a start match inside an open definition is ignored.
        if (open && end) {
            if (end->match(code).hasMatch()) {
                EndFunction(*open, line, number);
                open = nullptr;
            }
            continue;
        }
        const RegexMatch match = start->match(code);
        if (!match.hasMatch())
            continue;
        // Reached with an open entry only when there is no end pattern: the new start closes the
        // previous entry on the line before.
        if (open)
            EndFunction(*open, line->prev, number - 1);
        const std::string name = start->itemName(code, match);
        // The name as written, where it stands in the line.
        std::size_t column = code.find(name, static_cast<std::size_t>(match.capturedStart()));
        if (column == std::string::npos)
            column = code.find(name);
        // code is a prefix of the line with the same offsets, so the column picks out the name in
        // its original case even when code was upper-cased.
        const std::string_view shown = column == std::string::npos
                                           ? std::string_view(name)
                                           : line->view().substr(column, name.size());
        open = AppendFunction(document, shown, line,
                              column == std::string::npos ? 0 : static_cast<int>(column), number);
        if (open)
            open->bodyLineIndex = number;
    }
    if (open) {
        // Without an end pattern, the last definition runs to the end of the document.
        if (end)
            ReportError(MessageFormat(Msg::OpenFunctionDefinition, document.name));
        else
            EndFunction(*open, document.lastLine(), document.lineCount);
    }
    // The list is marked valid even when empty. The result only tells whether any entry was found.
    document.set(Document::FunctionListValid);
    return !document.functionList.empty();
}

} // namespace scrib
