// The commands the frame owns, registered with the dispatcher at start-up, and
// the external commands other programs send through the instance channel.
#pragma once

#include "platform/ipc/instance_channel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace scrib {

class Ide;

// File menu: New, Open, Save, Save as, Save all, Reload, Close, Quit, the
// recently closed files, Close all, and opening a named file (1117).
void RegisterFileCommands(Ide& ide);
// Window menu: Cascade, Tile, Arrange icons, Statistics, Disposition; Level.
void RegisterWindowCommands(Ide& ide);
// Options: Customize the keyboard, Keyboard templates.
void RegisterKeyboardCommands(Ide& ide);
// Utils menu: Execute..., the user's utilities (1300-1311, Shift+F1 to Shift+F12), and
// their menu items (id, nickname).
void RegisterUtilityCommands(Ide& ide);
std::vector<std::pair<int, std::string>> UtilityMenuItems();
// File > Print...: the "Print a file" dialog, then the job (at once from a
// context menu).
void RegisterPrintCommands(Ide& ide);
// Help menu: Version, About.
void RegisterHelpCommands(Ide& ide);

// 3501 opens a file, 3502 goes to or adds a C function, 3503 answers the
// client size (width in the low word, height in the high word).
std::uint32_t RunExternalCommand(Ide& ide, const platform::ChannelRequest& request);

// The "Modified files" question before closing: Save all, Forget or Cancel.
// False when the user cancels or a save fails.
bool AskAboutModifiedFiles(Ide& ide);

} // namespace scrib
