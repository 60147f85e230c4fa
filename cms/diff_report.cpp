/*
 * Writes a readable report of the differences between two files to an output file. ReportWriter
 * lists each change of request.changes with the removed lines of file1 and the added lines of
 * file2, up to a line budget per change. WriteDiffReport reads both files and decides whether to
 * append to an existing report or ask before overwriting another file. It then recomputes
 * request.changes, writes the report as CR LF and reports any cut change once.
 */
#include "cms/diff_report.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"
#include "cms/text_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace scrib::cms {

namespace {

// The text that the start of an existing output file is compared with to decide whether to append
// to it.
constexpr std::string_view kReportMark = "Scrib-Diff";
// The lines shown per change, shared between its deleted and inserted lines.
constexpr int kLinesPerChange = 200;

class ReportWriter {
public:
    // Holds references into `request` and the files' line lists, which must outlive the writer.
    ReportWriter(const DiffRequest& request, const TextLines& file1, const TextLines& file2)
        : request_(request), file1_(file1.lines), file2_(file2.lines) {}

    // The report's text (LF line ends); `truncated` tells whether a change was cut.
    std::string write(bool& truncated) {
        out_ += MessageFormat(Msg::CmsReportHeader, request_.file1, request_.file2,
                              static_cast<int>(request_.changes.size()),
                              FormatArchiveDate(CurrentArchiveDate()));
        out_ += '\n';
        truncated = false;
        int number = 0;
        for (const Change& change : request_.changes) {
            out_ += MessageFormat(Msg::CmsReportChange, ++number);
            out_ += '\n';
            // Deleted lines use the budget first. With 150 deleted and 100 inserted lines, all 150
            // and then 50 inserted lines appear, followed by the too-long note.
            int budget = kLinesPerChange;
            if (change.deletedCount) {
                out_ +=
                    request_.file1 + ": " +
                    MessageFormat(Msg::CmsReportErase, change.deletedCount, change.firstDeleted) +
                    '\n';
                writeLines(file1_, change.firstDeleted, change.deletedCount, budget);
            }
            if (change.insertedCount) {
                out_ +=
                    request_.file2 + ": " +
                    MessageFormat(Msg::CmsReportAdd, change.insertedCount, change.firstInserted) +
                    '\n';
                writeLines(file2_, change.firstInserted, change.insertedCount, budget);
            }
            if (change.deletedCount + change.insertedCount > kLinesPerChange) {
                truncated = true;
                out_ += MessageText(Msg::CmsReportTooLong);
                out_ += '\n';
            }
        }
        return std::move(out_);
    }

private:
    void writeLines(const std::vector<std::string_view>& lines, int first, int count, int& budget) {
        // `budget` is passed by reference, so inserted lines get what deleted lines left.
        const int shown = std::min(count, budget);
        for (int k = 0; k < shown; ++k) {
            out_ += lines[static_cast<std::size_t>(first - 1 + k)];
            out_ += '\n';
        }
        budget -= shown;
    }

    const DiffRequest& request_;
    const std::vector<std::string_view>& file1_;
    const std::vector<std::string_view>& file2_;
    std::string out_;
};

} // namespace

int WriteDiffReport(DiffRequest& request) {
    const std::optional<TextLines> file1 = ReadTextLines(request.file1);
    const std::optional<TextLines> file2 = ReadTextLines(request.file2);
    if (!file1 || !file2) {
        // Names the first file that could not be read.
        ReportError(MessageFormat(Msg::CmsFileNotFound, !file1 ? request.file1 : request.file2));
        return kDiffFailed;
    }

    std::string report;
    std::error_code ec;
    // An error while checking existence counts as absent, so the file is written without asking.
    if (std::filesystem::exists(request.outputFile, ec)) {
        const std::string old = ReadFileBytes(request.outputFile).value_or("");
        if (old.substr(0, kReportMark.size()) == kReportMark) {
            // A former report is kept and the new one goes after a line end and a line of 75
            // dashes. The whole file is rewritten with both.
            report = FromCrLf(old);
            if (!report.empty() && report.back() != '\n')
                report += '\n';
            report += std::string(75, '-') + '\n';
        } else if (!AskYesNo(old.substr(0, 40) + "\n\n" +
                             MessageFormat(Msg::CmsFileExists, request.outputFile))) {
            return kDiffFailed;
        }
    }

    // request.changes is replaced by a fresh comparison, so the report and the result always match
    // the files.
    request.changes = DiffLines(file1->lines, file2->lines, request.options);
    bool truncated = false;
    report += ReportWriter(request, *file1, *file2).write(truncated);
    if (!WriteFileReplacing(request.outputFile, ToCrLf(report), kReplaceReadOnly)) {
        ReportError(MessageFormat(Msg::CmsCannotWrite, request.outputFile));
        return kDiffFailed;
    }
    // One box for the whole report; the report itself marks every change cut short.
    if (truncated)
        ReportMessage(Msg::CmsReportTooLong);
    return request.changes.empty() ? kDiffIdentical : kDiffDifferent;
}

} // namespace scrib::cms
