// The reports of peinfo.exe: a summary of a program, DLL, object or library;
// the size of every function; and the CodeView information as the debugger will
// see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolchain::peinfo {

enum class Report { Summary, FunctionSize, CodeView };

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
// The IDE's contract: the program carries no debug information.
constexpr int kNoDebugInformation = 159;

struct ReportResult {
    int exitCode = kSucceeded;
    std::string text; // the report, or why there is none
};

ReportResult MakeReport(Report report, std::vector<std::uint8_t> file,
                        const std::string& displayName);

} // namespace toolchain::peinfo
