// The main frame of an MDI program: the client area with the child windows,
// the menus, toolbar and accelerators made from the program's tables, and a
// status bar whose first pane shows prompts. Every menu item, key and toolbar
// button runs its command through one route: the current child window (its
// view, document and frame), then the main frame, then the application. Menu
// items and buttons are enabled, checked and named by the update handlers on
// that route; a command nobody handles is greyed. Accelerator keys are looked
// up before the focused window sees them and run their command if its update
// handler enables it at that moment, so a key never acts on a stale state.
#pragma once

#include "yarn/framework/command_target.h"
#include "yarn/framework/menus.h"

#include <QIcon>
#include <QMainWindow>
#include <map>
#include <span>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

namespace yarn::fw {

class App;
class ChildFrame;

class MdiFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit MdiFrame(App& app);
    ~MdiFrame() override;

    App& app() const { return app_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    // The child window commands go to, even while a dialog has the focus.
    ChildFrame* activeChild() const;

    void buildMenus(std::span<const MenuSpec> menus, std::span<const Accelerator> accelerators);
    // Buttons for commands (0 for a gap), with their pictures.
    void buildToolBar(std::span<const int> ids, const std::map<int, QIcon>& icons);
    // Status-bar panes after the first, each as wide as its sizing text.
    void addStatusPane(const QString& sizingText);
    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;

    // Runs a command as its menu item would; false when nothing handles it or
    // it is disabled.
    bool runCommand(int id);
    CommandState commandState(int id);
    // Brings every action up to date now; scheduleUpdate() does it when idle.
    void updateCommandUi();
    void scheduleUpdate();
    QAction* action(int id) const;

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

protected:
    // Ends every child window now; a derived frame calls it from its destructor
    // so that the windows go while what they refer to is still there.
    void destroyChildren();
    // The frame's own commands, after the child window's.
    virtual bool frameCommand(int) { return false; }
    virtual bool frameUpdate(int, CommandState&) { return false; }
    // Whether the frame may close; the default asks about every modified document.
    virtual bool canClose();
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* actionFor(int id, const QString& text);
    void fillRecentFiles(QMenu* menu, QAction* anchor);
    void fillWindowList(QMenu* menu, QAction* anchor);
    void updateTitle();

    App& app_;
    QMdiArea* mdiArea_;
    std::map<int, QAction*> actions_;
    std::map<int, int> accelerators_; // key combination to command id
    std::vector<QAction*> recentActions_;
    std::vector<QAction*> windowActions_;
    std::vector<QLabel*> panes_;
    bool updatePending_ = false;
};

} // namespace yarn::fw
