/*
 * Turns one line of build output into a file name, a line number and a message. ParseDiagnostic
 * picks the Eiffel parser or the compiler parser. The compiler parser sends lines that start with
 * Warning, Error or CPP to the tool format and all others to the parenthesis format. Each parser
 * walks the text with a position index and returns nullopt as soon as the shape does not match.
 * RebuildWrappedLine undoes the build list's wrapping, so a continuation entry parses as its whole
 * line.
 */
#include "project/build/diagnostic_parser.h"

#include "base/messages.h"
#include "project/project_paths.h"

#include <cctype>

namespace scrib {

namespace {

// Caps the tool format's line number at 99999 so it cannot overflow int; further digits are left
// at the start of the message.
constexpr int kMaxLineDigits = 5;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
}

// A file name up to a blank or a colon not followed by a backslash; the colon is skipped.
std::string readFileName(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // A colon followed by a backslash stays in the name, so "C:\src\a.c:" reads as C:\src\a.c; a
    // colon at the very end of the text ends the name.
    while (pos < text.size() && !isBlank(text[pos]) &&
           !(text[pos] == ':' && (pos + 1 == text.size() || text[pos + 1] != '\\')))
        ++pos;
    std::string name(text.substr(start, pos - start));
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    return name;
}

std::optional<Diagnostic> parseToolFormat(std::string_view text) {
    // CPP is matched without regard to case, and a CPP line never takes the second name below.
    const bool cpp = text.size() >= 3 && EqualIgnoringCase(text.substr(0, 3), "CPP");
    // The name starts after the first space, past the leading word; a line without a space is not
    // a diagnostic.
    std::size_t pos = text.find(' ');
    if (pos == std::string_view::npos)
        return std::nullopt;
    skipBlanks(text, pos);
    std::string fileName = readFileName(text, pos);
    skipBlanks(text, pos);
    // "Warning W8004 /src/a.c 12: ...": the name comes after a code.
    if (!cpp && pos < text.size() && text[pos] == '/')
        fileName = readFileName(text, pos);
    if (fileName.empty())
        return std::nullopt;
    skipBlanks(text, pos);
    int line = 0;
    int digits = 0;
    while (pos < text.size() && isDigit(text[pos]) && digits < kMaxLineDigits) {
        line = line * 10 + (text[pos++] - '0');
        ++digits;
    }
    // No digits, or only zeros, and the line is rejected.
    if (line <= 0)
        return std::nullopt;
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    skipBlanks(text, pos);
    // A relative name becomes a full path here, against the current directory.
    MakeFullPath(fileName);
    return Diagnostic{std::move(fileName), line,
                      Format("[%d]:%s", line, std::string(text.substr(pos)))};
}

bool isNameCharacter(char c) {
    // The characters a name may hold in the parenthesis format, including drive colons and both
    // kinds of slash.
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '.' ||
           c == '\\' || c == '_' || c == '/';
}

std::optional<Diagnostic> parseParenthesisFormat(std::string_view text) {
    std::size_t pos = 0;
    // The name runs from the start of the line up to the first other character; blanks are allowed
    // between it and the '('.
    while (pos < text.size() && isNameCharacter(text[pos]))
        ++pos;
    std::string fileName(text.substr(0, pos));
    skipBlanks(text, pos);
    if (fileName.empty() || pos >= text.size() || text[pos] != '(')
        return std::nullopt;
    const auto close = text.find(')', pos);
    if (close == std::string_view::npos)
        return std::nullopt;
    int line = 0;
    std::size_t digit = pos + 1;
    if (digit == close || !isDigit(text[digit]))
        return std::nullopt;
    for (; digit < close && isDigit(text[digit]); ++digit)
        line = line * 10 + (text[digit] - '0');
    pos = close + 1;
    while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ':'))
        ++pos;
    const std::string_view rest = text.substr(pos);
    std::string_view word;
    // The text after ')' and any blanks and colons must start with "warning" or "error", and case
    // matters.
    for (std::string_view kind : {"warning", "error"})
        if (rest.starts_with(kind))
            word = kind;
    if (word.empty())
        return std::nullopt;
    pos += word.size();
    // The rest of the kind word and then the code are skipped, e.g. "a.c(7) : error C2065: x
    // undeclared" gives the message "error x undeclared".
    while (pos < text.size() && !isBlank(text[pos])) // the rest of the word
        ++pos;
    skipBlanks(text, pos);
    while (pos < text.size() && !isBlank(text[pos])) // the word after it: a code
        ++pos;
    skipBlanks(text, pos);
    return Diagnostic{std::move(fileName), line,
                      std::string(word) + ' ' + std::string(text.substr(pos))};
}

} // namespace

std::optional<Diagnostic> ParseCompilerDiagnostic(std::string_view line) {
    // Warning and Error must match in case; CPP is tested without regard to case.
    if (line.starts_with("Warning") || line.starts_with("Error") ||
        (line.size() >= 3 && EqualIgnoringCase(line.substr(0, 3), "CPP")))
        return parseToolFormat(line);
    return parseParenthesisFormat(line);
}

std::optional<Diagnostic> ParseEiffelDiagnostic(std::string_view line) {
    // The number is read right after "Line" and any blanks; the file name is the text inside the
    // first parentheses after it.
    if (line.size() < 4 || !EqualIgnoringCase(line.substr(0, 4), "Line"))
        return std::nullopt;
    std::size_t pos = 4;
    skipBlanks(line, pos);
    int number = 0;
    const std::size_t start = pos;
    for (; pos < line.size() && isDigit(line[pos]); ++pos)
        number = number * 10 + (line[pos] - '0');
    if (pos == start)
        return std::nullopt;
    const auto open = line.find('(', pos);
    const auto close = open == std::string_view::npos ? open : line.find(')', open);
    if (close == std::string_view::npos)
        return std::nullopt;
    // close is found only when open was, so open is a real position here.
    std::string fileName(line.substr(open + 1, close - open - 1));
    // A name starting with "./" is joined to the current directory, and other names stay as
    // written; the message is the whole line.
    if (fileName.starts_with("./"))
        fileName = JoinPath(CurrentDirectory(), fileName.substr(2));
    return Diagnostic{std::move(fileName), number, std::string(line)};
}

std::optional<Diagnostic> ParseDiagnostic(std::string_view line, bool eiffelMode) {
    return eiffelMode ? ParseEiffelDiagnostic(line) : ParseCompilerDiagnostic(line);
}

std::string RebuildWrappedLine(const std::vector<std::string>& entries, std::size_t index) {
    if (index >= entries.size())
        return {};
    // Steps back over continuations to the first entry of the group; entry 0 counts as the first
    // even when it starts with the prefix.
    while (index > 0 && entries[index].starts_with(kContinuation))
        --index;
    std::string line = entries[index];
    // Removing the prefix gives back the text as it was before WrapLine split it, because the
    // character at the split stays at the start of the continuation.
    while (++index < entries.size() && entries[index].starts_with(kContinuation))
        line += entries[index].substr(kContinuation.size());
    return line;
}

} // namespace scrib
