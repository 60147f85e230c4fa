// The main frame: the MDI client with the editor and tool windows, the output
// window docked below it, and the menu bar "EditMenu".
#pragma once

#include "base/commands/dispatcher.h"
#include "frame/ui/menu_bar.h"

#include <QMainWindow>
#include <functional>
#include <string>

class QMdiArea;

namespace scrib {

class OutputWindow;

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame(CommandDispatcher& dispatcher, MenuLists lists);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    OutputWindow* outputWindow() const { return output_; }
    MenuBar* menus() const { return menus_; }

    // "Scrib", or "Scrib-<project>" while a project is current.
    void setProjectName(const std::string& name);

    // Asked before the frame closes; false keeps the program running.
    std::function<bool()> onCloseRequested;
    // A file dropped on the frame.
    std::function<void(const std::string& path)> onFileDropped;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CommandDispatcher& dispatcher_;
    QMdiArea* mdiArea_ = nullptr;
    OutputWindow* output_ = nullptr;
    MenuBar* menus_ = nullptr;
};

} // namespace scrib
