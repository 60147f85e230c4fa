// What one CMS operation shows and records: its header and progress lines in the
// CMS messages window (the output window's list), its errors in the error box,
// and every error and warning also as a line of the CMS log with the user name.
#pragma once

#include "cms/cms_context.h"

#include <string>
#include <string_view>

namespace scrib::cms {

class OperationReport {
public:
    // Shows the header "Command: '<command>':" padded with "-" to 70 characters;
    // with `clearWindow` the window is emptied and expanded first.
    OperationReport(const CmsContext& context, std::string_view command, bool quiet,
                    bool clearWindow);

    bool quiet() const { return quiet_; }
    // A progress line, unless quiet.
    void show(std::string_view text) const;
    // A warning: in the window whatever the quiet setting, and in the log.
    void warn(std::string_view text) const;
    // An error: the error box and the log.
    void error(std::string_view text) const;
    // Appends an operation line to the log; a busy or unwritable log is a warning.
    void log(std::string_view line) const;

private:
    const CmsContext& context_;
    bool quiet_;
};

} // namespace scrib::cms
