// "Attach to process": the winrun processes of this user that accept a
// debugger, one "ID  PROGRAM ARGUMENTS" a row, and a field for the process id
// (a row fills it). OK is enabled while the field holds a number.
#pragma once

#include "platform/debugapi/runtime_directory.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace scrib {

class AttachDialog : public QDialog {
    Q_OBJECT
public:
    explicit AttachDialog(std::vector<platform::debugapi::AttachableProcess> processes,
                          QWidget* parent = nullptr);

    // The process id in the field; none when it is not a number above 0.
    std::optional<long> process() const;

    QListWidget* list() const { return list_; }
    QLineEdit* idField() const { return id_; }
    QPushButton* okButton() const { return ok_; }

private:
    std::vector<platform::debugapi::AttachableProcess> processes_;
    QListWidget* list_ = nullptr;
    QLineEdit* id_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace scrib
