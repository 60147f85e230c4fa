// "Code Management System: Journal": the header of one archive (head, default
// revision, names, locks, access list, number of revisions, description) and the
// project's releases that hold the module. "Modify..." changes the access list
// through "Change access rights" and shows the archive as it is afterwards.
#pragma once

#include "cms/archive.h"

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace scrib {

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

private:
    void showArchive(const cms::Archive& archive);
    void modifyAccess();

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
};

} // namespace scrib
