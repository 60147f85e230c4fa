// Lists stored as a count value and numbered entry values from 1, and the groups
// of the IDE key with their own layouts. They read and write the open key.
#pragma once

#include "base/messages.h"
#include "base/report.h"
#include "project/settings/ide_settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/value_formats.h"

#include <string_view>
#include <vector>

namespace scrib {

template <typename Entry>
bool WriteList(std::string_view countName, std::string_view entryPrefix,
               const std::vector<Entry>& entries) {
    if (!WriteIntSetting(countName, static_cast<long>(entries.size())))
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!WriteSetting(NumberedName(entryPrefix, static_cast<int>(i + 1)),
                          FormatEntry(entries[i])))
            return false;
    return true;
}

// Reads up to the count, stopping at the first missing or damaged entry; a damaged
// one shows `damagedMessage` unless it is Msg::None.
template <typename Entry>
std::vector<Entry> ReadList(std::string_view countName, std::string_view entryPrefix,
                            MessageId damagedMessage = Msg::None) {
    std::vector<Entry> entries;
    const int count = ReadIntSetting(countName, 0);
    std::string text;
    for (int n = 1; n <= count && ReadSetting(NumberedName(entryPrefix, n), text); ++n) {
        auto entry = ParseEntry<Entry>(text);
        if (!entry) {
            if (damagedMessage != Msg::None)
                ReportMessage(damagedMessage);
            break;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

bool WriteGroup(const std::vector<Utility>& utilities);
bool WriteGroup(const std::vector<StoredLanguage>& languages);
bool WriteGroup(const std::vector<KeyboardTemplate>& templates);
bool WriteGroup(const std::vector<StoredAccelerator>& accelerators);

// Each group ends at its first missing or damaged entry.
void ReadGroup(std::vector<Utility>& utilities);
void ReadGroup(std::vector<StoredLanguage>& languages);
void ReadGroup(std::vector<KeyboardTemplate>& templates);
void ReadGroup(std::vector<StoredAccelerator>& accelerators);

} // namespace scrib
