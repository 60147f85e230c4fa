/*
 * Builds Qt menus from the EditMenu table and keeps them current. fill creates one action per
 * command, stores its id as a property and in actions_, and records a hidden separator in slots_
 * for each generated list. Every menu refreshes itself just before it opens. refresh first
 * rebuilds that menu's list slots, then sets each command action's text, visibility, enabled and
 * checked state from the dispatcher. The callbacks in lists_ supply the list contents, and an
 * empty callback gives an empty list.
 */
#include "frame/ui/menu_bar.h"

#include "base/commands/command_ids.h"
#include "frame/recently_closed.h"
#include "platform/qt/codepage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace scrib {

namespace {

// The property ties an action to its command id, so refresh can tell command actions from
// separators and window items.
constexpr const char* kCommandProperty = "commandId";

} // namespace

MenuBar::MenuBar(QMenuBar* bar, CommandDispatcher& dispatcher, MenuLists lists)
    : QObject(bar), bar_(bar), dispatcher_(dispatcher), lists_(std::move(lists)) {
    for (const MenuItem& top : EditMenu()) {
        QMenu* menu = bar_->addMenu(platform::fromAnsi(top.text));
        fill(menu, top.items);
    }
}

void MenuBar::fill(QMenu* menu, const std::vector<MenuItem>& items) {
    // Each menu and submenu refreshes itself on its own, only when it is about to be shown.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { refresh(menu); });
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Command:
        case MenuItem::Kind::OptionalCommand:
            addCommand(menu, item);
            break;
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Submenu:
            fill(menu->addMenu(platform::fromAnsi(item.text)), item.items);
            break;
        case MenuItem::Kind::RecentlyClosedFiles:
        case MenuItem::Kind::WindowList:
        case MenuItem::Kind::Utilities: {
            // Items follow a separator that is shown only with items.
            QAction* marker = menu->addSeparator();
            marker->setVisible(false);
            // The slot holds no actions until its menu first opens.
            slots_.push_back({item.kind, menu, marker, {}});
            break;
        }
        }
    }
}

QAction* MenuBar::addCommand(QMenu* menu, const MenuItem& item) {
    // The table text is kept so itemText can fall back to it when the registry gives none.
    texts_[item.id] = item.text;
    QAction* action = menu->addAction(itemText(item.id));
    action->setProperty(kCommandProperty, item.id);
    // Optional commands start hidden.
    action->setVisible(item.kind == MenuItem::Kind::Command);
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { dispatcher_.dispatch(id); });
    actions_[id] = action;
    return action;
}

QString MenuBar::itemText(int id) const {
    std::string text;
    // A text from the registry takes precedence over the table's text.
    if (auto dynamic = dispatcher_.registry().text(id))
        text = *dynamic;
    else if (auto it = texts_.find(id); it != texts_.end())
        text = it->second;
    std::string keyText;
    if (auto entry = dispatcher_.table().keyEntry(id))
        keyText = KeyText(*entry);
    return platform::fromAnsi(MenuItemText(text, keyText));
}

QAction* MenuBar::action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MenuBar::topMenu(const std::string& title) const {
    // The title must equal the top-level action's text exactly.
    for (QAction* action : bar_->actions())
        if (action->menu() && platform::toAnsi(action->text()) == title)
            return action->menu();
    return nullptr;
}

void MenuBar::refresh(QMenu* menu) {
    // Slots are refilled first, so the actions they add with a command id also get their enabled
    // and checked state in the loop below.
    for (Slot& slot : slots_)
        if (slot.menu == menu)
            refreshSlot(slot);
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(kCommandProperty);
        if (!id.isValid())
            continue;
        const int command = id.toInt();
        // Slot items are not in texts_, so their text is left alone and only their state is
        // updated.
        if (texts_.contains(command)) {
            auto dynamic = dispatcher_.registry().text(command);
            // Visibility changes only for items whose table text is empty: such an item is shown
            // exactly while the registry returns a text for it.
            if (texts_[command].empty())
                action->setVisible(dynamic.has_value());
            action->setText(itemText(command));
        }
        action->setEnabled(dispatcher_.isEnabled(command));
        const bool checked = dispatcher_.registry().isChecked(command);
        // Checkability follows the state, so an unchecked item shows no check mark.
        action->setCheckable(checked);
        action->setChecked(checked);
    }
}

void MenuBar::refreshAll() {
    for (QAction* top : bar_->actions())
        if (QMenu* menu = top->menu()) {
            refresh(menu);
            // findChildren searches recursively, so nested submenus and their slots are refreshed
            // too.
            for (QMenu* sub : menu->findChildren<QMenu*>())
                refresh(sub);
        }
}

void MenuBar::refreshKeyTexts() {
    // Only the texts of table actions are rewritten, so new key bindings show without rebuilding
    // the menus.
    for (auto& [id, action] : actions_)
        action->setText(itemText(id));
}

void MenuBar::refreshSlot(Slot& slot) {
    // Items from the previous opening are deleted first, which also drops their connections.
    for (QAction* action : slot.actions)
        delete action;
    slot.actions.clear();
    const QList<QAction*> present = slot.menu->actions();
    const qsizetype markerIndex = present.indexOf(slot.marker);
    // New items go in front of whatever followed the marker, or at the end when nothing did, so
    // they appear in order right after it.
    QAction* next = markerIndex + 1 < present.size() ? present[markerIndex + 1] : nullptr;
    auto add = [&](const QString& text, int command) {
        auto* action = new QAction(text, slot.menu);
        slot.menu->insertAction(next, action);
        if (command != 0)
            action->setProperty(kCommandProperty, command);
        slot.actions.push_back(action);
        return action;
    };
    switch (slot.kind) {
    case MenuItem::Kind::RecentlyClosedFiles: {
        const auto names =
            lists_.recentlyClosed ? lists_.recentlyClosed() : std::vector<std::string>{};
        // At most kShownInMenu names are listed, with consecutive command ids: the third name is
        // numbered "&3" and dispatches RecentlyClosedFirst + 2.
        for (std::size_t i = 0; i < names.size() && i < RecentlyClosed::kShownInMenu; ++i) {
            const int id = cmd::RecentlyClosedFirst + static_cast<int>(i);
            QAction* action = add(QStringLiteral("&%1 %2").arg(i + 1).arg(
                                      platform::fromAnsi(RecentlyClosed::menuText(names[i]))),
                                  id);
            connect(action, &QAction::triggered, this, [this, id] { dispatcher_.dispatch(id); });
        }
        break;
    }
    case MenuItem::Kind::WindowList: {
        const auto titles =
            lists_.windowTitles ? lists_.windowTitles() : std::vector<std::string>{};
        // The index is -1 when no callback is set, so no window is checked.
        const int active = lists_.activeWindow ? lists_.activeWindow() : -1;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            // Window items carry no command id, so refresh leaves their checked state alone; a
            // click activates the window by its index.
            QAction* action =
                add(QStringLiteral("&%1 %2").arg(i + 1).arg(platform::fromAnsi(titles[i])), 0);
            action->setCheckable(true);
            action->setChecked(static_cast<int>(i) == active);
            connect(action, &QAction::triggered, this, [this, i] {
                if (lists_.activateWindow)
                    lists_.activateWindow(static_cast<int>(i));
            });
        }
        break;
    }
    case MenuItem::Kind::Utilities: {
        const auto utilities =
            lists_.utilities ? lists_.utilities() : std::vector<std::pair<int, std::string>>{};
        for (const auto& [id, name] : utilities) {
            QAction* action = add(platform::fromAnsi(name), id);
            connect(action, &QAction::triggered, this,
                    [this, id = id] { dispatcher_.dispatch(id); });
        }
        break;
    }
    default:
        break;
    }
    // The separator shows only when the list has items.
    slot.marker->setVisible(!slot.actions.empty());
}

} // namespace scrib
