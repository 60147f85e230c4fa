/*
 * IdeAnalysisHost carries out the analysis callbacks with the running IDE: it opens files through
 * Ide::openFileWindow, arranges MDI subwindows, passes definition windows on to DefinitionWindows,
 * and shows a delayed progress window while the parser scans. AnalysisArea owns the session and
 * the host, installs the host for its own lifetime and registers the analysis commands.
 */
#include "frame/analysis_area.h"

#include "analysis/analysis_messages.h"
#include "analysis/hit_list.h"
#include "analysis/ui/analysis_commands.h"
#include "analysis/ui/show_cases_dialog.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document.h"
#include "editor/view/caret_commands.h"
#include "editor/view/view_geometry.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "platform/qt/codepage.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace scrib {

namespace {

// How long a scan runs before its progress is shown.
constexpr int kProgressDelayMs = 300;

// Matches editor windows by document pointer and returns the subwindow of the first one showing
// the document.
QMdiSubWindow* subWindowOf(Ide& ide, const Document& document) {
    for (EditorWindow* window : ide.editorWindows())
        if (window->view().document == &document)
            return ide.subWindowOf(*window);
    return nullptr;
}

} // namespace

// ide_ is declared before windows_, so it is already set when the callbacks are built; the font
// getter reads the IDE's look at each call.
IdeAnalysisHost::IdeAnalysisHost(Ide& ide)
    : ide_(ide), windows_(
                     &ide.frame(), [&ide] { return ide.editorLook().font; },
                     [this](const std::string& path, int line) { openFileAtLine(path, line); }) {}

IdeAnalysisHost::~IdeAnalysisHost() {
    // QPointer yields null once the widget has been destroyed elsewhere, and deleting null does
    // nothing.
    delete progress_.data();
}

void IdeAnalysisHost::scanProgress(std::string_view file) {
    // The clock starts at the first report of a scan and runs until endScanProgress invalidates
    // it.
    if (!progressClock_.isValid())
        progressClock_.start();
    // The window appears only once a scan has run for 300 ms: with reports at 0, 120 and 310 ms,
    // it is created at the third one.
    if (!progress_ && progressClock_.elapsed() >= kProgressDelayMs) {
        auto* window = new QWidget(&ide_.frame(), Qt::Tool);
        window->setWindowTitle(platform::fromAnsi(MessageText(Msg::ParserProgressTitle)));
        auto* layout = new QVBoxLayout(window);
        progressFile_ = new QLabel(window);
        progressFile_->setMinimumWidth(360);
        layout->addWidget(progressFile_);
        window->show();
        progress_ = window;
    }
    if (progress_) {
        progressFile_->setText(platform::fromAnsi(file));
        // repaint() paints at once instead of queuing an update.
        progress_->repaint();
    }
}

void IdeAnalysisHost::endScanProgress() {
    progressClock_.invalidate();
    // Deleting the widget nulls progress_, so the stale progressFile_ is never used until a new
    // window is built.
    delete progress_.data();
}

bool IdeAnalysisHost::openFileAtLine(const std::string& path, int line) {
    EditorWindow* window = ide_.openFileWindow(path);
    if (!window)
        return false;
    Editor& editor = ide_.editor();
    // The caret moves only if the opened window became the active view; a line of 0 or less just
    // opens the file.
    if (line > 0 && editor.activeView == &window->view()) {
        RemoveMark(editor);
        GotoLine(editor, line);
        EditView& view = window->view();
        CenterOn(view, view.caretLine);
        view.repaint |= kRepaintAll;
    }
    window->refresh();
    window->setFocus();
    return true;
}

bool IdeAnalysisHost::openFile(const std::string& path) {
    return ide_.openFileWindow(path) != nullptr;
}

void IdeAnalysisHost::placeOneOverOther(Document& top, Document& bottom) {
    QMdiSubWindow* upper = subWindowOf(ide_, top);
    QMdiSubWindow* lower = subWindowOf(ide_, bottom);
    // Nothing moves when either document has no window or both share one.
    if (!upper || !lower || upper == lower)
        return;
    const QRect area = ide_.frame().mdiArea()->viewport()->rect();
    // The lower window takes the remainder, so a viewport 601 pixels high splits into 300 and 301.
    const int half = area.height() / 2;
    // showNormal leaves any maximized state, because setGeometry on a maximized subwindow would
    // not hold.
    upper->showNormal();
    lower->showNormal();
    upper->setGeometry(0, 0, area.width(), half);
    lower->setGeometry(0, half, area.width(), area.height() - half);
    ide_.frame().mdiArea()->setActiveSubWindow(lower);
}

void IdeAnalysisHost::refreshActiveView() {
    if (EditorWindow* window = ide_.activeEditorWindow())
        window->refresh();
}

void IdeAnalysisHost::showDefinitionWindow(const std::string& word, const DefinitionHit& hit) {
    windows_.show(word, hit);
}

bool IdeAnalysisHost::focusDefinitionWindow(const std::string& word) {
    return windows_.focus(word);
}

void IdeAnalysisHost::closeDefinitionWindow(const std::string& word) {
    windows_.close(word);
}

void IdeAnalysisHost::showCases(const CaseList& cases) {
    Document* document = cases.document;
    ShowCasesDialog dialog(
        cases,
        [this, document](int line) {
            // The document is captured when the dialog opens; without one, picked lines are
            // ignored.
            if (document)
                openFileAtLine(document->name, line);
        },
        &ide_.frame());
    dialog.exec();
}

// session_ is declared before host_, so it is built first; the host is installed only after both
// exist.
AnalysisArea::AnalysisArea(Ide& ide) : session_(ide.editor()), host_(ide) {
    setAnalysisHost(&host_);
    RegisterAnalysisCommands(ide.dispatcher().registry(), session_,
                             [&ide] { return ide.activeEditorWindow(); }, &ide.frame());
    InstallSearchTab();
}

AnalysisArea::~AnalysisArea() {
    // The host is removed before the members are destroyed, so nothing reaches the host during
    // teardown.
    setAnalysisHost(nullptr);
}

} // namespace scrib
