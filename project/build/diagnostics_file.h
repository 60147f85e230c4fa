// Shows the diagnostics file of a build in the build list: its lines, wrapped,
// then the timing line; an empty file means the target was built.
#pragma once

#include "project/build/build_output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

struct DiagnosticsText {
    enum class Status { Read, Missing, TooBig };
    Status status = Status::Read;
    std::string path; // the file read, or the error file name when missing
    std::vector<std::string> lines;
};

inline constexpr std::size_t kDiagnosticsLimit = 32700;
inline constexpr std::size_t kDiagnosticLineLimit = 1400;

// Reads `errorFile`, else "<makeDir>/<errorFile>": its lines (without line
// ends) up to the limits. A last line without a line end counts too.
DiagnosticsText ReadDiagnosticsFile(const std::string& errorFile, const std::string& makeDir);

struct BuildSummary {
    std::string outputName;
    int exitCode = -1;
    std::uint32_t ticks = 0;
};

// Clears the list and fills it; a file too big is reported and what was read is kept.
void ShowDiagnostics(const DiagnosticsText& text, const BuildSummary& summary, BuildOutput& output);

// Appends one line with wrapping.
void AddWrappedEntry(BuildOutput& output, std::string_view line);

} // namespace scrib
