/*
 * Builds the function list of a Pascal document. PascalWords walks the text one identifier at a
 * time, skipping comments and quoted strings and carrying an open comment across lines. The
 * builder ignores words until "program" or "implementation". It then names a routine after each
 * procedure or function keyword and tracks block nesting in openers. A routine records the depth
 * at its name, and the end of a begin or asm block at that depth closes it; one declared forward
 * or external is removed again.
 */
#include "editor/language/c_tokens.h"
#include "editor/language/function_entry_maker.h"
#include "editor/language/function_list_builders.h"

#include <cctype>
#include <string>
#include <vector>

namespace scrib {

namespace {

struct Word {
    std::string lower; // for comparing
    TextLine* line;
    int column;
    int number;
    // The original spelling, used for the entry's name; lower serves only for comparing.
    std::string_view text;
};

// The words of a Pascal text, comments in { } and (* *) and quoted strings skipped.
class PascalWords {
public:
    explicit PascalWords(Document& document) : document_(document), line_(document.firstLine()) {}

    bool next(Word& word);
    // The character after the last word, on its line ('\0' at the line end).
    char following() const;

private:
    Document& document_;
    TextLine* line_;
    int number_ = 1;
    std::size_t column_ = 0;
    // Both comment states survive across lines and calls, so a { } or (* *) comment may span
    // lines.
    bool inBraces_ = false;
    bool inParenStar_ = false;
};

bool PascalWords::next(Word& word) {
    while (line_ != document_.sentinel) {
        const std::string_view text = line_->view();
        if (column_ >= text.size()) {
            line_ = line_->next;
            ++number_;
            column_ = 0;
            continue;
        }
        const char c = text[column_];
        const char next = column_ + 1 < text.size() ? text[column_ + 1] : '\0';
        if (inBraces_) {
            inBraces_ = c != '}';
            ++column_;
        } else if (inParenStar_) {
            // "*)" is consumed as two characters so its ')' is not read again.
            if (c == '*' && next == ')') {
                inParenStar_ = false;
                ++column_;
            }
            ++column_;
        } else if (c == '{') {
            inBraces_ = true;
            ++column_;
        } else if (c == '(' && next == '*') {
            inParenStar_ = true;
            column_ += 2;
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', column_ + 1);
            // An unclosed quote skips to the end of the line; a string does not continue onto the
            // next line.
            column_ = close == std::string_view::npos ? text.size() : close + 1;
        } else if (IsIdentifierStart(c)) {
            const std::size_t start = column_;
            // Dotted names (a method of a class) are one name.
            while (column_ < text.size() &&
                   (IsIdentifierChar(text[column_]) || text[column_] == '.'))
                ++column_;
            // column_ is left just after the word, where the next call and following() resume.
            word.text = text.substr(start, column_ - start);
            word.lower.assign(word.text);
            for (char& letter : word.lower)
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            word.line = line_;
            word.column = static_cast<int>(start);
            word.number = number_;
            return true;
        } else {
            ++column_;
        }
    }
    return false;
}

char PascalWords::following() const {
    if (line_ == document_.sentinel)
        return '\0';
    const std::string_view text = line_->view();
    std::size_t at = column_;
    // Only blanks and tabs on the same line are skipped, so a '(' on the next line is not seen.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at < text.size() ? text[at] : '\0';
}

struct OpenRoutine {
    FunctionEntry* entry;
    int level;
    bool hasBody;
};

enum class Opener { Begin, Other };

} // namespace

bool BuildPascalFunctionList(const Language&, Document& document) {
    document.functionList.clear();
    PascalWords words(document);
    bool started = false;
    std::vector<OpenRoutine> routines;
    std::vector<Opener> openers;
    bool expectName = false;
    TextLine* headerLine = nullptr;
    Word word;
    while (words.next(word)) {
        const std::string& w = word.lower;
        if (expectName) {
            expectName = false;
            // Whatever identifier follows the keyword becomes the name, even a reserved word.
            FunctionEntry* entry =
                AppendFunction(document, word.text, word.line, word.column, word.number);
            if (entry) {
                entry->headerLine = headerLine;
                // The level is the number of open blocks at the name; only a begin at that same
                // depth counts as the body.
                routines.push_back({entry, static_cast<int>(openers.size()), false});
            }
            continue;
        }
        if (w == "program" || w == "implementation") {
            started = true;
        } else if (!started) {
            continue;
        } else if (w == "procedure" || w == "function") {
            // A procedural type ("function(x: integer)") names nothing.
            expectName = words.following() != '(';
            headerLine = word.line;
        } else if (w == "forward" || w == "external") {
            // Only a declaration: the body comes elsewhere, or never.
            if (!routines.empty() && !routines.back().hasBody &&
                routines.back().level == static_cast<int>(openers.size())) {
                std::erase_if(document.functionList, [&](const auto& entry) {
                    return entry.get() == routines.back().entry;
                });
                routines.pop_back();
            }
        } else if (w == "begin" || w == "asm") {
            if (!routines.empty() && routines.back().level == static_cast<int>(openers.size()))
                routines.back().hasBody = true;
            openers.push_back(Opener::Begin);
        } else if (w == "case" || w == "record" || w == "try") {
            // These blocks also end with end, so they are counted but never close a routine.
            openers.push_back(Opener::Other);
        } else if (w == "end" && !openers.empty()) {
            const Opener opener = openers.back();
            openers.pop_back();
            const int level = static_cast<int>(openers.size());
            // Example: in "procedure A; procedure B; begin end; begin end" both A and B have level
            // 0; the first begin marks B and its end closes B, then the next begin marks A and its
            // end closes A.
            if (opener == Opener::Begin && !routines.empty() && routines.back().level == level) {
                EndFunction(*routines.back().entry, word.line, word.number);
                routines.pop_back();
            }
        }
    }
    // Routines still open here keep end number 0 and no last line.
    document.set(Document::FunctionListValid);
    return !document.functionList.empty();
}

} // namespace scrib
