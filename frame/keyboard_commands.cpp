/*
 * Registers the two keyboard commands. Each runs a modal dialog on a copy of its data and writes
 * the result back only when the dialog is accepted, so cancelling leaves the table and the
 * templates as they were.
 */
#include "base/commands/command_ids.h"
#include "frame/frame_commands.h"
#include "frame/ide.h"
#include "frame/ui/key_dialog.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "frame/ui/templates_dialog.h"
#include "project/settings/settings.h"

#include <algorithm>

namespace scrib {

void RegisterKeyboardCommands(Ide& ide) {
    CommandRegistry& registry = ide.dispatcher().registry();
    registry.add(cmd::CustomizeKeyboard, [&ide](const CommandCall&) {
        std::span<std::uint32_t> table = ide.dispatcher().table().entries();
        KeyDialog dialog({table.begin(), table.end()}, &ide.frame());
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The dialog's entries overwrite the live table in place, and then the menus rebuild their
        // key texts from it.
        std::ranges::copy(dialog.entries(), table.begin());
        ide.frame().menus()->refreshKeyTexts();
    });
    registry.add(cmd::KeyboardTemplates, [&ide](const CommandCall&) {
        TemplatesDialog dialog(ide.editor().templates, &ide.frame());
        if (dialog.exec() != QDialog::Accepted)
            return;
        ide.editor().templates = dialog.templates();
        ideState().settings.macros = dialog.templates();
    });
}

} // namespace scrib
