// The commands of the editor window: caret moves and selections bound to keys,
// Goto top, end and line, Recenter, the clipboard commands, Undo and identifier
// completion.
#pragma once

#include <functional>

namespace scrib {

class CommandRegistry;
class Editor;
class EditorWindow;

void RegisterEditorCommands(CommandRegistry& registry, Editor& editor,
                            std::function<EditorWindow*()> activeWindow);

} // namespace scrib
