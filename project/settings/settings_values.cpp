/*
 * Defines the per-type steps of SettingsReader and SettingsWriter. A reader passes the field's
 * current value as the default, or assigns only on a successful read, so a missing value keeps the
 * field. A found but damaged toolbar rectangle becomes ToolbarRect{}, while a damaged frame
 * placement keeps the field. A writer tests ok_ before each write, so no value is written after
 * the first failure.
 */
#include "project/settings/settings_values.h"

namespace scrib {

void SettingsReader::value(std::string_view name, int& field) {
    field = ReadIntSetting(name, field);
}

void SettingsReader::value(std::string_view name, bool& field) {
    // Any nonzero stored number reads as true.
    field = ReadIntSetting(name, field ? 1 : 0) != 0;
}

void SettingsReader::value(std::string_view name, std::string& field) {
    std::string text;
    if (ReadSetting(name, text))
        field = std::move(text);
}

void SettingsReader::value(std::string_view name, ToolbarRect& field) {
    std::string text;
    if (ReadSetting(name, text))
        field = ParseToolbarRect(text).value_or(ToolbarRect{});
}

void SettingsReader::value(std::string_view name, FramePlacement& field) {
    std::string text;
    if (ReadSetting(name, text))
        field = ParseFramePlacement(text).value_or(field);
}

// A bool field reaches this overload by promotion and is written as 0 or 1.
void SettingsWriter::value(std::string_view name, int field) {
    ok_ = ok_ && WriteIntSetting(name, field);
}

void SettingsWriter::value(std::string_view name, const std::string& field) {
    ok_ = ok_ && WriteSetting(name, field);
}

void SettingsWriter::value(std::string_view name, const ToolbarRect& field) {
    ok_ = ok_ && WriteSetting(name, FormatToolbarRect(field));
}

void SettingsWriter::value(std::string_view name, const FramePlacement& field) {
    ok_ = ok_ && WriteSetting(name, FormatFramePlacement(field));
}

void SettingsWriter::projectList(const IdeState& state) {
    list("Projects", "Project", state.projectNames);
    value("CurrentProject", state.project.name);
}

} // namespace scrib
