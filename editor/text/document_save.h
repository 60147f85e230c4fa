// Writing documents to disk: the Save command with its questions, checks,
// backup and CMS date stamp; the plain write; Save all; backups.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class Editor;

// Saves the active document when it is Modified. False on refusal or failure
// (Modified then stays set).
bool SaveDocument(Editor& editor);
// Writes the open document named `path` (trailing blanks and tabs removed from
// every line, CR LF after each). False, with a message, on failure.
bool WriteDocument(Editor& editor, std::string_view path);
// Saves every Modified document in list order; stops at the first refusal or
// failure. The active view is kept.
bool SaveAllModified(Editor& editor);

// "main.c" gives "main.~c", "prog.cpp" gives "prog.~cp", "makefile" gives "makefile.~".
std::string BackupName(std::string_view path);
// Moves the file to its backup name, replacing an older backup. False when the
// file exists and could not be moved.
bool MakeBackup(std::string_view path);

} // namespace scrib
