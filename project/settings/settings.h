// The settings and project store: the IDE's settings and the current project are
// read from the registry at start-up and written back at exit, under
// HKEY_CURRENT_USER\Software\mox\Scrib and one key per project below it.
#pragma once

#include "project/project.h"
#include "project/settings/ide_settings.h"

#include <string>
#include <vector>

namespace scrib {

// What the IDE keeps in memory between a load and a save.
struct IdeState {
    IdeSettings settings;
    Project project; // the current project; an empty name means none
    std::vector<std::string> projectNames;
    std::string compilerRoot;
    std::string cmsUserName;   // empty until known
    std::string lastCmsModule; // chosen last in "Open a CMS file"
    // Saving is on at start; a start-up option and the General page switch it
    // off, opening a project switches it on again.
    bool savingEnabled = true;
};

IdeState& ideState();

// Tells the user, once, when the settings file is damaged or cannot be opened:
// the program then runs on defaults and leaves the file alone. Every program
// that reads the settings calls it first, the IDE and the runs without windows.
void ReportUnusableSettingsStore();

// Start-up: the global settings with their groups, the compiler root, the list of
// projects (the subkeys of the IDE key), the editor windows to reopen, and the
// project that was open at exit, whose values go into ideState().project.
// Callers run the Eiffel set-up afterwards when the project has ProjectFlags::Eiffel.
void LoadSettings();

// Exit, and before a project is closed or replaced; nothing while saving is off.
// Callers first bring the state up to date from the screen: the settings' frame
// values, openFiles (when no project is current) and currentFile, and for a
// current project its openFiles, currentFile and projectPath. False when a write
// failed (after the error box).
bool SaveSettings();

// Makes the project `name` current with the values of its key, as start-up does
// for the project open at exit; the files and the CMS set-up come with
// LoadProjectData. False (and no project) when the key does not exist.
bool LoadProjectSettings(const std::string& name);

// The project key's share of SaveSettings, without the global values.
bool SaveProjectSettings();

// The parts of SaveProjectData and LoadProjectData.
inline constexpr int kProjectFilesPart = 1; // files, dependencies, users, CMS set-up, flags
inline constexpr int kProjectReleasesPart = 2;

// Writes the parts of the current project; the number of parts written. Nothing
// when no project is current or saving is off.
int SaveProjectData(int parts);
// Reads the files, users, CMS set-up and releases of the current project. When its
// key is gone the project is closed (its name cleared) and false is returned.
bool LoadProjectData();

// The CMS login name of the current project: read from its key the first time it is
// needed (the project data is then loaded too); written at exit.
const std::string& ReadCmsUserName();

} // namespace scrib
