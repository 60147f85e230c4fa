/*
 * Keeps one process-wide chain of open registry keys: Software, Software\mox, its Scrib key and
 * the current key. The Read, Write and RemoveSetting helpers all act on the current key.
 * OpenSettingsKey builds the chain, creating missing keys and running the compiler first-run
 * set-up when mox is absent. OpenExistingProjectKey opens only the project key, without creating
 * it. Each open first closes the previous context, and any failure leaves no current key.
 */
#include "project/settings/settings_keys.h"

#include "base/report.h"
#include "platform/registry.h"
#include "project/project_messages.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"
#include "project/settings/value_formats.h"

#include <optional>

namespace scrib {

namespace {

using platform::RegKey;

// Subkeys with longer names are left out of the project list.
constexpr std::size_t kProjectNameLimit = 49;

// What the open context holds. `current` is the project key, or the IDE key.
struct KeyContext {
    std::optional<RegKey> software;
    std::optional<RegKey> family;
    std::optional<RegKey> ide;
    // While this is unset, reads find nothing and writes report an error.
    std::optional<RegKey> current;
};

KeyContext& context() {
    static KeyContext keys;
    return keys;
}

// Reports against the parent key that could not create the child, then drops every open key.
bool reportCreateFailure(const RegKey& parent) {
    ReportRegistryWriteError(parent);
    CloseSettingsKeys();
    return false;
}

// Opens Software and Software\mox, running the first-run set-up when mox is missing.
bool openFamilyKey() {
    KeyContext& keys = context();
    RegKey user = platform::registry().currentUser();
    keys.software = user.createKey("Software");
    if (!keys.software)
        return reportCreateFailure(user);
    keys.family = keys.software->openKey("mox");
    if (!keys.family) {
        // The compiler keys that EnsureCompilerKeys writes lie under Software\mox, so mox is
        // opened again only after that set-up succeeds.
        if (!EnsureCompilerKeys())
            return false;
        keys.family = keys.software->openKey("mox");
        if (!keys.family)
            return reportCreateFailure(*keys.software);
    }
    keys.ide = keys.family->createKey("Scrib");
    if (!keys.ide)
        return reportCreateFailure(*keys.family);
    // Until a project key is opened, reads and writes go to the Scrib key.
    keys.current = keys.ide;
    return true;
}

bool checkProjectName(std::string_view name) {
    if (IsValidProjectName(name))
        return true;
    ReportError(MessageFormat(Msg::InvalidProjectName, std::string(name)));
    return false;
}

} // namespace

void ReportRegistryWriteError(const RegKey& key) {
    // The codes the registry gives for a key deleted meanwhile and for a failed write.
    constexpr int kKeyDeleted = 1018;
    constexpr int kCannotWrite = 1013;
    // A key that is invalid or no longer opens itself counts as deleted; otherwise the write
    // itself failed.
    const int code = key.isValid() && key.openKey("") ? kCannotWrite : kKeyDeleted;
    ReportError(MessageFormat(Msg::RegistryWriteError, code));
}

bool IsValidProjectName(std::string_view name) {
    // A backslash is refused because the registry would treat the name as a path of nested keys.
    return !name.empty() && name.find('\\') == std::string_view::npos;
}

bool OpenSettingsKey(std::string_view name, bool ideKeyOnly) {
    CloseSettingsKeys();
    // The name is checked only for a project key; the IDE key ignores it.
    if (!ideKeyOnly && !checkProjectName(name))
        return false;
    if (!openFamilyKey())
        return false;
    if (ideKeyOnly)
        return true;
    KeyContext& keys = context();
    keys.current = keys.ide->createKey(name);
    if (!keys.current)
        return reportCreateFailure(*keys.ide);
    return true;
}

bool OpenExistingProjectKey(std::string_view name) {
    CloseSettingsKeys();
    if (!IsValidProjectName(name))
        return false;
    KeyContext& keys = context();
    // Only the current key is set here, so EnumerateProjectKeys finds no IDE key in this context.
    keys.current =
        platform::registry().currentUser().openKey("Software\\mox\\Scrib\\" + std::string(name));
    return keys.current.has_value();
}

void CloseSettingsKeys() {
    context() = KeyContext{};
}

bool ReadSetting(std::string_view valueName, std::string& buffer) {
    const KeyContext& keys = context();
    auto value = keys.current ? keys.current->readValue(valueName) : std::nullopt;
    // The buffer is cleared when the value is missing.
    buffer = value.value_or(std::string());
    return value.has_value();
}

bool ReadSetting(MessageId valueName, std::string& buffer) {
    return ReadSetting(MessageText(valueName), buffer);
}

bool WriteSetting(std::string_view valueName, std::string_view text) {
    const KeyContext& keys = context();
    if (keys.current && keys.current->writeValue(valueName, text))
        return true;
    // With no current key, an empty RegKey is reported, which counts as a deleted key.
    ReportRegistryWriteError(keys.current.value_or(RegKey()));
    return false;
}

bool WriteSetting(MessageId valueName, std::string_view text) {
    return WriteSetting(MessageText(valueName), text);
}

int ReadIntSetting(std::string_view valueName, int defaultValue) {
    std::string text;
    if (!ReadSetting(valueName, text))
        return defaultValue;
    // Text that does not parse as a decimal number also gives the default.
    return ParseDecimal(text).value_or(defaultValue);
}

bool WriteIntSetting(std::string_view valueName, long value) {
    return WriteSetting(valueName, std::to_string(value));
}

void RemoveSetting(std::string_view valueName) {
    // Without a current key, nothing is removed and no error is reported.
    if (const KeyContext& keys = context(); keys.current)
        keys.current->deleteValue(valueName);
}

std::vector<std::string> EnumerateProjectKeys() {
    std::vector<std::string> names;
    if (const KeyContext& keys = context(); keys.ide)
        for (std::string& name : keys.ide->subkeyNames())
            if (name.size() <= kProjectNameLimit)
                names.push_back(std::move(name));
    return names;
}

void DeleteProjectKey(std::string_view name) {
    if (!IsValidProjectName(name))
        return;
    // The name leaves the in-memory list in any spelling of case before the key is deleted.
    std::erase_if(ideState().projectNames,
                  [name](const std::string& known) { return SameNameIgnoringCase(known, name); });
    if (auto ide = platform::registry().currentUser().openKey("Software\\mox\\Scrib"))
        ide->deleteKey(name);
}

} // namespace scrib
