// The main menu "EditMenu" as data: menus, items, ids and texts in order. The
// frame builds its menu bar from it; key texts come from the command table.
#pragma once

#include <string>
#include <vector>

namespace scrib {

struct MenuItem {
    enum class Kind {
        Command,
        // Shown only while the command's text rule gives a text (Compile %s, Execute %s).
        OptionalCommand,
        Separator,
        Submenu,
        // Filled when the menu opens: recently closed files, the windows, the utilities.
        RecentlyClosedFiles,
        WindowList,
        Utilities,
    };
    Kind kind = Kind::Command;
    int id = 0;
    std::string text;
    std::vector<MenuItem> items; // of a submenu
};

// The menu bar: one Submenu item per menu.
const std::vector<MenuItem>& EditMenu();

// Every command id that appears in the menus, depth first.
std::vector<int> MenuCommandIds();

} // namespace scrib
