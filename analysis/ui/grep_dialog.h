// "Global Regular Expression Print (GREP)": the expression (with history), the
// file mask, the directory (with history) and the options of find in files.
// "&Search" is enabled while there is an expression; a request the state
// refuses keeps the dialog open after its message.
#pragma once

#include "analysis/grep/grep_command.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace scrib {

class GrepDialog : public QDialog {
    Q_OBJECT
public:
    GrepDialog(GrepState& state, const std::string& initialPattern, QWidget* parent = nullptr);

    QComboBox* patternBox() const { return pattern_; }
    QLineEdit* maskBox() const { return mask_; }
    QComboBox* directoryBox() const { return directory_; }
    QPushButton* searchButton() const { return search_; }

    void accept() override;

private:
    GrepState& state_;
    QComboBox* pattern_ = nullptr;
    QLineEdit* mask_ = nullptr;
    QComboBox* directory_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QCheckBox* ignoreCase_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* multiple_ = nullptr;
    QCheckBox* subdirectories_ = nullptr;
    QPushButton* search_ = nullptr;
};

} // namespace scrib
