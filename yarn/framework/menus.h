// Menus and accelerators as data: the program lists its menus with their
// items (command id and text, 0 for a separator) and its accelerator table;
// the frame makes one action per command id, shared by menus, keys and the
// toolbar. Two ids mark places the frame fills itself: ID_FILE_MRU_FILE1 the
// recent files, ID_WINDOW_FIRST the open windows.
#pragma once

#include <QKeySequence>
#include <vector>

namespace yarn::fw {

struct MenuItem {
    int id; // 0: a separator
    const char* text;
};

struct MenuSpec {
    const char* title;
    std::vector<MenuItem> items;
};

struct Accelerator {
    QKeyCombination key;
    int id;
};

} // namespace yarn::fw
