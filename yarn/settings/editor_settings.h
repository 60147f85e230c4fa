// The editor settings kept in the ".cfg" file beside the program: two fonts,
// the tab size and six options, in the archive encoding.
#pragma once

#include "ledit/ledit_messages.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace yarn {

struct EditorSettings {
    ledit::LogFont outputFont = [] {
        ledit::LogFont font;
        font.height = -16;
        return font;
    }();
    ledit::LogFont editorFont;
    std::int32_t saveBeforeRunningTools = 1;
    std::int32_t promptBeforeSaving = 0;
    std::int32_t wordWrap = 0;
    std::int32_t openLastProject = 1;
    std::int32_t reloadFiles = 1;
    std::int32_t autoArrange = 1;
    std::int32_t tabSize = 4;
    // Set when the dialog is accepted; cleared when the file is read or written.
    bool changed = false;

    bool operator==(const EditorSettings&) const = default;
};

inline constexpr std::string_view kEditorSettingsVersion = "1.0a";

// The file's bytes.
std::string EncodeEditorSettings(const EditorSettings& settings);
// False, with `settings` untouched, when the file names another version; a
// damaged file throws fw::ArchiveError, also with `settings` untouched.
bool DecodeEditorSettings(std::string_view bytes, EditorSettings& settings);

} // namespace yarn
