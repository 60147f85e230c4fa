/*
 * Holds the single IdeState and the helpers that report on the store and fill in the CMS user
 * name.
 */
#include "project/settings/settings.h"

#include "base/report.h"
#include "platform/registry.h"
#include "project/project_messages.h"
#include "project/settings/settings_keys.h"

namespace scrib {

IdeState& ideState() {
    static IdeState state;
    return state;
}

void ReportUnusableSettingsStore() {
    // The static flag limits the error to one report per run; nothing is reported while the store
    // is Ok.
    static bool reported = false;
    const platform::Registry& store = platform::registry();
    if (reported || store.status() == platform::Registry::Status::Ok)
        return;
    reported = true;
    ReportError(MessageFormat(Msg::SettingsStoreUnusable, store.path(), store.problem()));
}

const std::string& ReadCmsUserName() {
    IdeState& state = ideState();
    // The cached name is returned at once; the key is read only while the name is empty and a
    // project is open.
    if (!state.cmsUserName.empty() || !state.project.isOpen())
        return state.cmsUserName;
    {
        SettingsKeysScope scope;
        if (OpenExistingProjectKey(state.project.name))
            ReadSetting("UserName", state.cmsUserName);
    }
    // Runs after the scope closes and reloads the project's lists, even when no UserName value
    // exists.
    LoadProjectData();
    return state.cmsUserName;
}

} // namespace scrib
