// The Versions menu's Put, Get, Change locks, Defaults and Erase in the running IDE:
// their dialogs over the main window, then the operation on the chosen file,
// with the editor window of that file following it (saved before a Put, shown
// again after a Get).
#pragma once

class QWidget;

namespace scrib {

class CommandRegistry;

void RegisterCmsCommands(CommandRegistry& registry, QWidget* mainWindow);

} // namespace scrib
