/*
 * Reads a build's diagnostics file into lines and puts them in the build list. ReadDiagnosticsFile
 * stops at a size limit on the whole file or on one line and marks the text TooBig, keeping what
 * it read. ShowDiagnostics lists each line through WrapLine and ends with a timing line, or with a
 * single success line when a fully read file was empty.
 */
#include "project/build/diagnostics_file.h"

#include "base/report.h"
#include "project/build/line_wrap.h"
#include "project/project_messages.h"
#include "project/project_paths.h"

#include <fstream>

namespace scrib {

namespace {

double seconds(std::uint32_t ticks) {
    return ticks / 1000.0;
}

} // namespace

DiagnosticsText ReadDiagnosticsFile(const std::string& errorFile, const std::string& makeDir) {
    DiagnosticsText text;
    text.path = errorFile;
    std::ifstream in(errorFile, std::ios::binary);
    // A relative name that does not open is tried again inside the make directory; when both fail,
    // the name is reported as given.
    if (!in && !errorFile.starts_with('/')) {
        text.path = JoinPath(makeDir, errorFile);
        in.open(text.path, std::ios::binary);
    }
    if (!in) {
        text.status = DiagnosticsText::Status::Missing;
        text.path = errorFile;
        return text;
    }
    std::string line;
    std::size_t count = 0;
    for (char c; in.get(c);) {
        // Bytes are counted with their line ends; the 32701st byte stops reading, and the partial
        // line is still kept below.
        if (++count > kDiagnosticsLimit) {
            text.status = DiagnosticsText::Status::TooBig;
            break;
        }
        if (c != '\n') {
            line += c;
            // A line longer than 1400 bytes stops reading, and its first 1401 bytes are kept.
            if (line.size() <= kDiagnosticLineLimit)
                continue;
            text.status = DiagnosticsText::Status::TooBig;
            break;
        }
        // Drops the carriage return of a CRLF line end.
        if (line.ends_with('\r'))
            line.pop_back();
        text.lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty())
        text.lines.push_back(std::move(line));
    return text;
}

void AddWrappedEntry(BuildOutput& output, std::string_view line) {
    for (std::string& entry :
         WrapLine(line, [&output](std::string_view part) { return output.fits(part); }))
        output.addEntry(std::move(entry));
}

void ShowDiagnostics(const DiagnosticsText& text, const BuildSummary& summary,
                     BuildOutput& output) {
    output.clear();
    if (text.status == DiagnosticsText::Status::Missing) {
        output.addEntry(MessageFormat(Msg::DiagnosticsFileMissing, text.path));
        return;
    }
    // A TooBig text with no lines falls through to the listing and the timing line instead of the
    // success message.
    if (text.status == DiagnosticsText::Status::Read && text.lines.empty()) {
        output.addEntry(MessageFormat(Msg::BuiltSuccessfully,
                                      std::string(FileNameOf(summary.outputName)),
                                      seconds(summary.ticks)));
        output.selectLast();
        return;
    }
    for (const std::string& line : text.lines)
        AddWrappedEntry(output, line);
    // Reported after the lines are listed, so what was read stays visible.
    if (text.status == DiagnosticsText::Status::TooBig)
        ReportError(MessageFormat(Msg::MessageFileTooBig, text.path));
    output.addEntry(MessageFormat(Msg::BuildTiming, seconds(summary.ticks), summary.exitCode));
    output.selectLast();
}

} // namespace scrib
