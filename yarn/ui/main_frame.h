// Yarn's main window: the MDI frame with the editor and syntax settings it
// owns, the shared search state, the output window, window layout and
// switching, and the settings kept when it closes.
#pragma once

#include "yarn/framework/mdi_frame.h"
#include "yarn/settings/editor_settings.h"
#include "yarn/settings/settings_files.h"
#include "yarn/settings/syntax_coloring.h"
#include "yarn/ui/find_commands.h"

#include <QPointer>
#include <string>
#include <vector>

namespace yarn {

class CStatusFrame;
class CStatusView;
class CYarnApp;
class CYarnView;

class CMainFrame : public fw::MdiFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CYarnApp& app);
    ~CMainFrame() override;

    EditorSettings& editorSettings() { return editorSettings_; }
    const CSyntaxColoring& syntaxColoring() const { return coloring_; }
    FindState& findState() { return findState_; }

    // Reads the ".cfg" and ".stx" files (start-up); writes them when the frame closes.
    void loadSettings(const std::string& basePath);
    // Replaces the settings as their dialogs do when accepted, and applies them.
    void setEditorSettings(const EditorSettings& settings);
    void setSyntaxColoring(const CSyntaxColoring& coloring);

    // The output window's frame and view register themselves here.
    void setOutputWindow(CStatusFrame* frame, CStatusView* view);
    CStatusFrame* outputFrame() const;
    CStatusView* outputView() const;

    std::vector<CYarnView*> sourceViews() const;
    void tileHorizontal();

protected:
    bool frameCommand(int id) override;
    bool frameUpdate(int id, fw::CommandState& state) override;
    bool canClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void editSettings();
    void editSyntax();
    void switchSourceWindow(bool forward);
    void toggleOutputWindow();
    void arrangeIcons();
    void storePlacement();
    void saveSettings();

    CYarnApp& yarnApp_;
    std::string basePath_;
    EditorSettings editorSettings_;
    CSyntaxColoring coloring_;
    SettingsFileState editorSettingsFile_ = SettingsFileState::Missing;
    SettingsFileState syntaxSettingsFile_ = SettingsFileState::Missing;
    bool syntaxChanged_ = false;
    FindState findState_;
    QPointer<CStatusFrame> outputFrame_;
    QPointer<CStatusView> outputView_;
};

} // namespace yarn
