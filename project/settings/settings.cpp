#include "project/settings/settings.h"

#include "project/settings/settings_keys.h"

namespace scrib {

IdeState& ideState() {
    static IdeState state;
    return state;
}

const std::string& ReadCmsUserName() {
    IdeState& state = ideState();
    if (!state.cmsUserName.empty() || !state.project.isOpen())
        return state.cmsUserName;
    {
        SettingsKeysScope scope;
        if (OpenExistingProjectKey(state.project.name))
            ReadSetting("UserName", state.cmsUserName);
    }
    LoadProjectData();
    return state.cmsUserName;
}

} // namespace scrib
