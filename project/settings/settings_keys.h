// The primitive operations of the settings store. One key context is open at a
// time: the IDE key and, unless only that is asked for, one project key below it.
// Every sequence opens what it needs, reads or writes, and closes all again.
#pragma once

#include "base/messages.h"
#include "platform/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// Opens HKEY_CURRENT_USER\Software\mox\Scrib, and unless ideKeyOnly the project key
// `name` below it, creating what is missing; reads and writes then go to the
// project key, or to the IDE key. When Software\mox does not exist the first-run
// set-up of the compiler root runs first. A failed creation reports the error.
bool OpenSettingsKey(std::string_view name, bool ideKeyOnly);
// Opens the project key `name` only when it exists; nothing is reported.
bool OpenExistingProjectKey(std::string_view name);
void CloseSettingsKeys();

// Closes the keys when a sequence leaves its scope.
class SettingsKeysScope {
public:
    SettingsKeysScope() = default;
    ~SettingsKeysScope() { CloseSettingsKeys(); }
    SettingsKeysScope(const SettingsKeysScope&) = delete;
    SettingsKeysScope& operator=(const SettingsKeysScope&) = delete;
};

// A missing value, or one longer than 511 bytes, reads as not found with an empty buffer.
bool ReadSetting(std::string_view valueName, std::string& buffer);
bool ReadSetting(MessageId valueName, std::string& buffer);
// A failed write reports "Error %d writing to the registry".
bool WriteSetting(std::string_view valueName, std::string_view text);
bool WriteSetting(MessageId valueName, std::string_view text);
// A missing value, or one that is not a decimal number, gives the default.
int ReadIntSetting(std::string_view valueName, int defaultValue);
bool WriteIntSetting(std::string_view valueName, long value);
// Removes a value an earlier save wrote that no longer applies, so it is never
// read back as another entry's; a missing value is no failure.
void RemoveSetting(std::string_view valueName);

// The names of the projects: the subkeys of the IDE key, in the registry's order.
std::vector<std::string> EnumerateProjectKeys();
// Removes the name from the list of projects and deletes its key.
void DeleteProjectKey(std::string_view name);

// "Error %d writing to the registry" for a failed write or creation under `key`.
void ReportRegistryWriteError(const platform::RegKey& key);

// A name that can be a project key: not empty and without '\\'.
bool IsValidProjectName(std::string_view name);

} // namespace scrib
