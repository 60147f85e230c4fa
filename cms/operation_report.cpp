/*
 * Prints a header for one CMS command in the output window, then sends progress lines, warnings
 * and errors there or to the error box. Warnings and errors are also appended to the CMS log with
 * the user name.
 */
#include "cms/operation_report.h"

#include "base/output_pane.h"
#include "base/report.h"
#include "cms/cms_log.h"
#include "cms/cms_messages.h"

#include <filesystem>

namespace scrib::cms {

namespace {

constexpr std::size_t kHeaderWidth = 70;

} // namespace

OperationReport::OperationReport(const CmsContext& context, std::string_view command, bool quiet,
                                 bool clearWindow)
    : context_(context), quiet_(quiet) {
    if (clearWindow)
        output().clearAndExpand();
    std::string header = MessageFormat(Msg::CmsCommandHeader, std::string(command));
    // A 30-character header gets 40 dashes; a header of 70 characters or more is left as it is.
    if (header.size() < kHeaderWidth)
        header.resize(kHeaderWidth, '-');
    output().addLine(header);
}

void OperationReport::show(std::string_view text) const {
    if (!quiet_)
        output().addLine(text);
}

void OperationReport::warn(std::string_view text) const {
    output().addLine(text);
    // The log line reads "warn <text> <user>".
    log(Format("warn %s %s", std::string(text), context_.user));
}

void OperationReport::error(std::string_view text) const {
    ReportError(text);
    log(Format("error %s %s", std::string(text), context_.user));
}

void OperationReport::log(std::string_view line) const {
    // Without a CMS directory there is no log to write to.
    std::error_code ec;
    // With the error_code overload, a failing check returns false without throwing, and nothing is
    // logged.
    if (!std::filesystem::is_directory(context_.directory, ec))
        return;
    // No log result is an error to the operation; each one at most adds a line to the window.
    switch (AppendCmsLog(context_.directory, line)) {
    case LogResult::Written:
        return;
    case LogResult::WrittenAfterTakeOver:
        output().addLine(MessageText(Msg::CmsLogLeftTakenOver));
        return;
    case LogResult::Locked:
        output().addLine(MessageText(Msg::CmsLogLocked));
        return;
    case LogResult::Failed:
        output().addLine(MessageFormat(Msg::CmsCannotWrite, context_.directory + "/" +
                                                                std::string(kLogFileName)));
        return;
    }
}

} // namespace scrib::cms
