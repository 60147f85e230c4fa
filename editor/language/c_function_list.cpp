/*
 * Builds a C document's function list by walking only its significant characters through
 * CTokenWalker. At the top level it remembers the last name, counts parentheses, and uses a
 * three-state machine to spot a name followed by a parameter list and then '{'. A body is counted
 * by brace depth until the matching '}', which closes the function entry opened at its '{'.
 * Modifiers such as __declspec, reserved words before '(', initialisers after '=' and prototypes
 * ending in ';' are kept from becoming entries.
 */
#include "editor/language/c_tokens.h"
#include "editor/language/function_entry_maker.h"
#include "editor/language/function_list_builders.h"
#include "editor/text/document.h"

#include <algorithm>
#include <array>
#include <string>

namespace scrib {

namespace {

// Where a name began (its line, column and 1-based number) so the entry can point at the
// function's name rather than at its body.
struct Name {
    std::string text;
    TextLine* line = nullptr;
    int column = 0;
    int number = 0;
};

// Modifiers whose parenthesised argument is not a parameter list.
bool isModifier(std::string_view word) {
    return word == "__declspec" || word == "__attribute__";
}

// C's reserved words name no function: before '(' they are a statement left at
// the top level (under #if 0, say) or the return type of a declarator such as
// `void (*handler(int))(int)`.
bool isReservedWord(std::string_view word) {
    static constexpr std::array<std::string_view, 37> kWords = {
        "_Bool",    "_Complex", "_Imaginary", "auto",    "break",  "case",     "char",
        "const",    "continue", "default",    "do",      "double", "else",     "enum",
        "extern",   "float",    "for",        "goto",    "if",     "inline",   "int",
        "long",     "register", "restrict",   "return",  "short",  "signed",   "sizeof",
        "static",   "struct",   "switch",     "typedef", "union",  "unsigned", "void",
        "volatile", "while"};
    return std::ranges::find(kWords, word) != kWords.end();
}

class CFunctionFinder {
public:
    explicit CFunctionFinder(Document& document) : document_(document), walker_(document) {}
    void run();

private:
    enum class State { Idle, InParameters, AfterParameters };

    void atTopLevel(char c);
    void word(std::string_view text);
    void startBody();

    Document& document_;
    CTokenWalker walker_;
    State state_ = State::Idle;
    Name last_;      // the last name seen at the top level
    Name candidate_; // the name before the parameter list
    int braces_ = 0;
    int parens_ = 0;
    bool modifierPending_ = false; // its parenthesis comes next
    bool inModifier_ = false;
    // In AfterParameters: nothing yet since ')', or the last thing was ';'.
    bool bodyMayStart_ = false;
    FunctionEntry* open_ = nullptr;
};

void CFunctionFinder::run() {
    while (walker_.next()) {
        const char c = walker_.character();
        // Inside any top-level braces only braces are counted; the '}' that brings the depth back
        // to zero ends the open function on that line.
        if (braces_ > 0) {
            if (c == '{') {
                ++braces_;
            } else if (c == '}' && --braces_ == 0 && open_) {
                EndFunction(*open_, walker_.line(), walker_.lineNumber());
                open_ = nullptr;
            }
            continue;
        }
        if (IsIdentifierStart(c)) {
            const int column = walker_.column();
            TextLine* line = walker_.line();
            const int number = walker_.lineNumber();
            const std::string_view text = walker_.identifier();
            // Names inside parentheses are not kept, so for `int f(int a)` last_ is still "f" when
            // '(' arrives.
            if (parens_ == 0) {
                word(text);
                last_ = {std::string(text), line, column, number};
            }
            continue;
        }
        atTopLevel(c);
    }
    // With unbalanced braces the last function runs to the document's last line.
    if (open_)
        EndFunction(*open_, document_.lastLine(), document_.lineCount);
}

void CFunctionFinder::word(std::string_view text) {
    // The modifier's own parenthesis is then skipped, as in `__declspec(dllexport) int f(void)`.
    if (isModifier(text)) {
        modifierPending_ = true;
        return;
    }
    // Old-style parameter declarations, or a qualifier such as const.
    if (state_ == State::AfterParameters)
        bodyMayStart_ = text == "const";
}

void CFunctionFinder::atTopLevel(char c) {
    // The flag is read before being cleared, so only the character right after ')', const or the
    // ';' that ends a declaration sees it set.
    const bool mayStart = bodyMayStart_;
    if (state_ == State::AfterParameters)
        bodyMayStart_ = false;
    switch (c) {
    case '(':
        // Only the outermost '(' decides; nested ones are just counted.
        if (parens_++ > 0)
            break;
        if (modifierPending_) {
            inModifier_ = true;
            modifierPending_ = false;
        } else if (isReservedWord(last_.text)) {
            state_ = State::Idle;
        } else {
            candidate_ = last_;
            state_ = State::InParameters;
        }
        break;
    case ')':
        // A stray ')' at depth zero is ignored rather than making the count negative.
        if (parens_ == 0 || --parens_ > 0)
            break;
        if (inModifier_) {
            inModifier_ = false;
        } else if (state_ == State::InParameters) {
            state_ = State::AfterParameters;
            bodyMayStart_ = true;
        }
        break;
    case '{':
        if (parens_ > 0)
            break;
        // Any top-level '{' sets the depth to 1, so struct bodies and initialisers are skipped
        // too, but only one right after a parameter list opens an entry.
        if (state_ == State::AfterParameters && mayStart && !candidate_.text.empty())
            startBody();
        braces_ = 1;
        state_ = State::Idle;
        last_ = {};
        break;
    case ';':
        if (parens_ > 0)
            break;
        // A ';' right after the parameters ends a prototype such as `int f(void);`, and the state
        // goes back to Idle.
        if (state_ == State::AfterParameters && !mayStart)
            bodyMayStart_ = true; // the end of an old-style declaration
        else
            state_ = State::Idle;
        last_ = {};
        break;
    case '=':
        // An '=' at the top level starts an initialiser, so a '(' before it, as in `int (*p)(int)
        // = g;`, names no function.
        if (parens_ == 0)
            state_ = State::Idle;
        break;
    default:
        break;
    }
}

void CFunctionFinder::startBody() {
    open_ = AppendFunction(document_, candidate_.text, candidate_.line, candidate_.column,
                           candidate_.number);
    // If AppendFunction gives no entry, the body is still skipped by brace depth but nothing is
    // closed at its end.
    if (!open_)
        return;
    open_->headerLine = walker_.line();
    // The walker numbers lines from 1, so minus one gives a zero-based index of the line holding
    // '{'.
    open_->bodyLineIndex = walker_.lineNumber() - 1;
}

} // namespace

bool BuildCFunctionList(const Language&, Document& document) {
    document.functionList.clear();
    CFunctionFinder(document).run();
    // The list is marked valid even when no function was found; the result says whether any was.
    document.set(Document::FunctionListValid);
    return !document.functionList.empty();
}

} // namespace scrib
