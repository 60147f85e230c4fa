// What the analysis tools ask of the windows around them. The frame installs
// its implementation; the base class is what a run without windows has
// (scribscan, tests of the logic): nothing opens and nothing is shown.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class Document;
struct DefinitionHit;
struct CaseList;

class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;

    // The "Scrib C parser" progress display shows `file`; endScanProgress closes it.
    virtual void scanProgress(std::string_view /*file*/) {}
    virtual void endScanProgress() {}

    // Opens (or activates) the file in an editor window and puts the caret on
    // `line`, the window brought up to date. False when it cannot be opened.
    virtual bool openFileAtLine(const std::string& /*path*/, int /*line*/) { return false; }
    // Opens (or activates) the file in an editor window, caret where it was.
    virtual bool openFile(const std::string& /*path*/) { return false; }
    // Restores both windows and places the first over the full width of the top
    // half of the client area, the second over the bottom half.
    virtual void placeOneOverOther(Document& /*top*/, Document& /*bottom*/) {}
    // The active editor window shows the caret's new place.
    virtual void refreshActiveView() {}

    // Definition windows, one per word: a new one for `word`, or the focus to
    // the one already open (false when there is none), or closing it.
    virtual void showDefinitionWindow(const std::string& /*word*/, const DefinitionHit& /*hit*/) {}
    virtual bool focusDefinitionWindow(const std::string& /*word*/) { return false; }
    virtual void closeDefinitionWindow(const std::string& /*word*/) {}
    // "Show cases" for the lines of a switch statement.
    virtual void showCases(const CaseList& /*cases*/) {}
};

AnalysisHost& analysisHost();
// Installs `host` (not owned); null goes back to the built-in one.
void setAnalysisHost(AnalysisHost* host);

// Shows the progress display for the lifetime of a scope.
class ScanProgress {
public:
    ScanProgress() = default;
    ~ScanProgress() { analysisHost().endScanProgress(); }
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;
    void file(std::string_view name) { analysisHost().scanProgress(name); }
};

} // namespace scrib
