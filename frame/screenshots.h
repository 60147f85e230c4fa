// The screenshot helper: saves pictures of the frame as it stands after
// start-up, so the IDE can be seen without a display.
#pragma once

#include <string>

namespace scrib {

class Ide;

// Writes "frame.png" (the frame with its windows), "search.png" (the search
// dialog over the active window) and "keyboard.png" (the key customisation
// dialog) into `directory`. False, with a
// message on standard error, when a picture cannot be written.
bool SaveScreenshots(Ide& ide, const std::string& directory);

} // namespace scrib
