/*
 * Loads and saves the editor (".cfg") and syntax (".stx") settings files, reporting problems to
 * the user through ShowError. A load returns Missing, with no message, when the file's bytes
 * cannot be read. It returns Damaged after reporting a wrong version or an ArchiveError, and Read
 * on success. Saves go through store, which replaces the file's bytes and picks the headline by
 * whether opening or writing failed.
 */
#include "yarn/settings/settings_files.h"

#include "yarn/framework/archive.h"
#include "yarn/framework/file_bytes.h"
#include "yarn/framework/messages.h"

namespace yarn {

namespace {

void reportDamage(Msg headline, const std::string& path, const std::string& reason) {
    // The headline comes first, then a blank line, then the detail naming the file and the reason.
    ShowError(std::string(Text(headline)) + "\n\n" +
              Format(Msg::DamagedSettingsDetail, path, reason));
}

// Writes the bytes, or says which file could not be written.
bool store(const std::string& path, const std::string& bytes, Msg openError, Msg writeError) {
    fw::FileError error;
    if (fw::ReplaceFileBytes(path, bytes, error))
        return true;
    // Any stage other than Open is reported with the write message.
    const Msg headline = error.stage == fw::FileError::Stage::Open ? openError : writeError;
    ShowError(std::string(Text(headline)) + "\n\n" + path + ": " + error.text());
    return false;
}

} // namespace

SettingsFileState LoadEditorSettings(const std::string& path, EditorSettings& settings) {
    fw::FileError error;
    // Any read failure counts as Missing whatever its cause; `error` is not examined.
    const std::optional<std::string> bytes = fw::ReadFileBytes(path, error);
    if (!bytes)
        return SettingsFileState::Missing;
    try {
        // DecodeEditorSettings leaves `settings` alone on both failure paths, so the defaults
        // survive a Damaged result.
        if (!DecodeEditorSettings(*bytes, settings)) {
            reportDamage(Msg::IncorrectEditorSettingsVersion, path,
                         std::string(Text(Msg::AnotherVersion)));
            return SettingsFileState::Damaged;
        }
    } catch (const fw::ArchiveError& damage) {
        reportDamage(Msg::ErrorReadingEditorSettings, path, damage.what());
        return SettingsFileState::Damaged;
    }
    return SettingsFileState::Read;
}

bool SaveEditorSettings(const std::string& path, EditorSettings& settings) {
    if (!store(path, EncodeEditorSettings(settings), Msg::OpenErrorEditorSettings,
               Msg::ErrorSavingEditorSettings))
        return false;
    // The flag is cleared only after a successful write, so a failed save keeps the settings
    // marked as changed.
    settings.changed = false;
    return true;
}

SettingsFileState LoadSyntaxSettings(const std::string& path, CSyntaxColoring& coloring) {
    fw::FileError error;
    const std::optional<std::string> bytes = fw::ReadFileBytes(path, error);
    if (!bytes)
        return SettingsFileState::Missing;
    try {
        // `coloring` is assigned only if decoding returns, so a throw leaves the caller's value as
        // it was.
        coloring = DecodeSyntaxColoring(*bytes);
    } catch (const fw::ArchiveError& damage) {
        reportDamage(Msg::ErrorReadingSyntaxSettings, path, damage.what());
        return SettingsFileState::Damaged;
    }
    return SettingsFileState::Read;
}

bool SaveSyntaxSettings(const std::string& path, const CSyntaxColoring& coloring) {
    return store(path, EncodeSyntaxColoring(coloring), Msg::OpenErrorSyntaxSettings,
                 Msg::ErrorSavingSyntaxSettings);
}

} // namespace yarn
