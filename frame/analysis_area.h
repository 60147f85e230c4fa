// The analysis area inside the running IDE: its session on the IDE's editor,
// the host that opens files in editor windows and shows definition windows,
// the "Show cases" dialog and the parser's progress, and its commands.
#pragma once

#include "analysis/analysis_host.h"
#include "analysis/analysis_session.h"
#include "analysis/ui/definition_window.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QLabel;

namespace scrib {

class Ide;

class IdeAnalysisHost : public AnalysisHost {
public:
    explicit IdeAnalysisHost(Ide& ide);
    ~IdeAnalysisHost() override;

    void scanProgress(std::string_view file) override;
    void endScanProgress() override;
    bool openFileAtLine(const std::string& path, int line) override;
    bool openFile(const std::string& path) override;
    void placeOneOverOther(Document& top, Document& bottom) override;
    void refreshActiveView() override;
    void showDefinitionWindow(const std::string& word, const DefinitionHit& hit) override;
    bool focusDefinitionWindow(const std::string& word) override;
    void closeDefinitionWindow(const std::string& word) override;
    void showCases(const CaseList& cases) override;

    DefinitionWindows& definitionWindows() { return windows_; }

private:
    Ide& ide_;
    DefinitionWindows windows_;
    // "Scrib C parser": shown once a scan has run for a moment.
    QPointer<QWidget> progress_;
    QLabel* progressFile_ = nullptr;
    QElapsedTimer progressClock_;
};

class AnalysisArea {
public:
    explicit AnalysisArea(Ide& ide);
    ~AnalysisArea();
    AnalysisArea(const AnalysisArea&) = delete;
    AnalysisArea& operator=(const AnalysisArea&) = delete;

    AnalysisSession& session() { return session_; }
    IdeAnalysisHost& host() { return host_; }

private:
    AnalysisSession session_;
    IdeAnalysisHost host_;
};

} // namespace scrib
