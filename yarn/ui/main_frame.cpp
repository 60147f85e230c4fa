/*
 * Yarn's main window owns the editor and syntax settings, which are read from two files beside a
 * base path and written back when it closes. Each change is pushed to the output view and to every
 * source view. The output window is tracked through guarded pointers that its frame sets and
 * clears, and it is kept out of horizontal tiling order and source-window switching. frameCommand
 * runs the settings dialogs, the arrangement commands and the window switching; frameUpdate gives
 * their enabled state and the output item's text.
 */
#include "yarn/ui/main_frame.h"

#include "yarn/framework/command_ids.h"
#include "yarn/framework/messages.h"
#include "yarn/ui/child_frame.h"
#include "yarn/ui/editor_settings_dialog.h"
#include "yarn/ui/status_window.h"
#include "yarn/ui/syntax_dialog.h"
#include "yarn/ui/tile_layout.h"
#include "yarn/ui/yarn_app.h"
#include "yarn/ui/yarn_ids.h"
#include "yarn/ui/yarn_menus.h"
#include "yarn/ui/yarn_view.h"

#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace yarn {

namespace {

// The profile section that storePlacement writes into.
constexpr const char* kSettings = "Settings";
// Show states as the settings keep them.
constexpr int kShowNormal = 1;
// These are the values kept in "WindowsShow".
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// Source windows lower than this are put in columns.
constexpr int kLeastSourceHeight = 100;

} // namespace

CMainFrame::CMainFrame(CYarnApp& app) : fw::MdiFrame(app), yarnApp_(app) {
    setObjectName(QStringLiteral("MainFrame"));
    buildMenus(YarnMenus(), YarnAccelerators());
    buildToolBar(YarnToolBar(), YarnToolBarIcons(*style()));
    addStatusPane(QString::fromLatin1(Text(Msg::CaretPaneWidth)));
}

// Children are destroyed here, while this frame's members still exist; the output frame's
// destructor calls back into setOutputWindow.
CMainFrame::~CMainFrame() {
    destroyChildren();
}

// The base path is kept for saveSettings. Example: base "yarn" reads "yarn.cfg" and "yarn.stx".
// Each file's load state is kept so saveSettings can tell whether a damaged file may be
// overwritten.
void CMainFrame::loadSettings(const std::string& basePath) {
    basePath_ = basePath;
    editorSettingsFile_ = LoadEditorSettings(basePath + ".cfg", editorSettings_);
    syntaxSettingsFile_ = LoadSyntaxSettings(basePath + ".stx", coloring_);
}

void CMainFrame::setEditorSettings(const EditorSettings& settings) {
    editorSettings_ = settings;
    // Setting `changed` lets saveSettings overwrite a damaged ".cfg" file, since the user has now
    // chosen new settings.
    editorSettings_.changed = true;
    if (outputView_)
        outputView_->setOutputFont(editorSettings_.outputFont);
    for (CYarnView* view : sourceViews())
        view->applyEditorSettings(editorSettings_, coloring_);
}

void CMainFrame::setSyntaxColoring(const CSyntaxColoring& coloring) {
    coloring_ = coloring;
    // Plays the same role for the ".stx" file that `changed` plays for the editor settings.
    syntaxChanged_ = true;
    // The window colours are part of these settings: the views take them too.
    for (CYarnView* view : sourceViews()) {
        view->applyEditorSettings(editorSettings_, coloring_);
        view->applySyntaxSettings(coloring_);
    }
}

// Both arguments may be null; CStatusFrame's destructor passes null to deregister. A view that
// registers takes the current output font at once.
void CMainFrame::setOutputWindow(CStatusFrame* frame, CStatusView* view) {
    outputFrame_ = frame;
    outputView_ = view;
    if (view)
        view->setOutputFont(editorSettings_.outputFont);
}

CStatusFrame* CMainFrame::outputFrame() const {
    return outputFrame_;
}

CStatusView* CMainFrame::outputView() const {
    return outputView_;
}

// Only subwindows that cast to CChildFrame contribute views; other subwindows are skipped.
std::vector<CYarnView*> CMainFrame::sourceViews() const {
    std::vector<CYarnView*> views;
    for (QMdiSubWindow* window : mdiArea()->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window))
            views.push_back(&child->yarnView());
    return views;
}

void CMainFrame::tileHorizontal() {
    // Tiling is skipped while the active window is maximized.
    QMdiSubWindow* active = mdiArea()->currentSubWindow();
    if (active && active->isMaximized())
        return;
    std::optional<int> outputHeight;
    if (outputFrame_ && outputFrame_->isVisible()) {
        const int height = editorSettings_.outputFont.height;
        // A nonzero font height from the settings is used as given; 0 falls back to the pixel size
        // of the view's actual font.
        outputHeight = height != 0 ? height : QFontInfo(outputView_->font()).pixelSize();
    }
    // The windows from the active one on, in the order "next" visits them.
    std::vector<QMdiSubWindow*> sources;
    const QList<QMdiSubWindow*> windows = mdiArea()->subWindowList();
    // Example: with four windows and the active one at index 2, the order is 2, 3, 0, 1. With no
    // active window indexOf gives -1, and the start is clamped to 0.
    const qsizetype first = std::max<qsizetype>(0, windows.indexOf(active));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[(first + i) % windows.size()];
        if (window != outputFrame_ && window->isVisible())
            sources.push_back(window);
    }
    // Only when the output window is visible does it get an output height; the sources are the
    // visible windows other than it.
    const TileLayout layout = TileHorizontal(
        mdiArea()->viewport()->size(), style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth),
        outputHeight, static_cast<int>(sources.size()), kLeastSourceHeight);
    if (layout.output) {
        // showNormal comes before setGeometry so a minimized or maximized window takes the new
        // geometry.
        outputFrame_->showNormal();
        outputFrame_->setGeometry(*layout.output);
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i]->showNormal();
        sources[i]->setGeometry(layout.sources[i]);
    }
}

// One extra step skips the output window; if the output window is the only subwindow, it stays
// active.
void CMainFrame::switchSourceWindow(bool forward) {
    auto step = [&] {
        if (forward)
            mdiArea()->activateNextSubWindow();
        else
            mdiArea()->activatePreviousSubWindow();
    };
    step();
    if (outputFrame_ && mdiArea()->currentSubWindow() == outputFrame_)
        step();
}

void CMainFrame::toggleOutputWindow() {
    if (!outputFrame_)
        return;
    // Pressing the command in a visible, active output window moves away from it; otherwise the
    // output window is shown (it may have been hidden by closing) and activated.
    if (mdiArea()->currentSubWindow() == outputFrame_ && outputFrame_->isVisible()) {
        mdiArea()->activateNextSubWindow();
        return;
    }
    outputFrame_->show();
    mdiArea()->setActiveSubWindow(outputFrame_);
}

bool CMainFrame::frameCommand(int id) {
    switch (id) {
    case ID_EDITOR_SETTINGS:
        editSettings();
        return true;
    case ID_SYNTAX_SETTINGS:
        editSyntax();
        return true;
    case fw::ID_WINDOW_TILE_HORZ:
        tileHorizontal();
        return true;
    case fw::ID_WINDOW_CASCADE:
        mdiArea()->cascadeSubWindows();
        return true;
    case fw::ID_WINDOW_TILE_VERT:
        mdiArea()->tileSubWindows();
        return true;
    case fw::ID_WINDOW_ARRANGE:
        arrangeIcons();
        return true;
    case ID_NEXT_SOURCE_WINDOW:
    case ID_PREVIOUS_SOURCE_WINDOW:
        switchSourceWindow(id == ID_NEXT_SOURCE_WINDOW);
        return true;
    case ID_OUTPUT_WINDOW:
        toggleOutputWindow();
        return true;
    default:
        // Returning false leaves the id to other handlers.
        return false;
    }
}

bool CMainFrame::frameUpdate(int id, fw::CommandState& state) {
    switch (id) {
    case ID_EDITOR_SETTINGS:
    case ID_SYNTAX_SETTINGS:
    case fw::ID_WINDOW_TILE_HORZ:
    case ID_NEXT_SOURCE_WINDOW:
    case ID_PREVIOUS_SOURCE_WINDOW:
        state = {};
        return true;
    case fw::ID_WINDOW_CASCADE:
    case fw::ID_WINDOW_TILE_VERT:
    case fw::ID_WINDOW_ARRANGE:
        state = {};
        // Cascade, tile vertically and arrange are enabled only when there is at least one
        // subwindow.
        state.enabled = !mdiArea()->subWindowList().isEmpty();
        return true;
    case ID_OUTPUT_WINDOW: {
        state = {};
        const bool outputActive = outputFrame_ && mdiArea()->currentSubWindow() == outputFrame_;
        // The item's text changes while the output window is active, to the text for going back to
        // a source window.
        state.text = Text(outputActive ? Msg::PreviousSourceWindowItem : Msg::OutputWindowItem);
        return true;
    }
    default:
        return false;
    }
}

// Visible minimized windows are lined up along the bottom from the left, with no wrapping.
// Example: two of width 160 land at x 0 and 160.
void CMainFrame::arrangeIcons() {
    int left = 0;
    const int bottom = mdiArea()->viewport()->height();
    for (QMdiSubWindow* window : mdiArea()->subWindowList()) {
        if (!window->isMinimized() || !window->isVisible())
            continue;
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

void CMainFrame::editSettings() {
    // The dialog works on its own copy; the frame's settings change only when the dialog is
    // accepted.
    EditorSettingsDialog dialog(editorSettings_, this);
    if (dialog.exec() == QDialog::Accepted)
        setEditorSettings(dialog.settings());
}

void CMainFrame::editSyntax() {
    SyntaxDialog dialog(coloring_, this);
    if (dialog.exec() == QDialog::Accepted)
        setSyntaxColoring(dialog.coloring());
}

void CMainFrame::storePlacement() {
    // normalGeometry is used so that a maximized or minimized window still records its restored
    // position and size.
    const QRect normal = normalGeometry();
    const int show = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
    yarnApp_.writeProfileInt(kSettings, "WindowsShow", show);
    yarnApp_.writeProfileInt(kSettings, "WindowsX", normal.x());
    yarnApp_.writeProfileInt(kSettings, "WindowsY", normal.y());
    // Width and height, as start-up applies them.
    yarnApp_.writeProfileInt(kSettings, "WindowsW", normal.width());
    yarnApp_.writeProfileInt(kSettings, "WindowsH", normal.height());
}

// Example: a ".cfg" file that loaded as Damaged, with settings left unchanged, is not written; any
// other state writes it.
void CMainFrame::saveSettings() {
    // A file that could not be read stays as it is until the settings change.
    if (editorSettingsFile_ != SettingsFileState::Damaged || editorSettings_.changed)
        SaveEditorSettings(basePath_ + ".cfg", editorSettings_);
    if (syntaxSettingsFile_ != SettingsFileState::Damaged || syntaxChanged_)
        SaveSyntaxSettings(basePath_ + ".stx", coloring_);
}

bool CMainFrame::canClose() {
    // Placement and settings are written before the base class decides, so they are saved even
    // when the close is then refused.
    storePlacement();
    saveSettings();
    return fw::MdiFrame::canClose();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    fw::MdiFrame::resizeEvent(event);
    // Auto-arrange retiles on every resize, and only while an output frame is registered.
    if (editorSettings_.autoArrange && outputFrame_)
        tileHorizontal();
}

} // namespace yarn
