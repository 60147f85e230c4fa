/*
 * Supplies the fixture's helpers: a compiler root with one empty file in each of bin, include and
 * lib, a reader that lists every value of a key, and a writer that fails the test at the first
 * value it cannot store.
 */
#include "tests/project/settings_fixture.h"

#include <filesystem>

namespace scrib {

void SettingsTest::MakeCompilerRoot(const std::string& directory) {
    for (const char* file : {"bin/mox.exe", "include/windows.h", "lib/kernel32.lib"}) {
        const std::filesystem::path path = std::filesystem::path(directory) / file;
        std::filesystem::create_directories(path.parent_path());
        testing_support::WriteFile(path.string(), "");
    }
}

std::vector<std::pair<std::string, std::string>> SettingsTest::Values(const platform::RegKey& key) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& name : key.valueNames())
        values.emplace_back(name, key.readValue(name, SIZE_MAX).value_or("<unreadable>"));
    return values;
}

void SettingsTest::Write(const platform::RegKey& key,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, data] : values)
        ASSERT_TRUE(key.writeValue(name, data)) << name;
}

} // namespace scrib
