// "Project files for <project>": a file chooser beside the list of the
// project's files and libraries. Names join the list by a double click, the
// "&Add" button (the selected files, or the typed name) or Enter in the name field.
#pragma once

#include "project/project_file_selection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace scrib {

class ProjectFilesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectFilesDialog(ProjectFileSelection& selection, QWidget* parent = nullptr);

    // The directory the chooser shows.
    QString directory() const { return directory_; }
    void showDirectory(const QString& directory);

    QListWidget* filesList() const { return files_; }
    QListWidget* projectList() const { return project_; }
    QLineEdit* nameField() const { return name_; }
    QComboBox* typeBox() const { return types_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

    void accept() override;

private:
    void fillFiles();
    void fillProjectList();
    void activateEntry(const QString& entry);
    void addChosen();
    void addTyped(const QString& text);
    void removeChosen();
    QStringList patterns() const;

    ProjectFileSelection& selection_;
    QString directory_;
    QString typedPattern_;
    QLineEdit* location_ = nullptr;
    QListWidget* files_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* types_ = nullptr;
    QListWidget* project_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace scrib
