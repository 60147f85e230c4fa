// Yarn's menus (resource 129; the output window changes a few items through
// its update handlers), its accelerator table (128) and its toolbar (128).
#pragma once

#include "yarn/framework/menus.h"

#include <QIcon>
#include <map>
#include <vector>

class QStyle;

namespace yarn {

std::vector<fw::MenuSpec> YarnMenus();
std::vector<fw::Accelerator> YarnAccelerators();
// Command ids of the buttons, 0 for a gap.
std::vector<int> YarnToolBar();
std::map<int, QIcon> YarnToolBarIcons(const QStyle& style);

} // namespace yarn
