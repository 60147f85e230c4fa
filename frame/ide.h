// The running IDE: the editor state, the dispatcher with every area's commands,
// the main frame with its editor windows, the instance channel, and the session
// (settings read at start, written at exit).
#pragma once

#include "base/commands/dispatcher.h"
#include "editor/text/editor.h"
#include "editor/text/editor_host.h"
#include "editor/window/editor_window.h"
#include "editor/window/search_host.h"
#include "frame/recently_closed.h"
#include "frame/startup/command_line.h"
#include "platform/ipc/instance_channel.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMdiSubWindow;

namespace platform {
class LocalSocketServer;
}

namespace scrib {

class Autosave;
class MainFrame;
class SearchCommands;

struct IdeOptions {
    // Address of the instance channel; empty for none.
    std::string channelAddress;
};

class Ide : public QObject, public EditorWindowHost, public EditorHost, public SearchHost {
    Q_OBJECT
public:
    explicit Ide(IdeOptions options = {});
    ~Ide() override;

    // Start-up after the settings are read: the frame's place, the current
    // directory, the files of the command line or the previous session.
    void start(const StartupRequest& request);

    MainFrame& frame() const { return *frame_; }
    Editor& editor() { return editor_; }
    CommandDispatcher& dispatcher() { return dispatcher_; }
    EditorLook& editorLook() { return look_; }
    RecentlyClosed& recentlyClosed() { return recentlyClosed_; }
    SearchCommands& search() { return *search_; }
    Autosave& autosave() { return *autosave_; }
    bool secondInstance() const { return secondInstance_; }
    bool saveSettingsAtExit() const { return saveSettingsAtExit_; }
    void setSaveSettingsAtExit(bool save) { saveSettingsAtExit_ = save; }
    // The directory a remembered current directory pointed to when it was gone.
    const std::string& missingDirectory() const { return missingDirectory_; }

    // Opens `name` in an editor window, or activates the window that shows it.
    EditorWindow* openFileWindow(std::string name);
    EditorWindow* activeEditorWindow() const;
    // The editor windows, in the order of the MDI client's list.
    std::vector<EditorWindow*> editorWindows() const;
    QMdiSubWindow* subWindowOf(const EditorWindow& window) const;
    void activate(EditorWindow& window);
    // Closes the window (asking to save a modified document); false when refused.
    bool closeWindow(EditorWindow& window);
    // An editor window has closed: with none left the status line is emptied.
    void editorWindowClosed();
    // The questions before the frame closes; false keeps the program running.
    bool confirmClose();
    // Runs a command of the instance channel and returns its answer.
    std::uint32_t runExternalCommand(const platform::ChannelRequest& request);

    // EditorWindowHost
    const EditorLook& look() const override { return look_; }
    bool dispatchKey(int virtualKey, unsigned modifiers) override;
    void runCommand(int id, long param) override;
    void postCommand(int id, long param) override;
    bool commandEnabled(int id) const override { return dispatcher_.isEnabled(id); }
    void showStatus(const std::string& text) override;
    void windowActivated(EditorWindow& window) override;
    void titleChanged(EditorWindow& window) override;
    bool debugging() const override { return debugging_ && debugging_(); }
    // Whether a debugging run exists (the debugger area answers); empty: never.
    void setDebuggingQuery(std::function<bool()> query);

signals:
    // The current project changed (opened, closed or renamed).
    void projectChanged();

public:
    // SearchHost
    std::vector<EditorWindow*> searchWindows() override { return editorWindows(); }
    EditorWindow* activeSearchWindow() override { return activeEditorWindow(); }
    void activateSearchWindow(EditorWindow& window) override { activate(window); }
    bool isMinimised(EditorWindow& window) override;
    void showNotFound(std::string_view text) override;
    void printResult(std::string_view text) override;
    QWidget* dialogParent() override;

    // EditorHost
    void showView(EditView& view) override;
    void printOutput(std::string_view text) override;
    void setWaitCursor(bool on) override;
    void documentStateChanged(Document& document) override;
    void deleteAutosaveCopy(Document& document) override;

private:
    void registerCommands();
    void listenForOtherPrograms();
    void exchangeClipboard(bool active);
    void saveSession();

    IdeOptions options_;
    Editor editor_;
    CommandDispatcher dispatcher_;
    EditorLook look_;
    RecentlyClosed recentlyClosed_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<platform::LocalSocketServer> channel_;
    std::unique_ptr<SearchCommands> search_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<Autosave> autosave_;
    std::string startDirectory_;
    std::string missingDirectory_;
    bool secondInstance_ = false;
    bool saveSettingsAtExit_ = true;
    bool openingFile_ = false;
    bool closing_ = false;
    std::function<bool()> debugging_;
};

} // namespace scrib
