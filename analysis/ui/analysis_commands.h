// The analysis area's commands, registered at start-up: Search definition
// (F8, and "Show definition" from the context menu), Symbol usage (Ctrl+F8),
// Find in files, Search a function, Show globals, Structures list, Function
// metrics, File metrics, Obj Xref, Open binary and Audit. A name
// carried by the command (the outline's Usage and Definition) replaces the
// word at the caret.
#pragma once

#include <functional>

class QWidget;

namespace scrib {

class AnalysisSession;
class CommandRegistry;
class Editor;
class EditorWindow;

void RegisterAnalysisCommands(CommandRegistry& registry, AnalysisSession& session,
                              std::function<EditorWindow*()> activeWindow, QWidget* mainWindow);

} // namespace scrib
