// C text cut into the styled runs a printed page shows: keywords of control
// flow and braces in bold, comments in italic, everything else plain. Works on
// one line at a time, carrying the open-comment state to the next line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib::print {

enum class RunStyle { Plain, Bold, Italic };

struct StyledRun {
    std::string text;
    RunStyle style;

    bool operator==(const StyledRun&) const = default;
};

// The line with each tab expanded to `tabSize` blanks (at least 1).
std::string ExpandTabs(std::string_view line, int tabSize);

class CFormatter {
public:
    explicit CFormatter(int tabSize) : tabSize_(tabSize) {}

    // The runs of `line` (tabs expanded), adjacent runs of one style merged.
    // A "/*" comment left open continues in italic on the next call. Cost:
    // linear in the line.
    std::vector<StyledRun> format(std::string_view line);

private:
    int tabSize_;
    bool inComment_ = false;
};

} // namespace scrib::print
