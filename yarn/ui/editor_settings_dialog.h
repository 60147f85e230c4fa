// The "Editor Settings" dialog (134): the six options, the tab size and the
// two fonts. It edits a copy: fonts chosen in it, like everything else, take
// effect only when the dialog is accepted.
#pragma once

#include "yarn/settings/editor_settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace yarn {

enum class Msg : std::uint16_t;

class EditorSettingsDialog : public QDialog {
    Q_OBJECT
public:
    EditorSettingsDialog(const EditorSettings& settings, QWidget* parent);

    // The settings as accepted.
    const EditorSettings& settings() const { return settings_; }

    void accept() override;

private:
    void chooseFont(ledit::LogFont& font, Msg title);

    EditorSettings settings_;
    QCheckBox* openLastProject_;
    QCheckBox* reloadFiles_;
    QCheckBox* autoArrange_;
    QCheckBox* saveBeforeTools_;
    QCheckBox* promptBeforeSaving_;
    QCheckBox* wordWrap_;
    QLineEdit* tabSize_;
};

} // namespace yarn
