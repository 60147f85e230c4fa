// "Open a CMS file": the first step of the Versions commands that work on one
// archive. The project's files are listed; a typed name that is one of them
// selects it; "&Open" (or a double click) takes the selected file. A typed name
// outside the project and an empty choice are refused with their messages and
// keep the dialog open.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace scrib {

class ChooseModuleDialog : public QDialog {
    Q_OBJECT
public:
    // `last`: the module chosen last, preset in the field (empty: none).
    ChooseModuleDialog(const std::string& project, const std::vector<std::string>& files,
                       const std::string& last, QWidget* parent = nullptr);

    // The chosen file as the project lists it.
    std::string module() const { return chosen_; }

    QListWidget* filesList() const { return files_; }
    QLineEdit* fileField() const { return file_; }
    QPushButton* openButton() const { return open_; }

    void accept() override;

private:
    void typed(const QString& text);
    QListWidgetItem* entryNamed(const QString& name) const;

    QListWidget* files_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* open_ = nullptr;
    std::string chosen_;
};

// Runs the dialog over the current project's files; none when there is no
// project ("No project defined") or the user cancels. The choice is remembered
// for the next time.
std::optional<std::string> ChooseModule(QWidget* parent);

} // namespace scrib
