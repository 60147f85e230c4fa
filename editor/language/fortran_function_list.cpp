/*
 * Builds the function list of a Fortran document by reading the lines in order and checking,
 * upper-cased, each one that starts with a blank or tab. While no unit is open, a PROGRAM or
 * SUBROUTINE word followed by a name opens one. While one is open, only an END word closes it, so
 * units are never nested. A unit still open after the last line ends on that line.
 */
#include "editor/language/c_tokens.h"
#include "editor/language/function_entry_maker.h"
#include "editor/language/function_list_builders.h"

#include <cctype>
#include <string>

namespace scrib {

namespace {

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Where `word` stands in `text`, at or after `from`, as a word of its own (not
// inside a longer name).
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0) {
    // A match joined to an identifier character is rejected and the search resumes one character
    // further on: in "CALL ENDX" the END at 5 is skipped because X follows it.
    for (std::size_t at = text.find(word, from); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !IsIdentifierChar(text[at - 1])) &&
            (end == text.size() || !IsIdentifierChar(text[end])))
            return at;
    }
    return std::string_view::npos;
}

// "END" followed by a blank, a tab or the end of the line.
bool endsUnit(std::string_view text) {
    for (std::size_t at = findWord(text, "END"); at != std::string_view::npos;
         at = findWord(text, "END", at + 1)) {
        const std::size_t after = at + 3;
        // A standalone END followed by '(' or '=' fails this test, so such a line does not close
        // the unit.
        if (after == text.size() || text[after] == ' ' || text[after] == '\t')
            return true;
    }
    return false;
}

bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '(';
}

} // namespace

bool BuildFortranFunctionList(const Language&, Document& document) {
    document.functionList.clear();
    FunctionEntry* open = nullptr;
    int number = 0;
    for (TextLine* line = document.firstLine(); line != document.sentinel; line = line->next) {
        // Counted before any line is skipped, so number is the 1-based position of each line,
        // skipped ones included.
        ++number;
        if (line->empty() || (line->text()[0] != ' ' && line->text()[0] != '\t'))
            continue;
        const std::string text = upperCase(line->view());
        if (open) {
            if (endsUnit(text)) {
                EndFunction(*open, line, number);
                open = nullptr;
            }
            continue;
        }
        for (std::string_view keyword : {"PROGRAM", "SUBROUTINE"}) {
            const std::size_t at = findWord(text, keyword);
            if (at == std::string_view::npos)
                continue;
            // The name is cut from the original-case text at the same offsets, which works because
            // upper-casing keeps the length: in "      SUBROUTINE Foo(X)" start is 17 and end 20,
            // giving "Foo".
            std::size_t start = at + keyword.size();
            while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
                ++start;
            std::size_t end = start;
            while (end < text.size() && !isNameEnd(text[end]))
                ++end;
            if (end > start)
                open = AppendFunction(document, line->view().substr(start, end - start), line,
                                      static_cast<int>(start), number);
            // The first keyword found ends the search even when no name follows it, so a bare
            // SUBROUTINE opens nothing.
            break;
        }
    }
    if (open)
        EndFunction(*open, document.lastLine(), document.lineCount);
    document.set(Document::FunctionListValid);
    return !document.functionList.empty();
}

} // namespace scrib
