/*
 * Writes the in-memory state back to the registry: the global values under the IDE key, then the
 * current project's values under its own key, each inside its own SettingsKeysScope.
 */
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/settings_values.h"

namespace scrib {

namespace {

bool saveGlobalValues(IdeState& state) {
    SettingsKeysScope scope;
    if (!OpenSettingsKey({}, true))
        return false;
    SettingsWriter writer;
    BindGlobalValues(writer, state);
    if (!writer.ok())
        return false;
    const IdeSettings& settings = state.settings;
    // Saving the global values also copies the frame position into the project.
    state.project.frame = {settings.frameX, settings.frameY, settings.frameCX, settings.frameCY};
    // The global open-file list is written only when no project is current.
    return state.project.isOpen() || WriteList("OpenFiles", "OpenFile", settings.openFiles);
}

bool saveProjectValues(IdeState& state) {
    SettingsKeysScope scope;
    if (!OpenSettingsKey(state.project.name, false))
        return false;
    SettingsWriter writer;
    BindProjectValues(writer, state);
    if (!writer.ok())
        return false;
    // The CMS user name is written only once it is known.
    return state.cmsUserName.empty() || WriteSetting("UserName", state.cmsUserName);
}

} // namespace

bool SaveSettings() {
    IdeState& state = ideState();
    if (!state.savingEnabled)
        return true;
    if (!saveGlobalValues(state))
        return false;
    return !state.project.isOpen() || saveProjectValues(state);
}

bool SaveProjectSettings() {
    IdeState& state = ideState();
    return !state.savingEnabled || !state.project.isOpen() || saveProjectValues(state);
}

} // namespace scrib
