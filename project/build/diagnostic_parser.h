// The file and line a line of build diagnostics names, in the compilers' two
// formats and the Eiffel compiler's "Line" format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

struct Diagnostic {
    std::string fileName;
    int line = 0;
    std::string message;

    bool operator==(const Diagnostic&) const = default;
};

// "Error <file>: <line> <text>" (also "Warning" and "CPP"), or
// "<file>(<line>) : error <code>: <text>". A relative name of the first form is
// made a full path from the current directory.
std::optional<Diagnostic> ParseCompilerDiagnostic(std::string_view line);
// "Line <number> ... (<file>)".
std::optional<Diagnostic> ParseEiffelDiagnostic(std::string_view line);
std::optional<Diagnostic> ParseDiagnostic(std::string_view line, bool eiffelMode);

// The prefix of an entry that continues the one above it.
inline constexpr std::string_view kContinuation = " + ";

// The whole line that the entry at `index` belongs to: the first entry of its
// group followed by the continuations without their prefix.
std::string RebuildWrappedLine(const std::vector<std::string>& entries, std::size_t index);

} // namespace scrib
