// "Definition of a new project": name, working directory, output directory,
// versioning and the type of the project.
#pragma once

#include "project/project_dialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace scrib {

// A dialog that fills a NewProjectDefinition owned by the caller; the accessors give direct access
// to its widgets.
class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    NewProjectDialog(NewProjectDefinition& definition, Project& record, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* pathField() const { return path_; }
    QLineEdit* outputField() const { return output_; }
    QCheckBox* versioningBox() const { return versioning_; }
    // Returns null for a type value that is not among the four offered.
    QRadioButton* typeButton(std::int32_t type) const;
    QPushButton* browseButton() const { return browse_; }
    QPushButton* createButton() const { return create_; }

private:
    void checkName(const QString& text);
    void browse();
    void create();

    // Both references must outlive the dialog. create() writes into definition_ and passes both to
    // AcceptNewProjectDefinition.
    NewProjectDefinition& definition_;
    Project& record_;
    QLineEdit* name_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* output_ = nullptr;
    QCheckBox* versioning_ = nullptr;
    QRadioButton* singleUser_ = nullptr;
    QRadioButton* multiUser_ = nullptr;
    // Each type's flag value paired with its radio button, in display order.
    std::vector<std::pair<std::int32_t, QRadioButton*>> types_;
    QPushButton* browse_ = nullptr;
    QPushButton* create_ = nullptr;
};

} // namespace scrib
