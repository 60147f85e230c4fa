// Reading and writing the ".cfg" and ".stx" files, with the messages the user
// sees. A file that cannot be opened leaves the defaults silently; a damaged
// file (or another version) is reported, leaves the defaults, and is marked so
// that the program does not overwrite it until the user changes the settings.
#pragma once

#include "yarn/settings/editor_settings.h"
#include "yarn/settings/syntax_coloring.h"

#include <string>

namespace yarn {

enum class SettingsFileState { Missing, Read, Damaged };

SettingsFileState LoadEditorSettings(const std::string& path, EditorSettings& settings);
// Clears the changed flag when the file is written.
bool SaveEditorSettings(const std::string& path, EditorSettings& settings);

SettingsFileState LoadSyntaxSettings(const std::string& path, CSyntaxColoring& coloring);
bool SaveSyntaxSettings(const std::string& path, const CSyntaxColoring& coloring);

} // namespace yarn
