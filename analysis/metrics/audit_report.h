// The printed report of the Audit command: for every function of a set of
// documents, in name order (or by length or volume, largest first), a heading
// with its file and line, its header lines, its callers and its measures, as
// plain text or RTF. A report file (recognised by its first line) is appended
// to; any other existing file is replaced only when the caller agrees.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace scrib {

class Document;
class Editor;

namespace report_flags {
inline constexpr std::uint32_t Prototypes = 0x0001;
inline constexpr std::uint32_t Comments = 0x0002; // header lines start at the header comment
inline constexpr std::uint32_t Structures = 0x0004;
inline constexpr std::uint32_t Length = 0x0008;
inline constexpr std::uint32_t Complexity = 0x0010;
inline constexpr std::uint32_t Volume = 0x0020;
inline constexpr std::uint32_t CommentsPercent = 0x0040;
inline constexpr std::uint32_t Expressions = 0x0080;
inline constexpr std::uint32_t Printer = 0x0200;
inline constexpr std::uint32_t Rtf = 0x0400;
inline constexpr std::uint32_t File = 0x0800;
inline constexpr std::uint32_t CalledBy = 0x1000;
inline constexpr std::uint32_t SortByName = 0x4000;
inline constexpr std::uint32_t SortByLength = 0x8000;
inline constexpr std::uint32_t SortByVolume = 0x10000;
inline constexpr std::uint32_t Measures =
    Length | Complexity | Volume | CommentsPercent | Expressions;
} // namespace report_flags

struct ReportOptions {
    std::uint32_t flags = report_flags::Prototypes | report_flags::Comments | report_flags::File |
                          report_flags::SortByName;
    std::string file = "scribfn.prt";
};

enum class ReportResult { Written, Declined, CannotWrite };

// Builds the call graph of `documents` (their function lists refreshed) and
// writes the report to options.file. `eraseForeignFile` is asked before an
// existing file that is no report is replaced; `now` dates the report.
ReportResult WriteAuditReport(Editor& editor, std::span<Document* const> documents,
                              const ReportOptions& options,
                              const std::function<bool(const std::string& file)>& eraseForeignFile,
                              std::chrono::system_clock::time_point now);

} // namespace scrib
