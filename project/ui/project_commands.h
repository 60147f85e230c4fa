// The commands of the Project and Compiler menus, registered with the frame.
#pragma once

class QWidget;

namespace scrib {

class CommandRegistry;

// Handlers for the project commands; `mainWindow` owns the windows they open.
// The Make item reads "Stop build" while a build runs, "&Compile <file>" is
// shown while a C document is active, and "&Execute <program>" while the
// project has an output name.
void RegisterProjectCommands(CommandRegistry& registry, QWidget* mainWindow);

} // namespace scrib
