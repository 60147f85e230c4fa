// The session: the settings the frame and the editor take at start-up, the
// frame's place, the editor windows reopened from the previous run, and what
// is written back at exit.
#pragma once

namespace scrib {

class Ide;

// Editor options, colours, font, smooth scrolling, output height, and the
// current directory ("Directory %s doesn't exist" when it is gone).
void ApplySettings(Ide& ide);
// The frame's saved position and size (the desktop's default for a second
// instance or when none is saved), maximised when it was.
void PlaceFrame(Ide& ide);
// Reopens the editor windows of the previous run where they were; the files
// that cannot be reopened are listed in the "Load error" box.
void RestoreSession(Ide& ide);
// Brings the settings up to date from the screen and saves them.
void SaveSession(Ide& ide);

} // namespace scrib
