/*
 * Rewrites one line of a cross tool's standard error into the IDE's forms. TranslateDiagnostic
 * trims the line, drops context lines and strips a cross tool's program prefix. It then tries
 * f2c's "Error on line N of F:" shape, then a "file:line[:column]: " place, and finally place-less
 * messages of cc1 or the cross tool, which are labelled with toolName. File names become full,
 * normalised paths against the working directory. A line that matches none of these shapes is
 * returned unchanged.
 */
#include "toolchain/support/diagnostics.h"

#include <array>
#include <cctype>

namespace toolchain {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view text) {
    // Carriage returns and trailing spaces are dropped so that end checks such as "':" and the
    // exact match on "compilation terminated." still work.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

// Reads "<digits>:" at `pos`; returns the number and moves past the colon.
std::optional<long> readNumberAndColon(std::string_view text, std::size_t& pos) {
    std::size_t end = pos;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    // At least one digit must be followed directly by a colon. "12:" gives 12 and moves pos past
    // the colon; "12 " or ":" give nothing and leave pos alone.
    if (end == pos || end >= text.size() || text[end] != ':')
        return std::nullopt;
    const long value = std::stol(std::string(text.substr(pos, end - pos)));
    pos = end + 1;
    return value;
}

struct Located {
    std::string_view file;
    long line = 0;
    std::string_view rest; // after "file:line[:column]:"
};

// "file:line:column: rest" or "file:line: rest"; the file is the text before the
// first ":<digits>:" so that names with colons elsewhere still work.
std::optional<Located> locate(std::string_view text) {
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        // A colon at the start would give an empty file name.
        if (colon == 0)
            continue;
        std::size_t pos = colon + 1;
        const std::optional<long> line = readNumberAndColon(text, pos);
        if (!line)
            continue;
        // A failed column read leaves pos unchanged, so "file:5: msg" also passes the space check.
        readNumberAndColon(text, pos); // the column, when there is one
        if (pos >= text.size() || text[pos] != ' ')
            continue;
        return Located{text.substr(0, colon), *line, text.substr(pos + 1)};
    }
    return std::nullopt;
}

std::string fullPath(std::string_view file, const std::filesystem::path& workingDirectory) {
    // Names in angle brackets are the compiler's pseudo-files, not paths.
    if (startsWith(file, "<"))
        return std::string(file); // <command-line>, <built-in>
    std::filesystem::path path(file);
    if (path.is_relative())
        path = workingDirectory / path;
    // lexically_normal folds "." and ".." without touching the file system: /w joined with ../x.c
    // gives /x.c.
    return path.lexically_normal().string();
}

// Drops the "program: " in front of a message of a cross tool ("i686-w64-mingw32-windres: ").
std::string_view withoutProgramPrefix(std::string_view text) {
    // Both the bare and the /usr/bin/ spelling of the program name are recognised, and the message
    // starts after the first ": ". Lines without either prefix are left as they are.
    static constexpr std::array prefixes = {std::string_view("i686-w64-mingw32-"),
                                            std::string_view("/usr/bin/i686-w64-mingw32-")};
    for (std::string_view prefix : prefixes) {
        if (!startsWith(text, prefix))
            continue;
        const std::size_t end = text.find(": ");
        if (end != std::string_view::npos)
            return text.substr(end + 2);
    }
    return text;
}

bool isContextLine(std::string_view text) {
    // Empty lines, include chains, the "In function" headers of compiler and linker, collect2's
    // lines and "At top level:" carry no message of their own.
    return text.empty() || startsWith(text, "In file included from ") ||
           startsWith(text, "                 from ") || text == "compilation terminated." ||
           startsWith(text, "collect2: ") ||
           (text.ends_with("':") && (text.find(": In function '") != std::string_view::npos ||
                                     text.find(": in function `") != std::string_view::npos)) ||
           text.find(": At top level:") != std::string_view::npos;
}

// f2c: "Error on line 3 of a.f: syntax error", "Warning on line 7 of a.f: ...".
std::optional<std::string> fortranMessage(std::string_view text,
                                          const std::filesystem::path& workingDirectory) {
    for (std::string_view severity : {"Error", "Warning"}) {
        const std::string head = std::string(severity) + " on line ";
        if (!startsWith(text, head))
            continue;
        std::size_t pos = head.size();
        std::size_t end = pos;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string_view number = text.substr(pos, end - pos);
        // A line that breaks this shape gives nothing here and is left to the later parsers.
        if (number.empty() || !startsWith(text.substr(end), " of "))
            return std::nullopt;
        pos = end + 4;
        const std::size_t colon = text.find(": ", pos);
        if (colon == std::string_view::npos)
            return std::nullopt;
        return std::string(severity) + " " +
               fullPath(text.substr(pos, colon - pos), workingDirectory) + ": " +
               std::string(number) + " " + std::string(text.substr(colon + 2));
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> TranslateDiagnostic(std::string_view rawLine,
                                               const std::filesystem::path& workingDirectory,
                                               std::string_view toolName) {
    const std::string_view line = trimmed(rawLine);
    if (isContextLine(line))
        return std::nullopt;
    // A changed view means a prefix was removed, which decides below whether a place-less message
    // is reworded or passed through.
    const bool fromCrossTool = withoutProgramPrefix(line) != line;
    const std::string_view text = withoutProgramPrefix(line);
    // Checked again on the stripped text, whose start may now match, such as an "In file included
    // from " behind a program prefix.
    if (isContextLine(text))
        return std::nullopt;

    if (const std::optional<std::string> fortran = fortranMessage(text, workingDirectory))
        return fortran;
    if (const std::optional<Located> where = locate(text)) {
        std::string_view message = where->rest;
        std::string severity = "Error";
        // Each severity prefix is removed except "note: ", which stays visible in the text. A
        // message with no known prefix counts as an error.
        if (startsWith(message, "warning: ")) {
            severity = "Warning";
            message.remove_prefix(9);
        } else if (startsWith(message, "note: ")) {
            // Notes point at a related place; as warnings they stay clickable.
            severity = "Warning";
        } else if (startsWith(message, "fatal error: ")) {
            message.remove_prefix(13);
        } else if (startsWith(message, "error: ")) {
            message.remove_prefix(7);
        }
        // "src/a.c:5:3: warning: unused x" in /w becomes "Warning /w/src/a.c: 5 unused x"; the
        // column is dropped.
        return severity + " " + fullPath(where->file, workingDirectory) + ": " +
               std::to_string(where->line) + " " + std::string(message);
    }

    // Messages without a place: of the compiler proper ("cc1: ...") or of a cross tool.
    std::string_view message = text;
    // cc1's messages are reworded even without a cross-tool prefix. Any other place-less line from
    // the plain tool passes through with only its trailing spaces and carriage return removed.
    if (startsWith(message, "cc1: "))
        message.remove_prefix(5);
    else if (!fromCrossTool)
        return std::string(line);
    if (startsWith(message, "warning: "))
        return "Warning " + std::string(toolName) + ": " + std::string(message.substr(9));
    // Error prefixes are removed because ToolErrorLine adds its own "Error".
    for (std::string_view kind : {"fatal error: ", "error: "}) {
        if (startsWith(message, kind))
            message.remove_prefix(kind.size());
    }
    return ToolErrorLine(toolName, message);
}

std::string ToolErrorLine(std::string_view toolName, std::string_view text) {
    return "Error " + std::string(toolName) + ": " + std::string(text);
}

} // namespace toolchain
