// A clean settings store for each test: no Software key, a fresh in-memory state,
// compiler keys for a small compiler root, and scripted boxes.
#pragma once

#include "platform/registry.h"
#include "platform/scripted_ui.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace scrib {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        CloseSettingsKeys();
        platform::registry().currentUser().deleteKey("Software");
        ideState() = IdeState{};
        MakeCompilerRoot(root.path().string());
        WriteCompilerKeys(root.path().string());
    }
    ~SettingsTest() override { CloseSettingsKeys(); }

    // bin/mox.exe, include/windows.h and lib/kernel32.lib under `directory`.
    static void MakeCompilerRoot(const std::string& directory);

    static std::optional<platform::RegKey> Key(const std::string& path) {
        return platform::registry().currentUser().openKey(path);
    }
    static platform::RegKey IdeKey() { return *Key("Software\\mox\\Scrib"); }
    // Every value of a key, in the order first written.
    static std::vector<std::pair<std::string, std::string>> Values(const platform::RegKey& key);
    static void Write(const platform::RegKey& key,
                      const std::vector<std::pair<std::string, std::string>>& values);

    testing_support::TempDir root;
    platform::ScriptedUi script;
    platform::ScopedUi scope{script};
};

} // namespace scrib
