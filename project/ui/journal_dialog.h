// "Code Management System: Journal": the header of one archive (head, default
// revision, names, locks, access list, number of revisions, description) and the
// project's releases that hold the module. "Modify..." changes the access list
// through "Change access rights" and shows the archive as it is afterwards;
// "Edit desc." edits the description, which replaces the archive's when the
// journal is closed.
#pragma once

#include "cms/archive.h"

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace scrib {

// "Description": the module's name and its description, edited.
class DescriptionDialog : public QDialog {
    Q_OBJECT
public:
    DescriptionDialog(const std::string& module, const std::string& text,
                      QWidget* parent = nullptr);
    std::string text() const;
    QPlainTextEdit* textField() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr;
};

class JournalDialog : public QDialog {
    Q_OBJECT
public:
    // `module`: the project's name of the file. Call load() before showing it.
    JournalDialog(std::string module, QWidget* parent = nullptr);

    // Reads the archive (refused while its semaphore is held); false, with the
    // message reported, when it cannot be read.
    bool load();

    QLabel* headLabel() const { return head_; }
    QLabel* defaultLabel() const { return default_; }
    QLabel* namesLabel() const { return names_; }
    QLabel* locksLabel() const { return locks_; }
    QLabel* countLabel() const { return count_; }
    QListWidget* accessList() const { return access_; }
    QListWidget* distributionsList() const { return distributions_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QPushButton* modifyButton() const { return modify_; }
    QPushButton* editDescriptionButton() const { return editDescription_; }

    // "&Close": an edited description is stored first.
    void reject() override;

private:
    void showArchive(const cms::Archive& archive);
    void modifyAccess();
    void editDescription();

    std::string module_;
    std::string archivePath_;
    std::vector<std::string> accessNames_;
    QLabel* path_ = nullptr;
    QLabel* head_ = nullptr;
    QLabel* default_ = nullptr;
    QLabel* names_ = nullptr;
    QLabel* locks_ = nullptr;
    QLabel* count_ = nullptr;
    QListWidget* access_ = nullptr;
    QListWidget* distributions_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* editDescription_ = nullptr;
    std::optional<std::string> editedDescription_;
};

} // namespace scrib
