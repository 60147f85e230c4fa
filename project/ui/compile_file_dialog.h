// "Compile file": the active document is not in the current project.
#pragma once

#include "project/project_dialogs.h"

#include <QDialog>

class QPushButton;

namespace scrib {

class CompileFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompileFileDialog(const QString& fileName, QWidget* parent = nullptr);

    CompileFileChoice choice() const { return choice_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* newProjectButton() const { return newProject_; }

private:
    CompileFileChoice choice_ = CompileFileChoice::Cancel;
    QPushButton* add_ = nullptr;
    QPushButton* newProject_ = nullptr;
};

} // namespace scrib
