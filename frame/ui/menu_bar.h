// The frame's menu bar, built from the menu table. Items carry their command
// ids; opening a menu enables, checks and retitles its items from the
// dispatcher (EnableMenus) and fills the lists that change while running.
#pragma once

#include "base/commands/dispatcher.h"
#include "frame/menu_table.h"

#include <QObject>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace scrib {

struct MenuLists {
    // File names for the recently closed items, newest first.
    std::function<std::vector<std::string>()> recentlyClosed;
    // The MDI children: their titles, and which one is active.
    std::function<std::vector<std::string>()> windowTitles;
    std::function<int()> activeWindow;
    std::function<void(int index)> activateWindow;
    // (command id, menu name) of the user's utilities.
    std::function<std::vector<std::pair<int, std::string>>()> utilities;
};

class MenuBar : public QObject {
    Q_OBJECT
public:
    MenuBar(QMenuBar* bar, CommandDispatcher& dispatcher, MenuLists lists);

    // The action of a command id, or null.
    QAction* action(int id) const;
    // Brings every item of `menu` up to date (done each time a menu opens).
    void refresh(QMenu* menu);
    void refreshAll();
    // Key texts after a change of the command table.
    void refreshKeyTexts();
    QMenu* topMenu(const std::string& title) const;

private:
    struct Slot {
        MenuItem::Kind kind;
        QMenu* menu;
        QAction* marker; // the separator the slot's items follow
        std::vector<QAction*> actions;
    };

    void fill(QMenu* menu, const std::vector<MenuItem>& items);
    QAction* addCommand(QMenu* menu, const MenuItem& item);
    void refreshSlot(Slot& slot);
    QString itemText(int id) const;

    QMenuBar* bar_;
    CommandDispatcher& dispatcher_;
    MenuLists lists_;
    std::unordered_map<int, QAction*> actions_;
    std::unordered_map<int, std::string> texts_;
    std::vector<Slot> slots_;
};

} // namespace scrib
