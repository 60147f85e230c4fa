// The dialogs of the Versions menu: "Put", "CMS: get a version" and the revision
// chooser "Choose a version from a CMS file".
// Both choose the file among the project's files (a name may also be typed) and
// turn their boxes into a request; OK keeps the dialog open while the choice
// cannot be run (no file name, an output directory that does not exist).
#pragma once

#include "cms/get.h"
#include "cms/put.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace scrib {

class PutDialog : public QDialog {
    Q_OBJECT
public:
    // `files`: the project's files; `file`: the one shown first (the active document).
    PutDialog(const std::vector<std::string>& files, const std::string& file,
              const std::string& author, unsigned flags, QWidget* parent = nullptr);

    std::string file() const;
    cms::PutRequest request() const;

    QComboBox* fileField() const { return file_; }
    QLineEdit* versionField() const { return version_; }
    QLineEdit* nameField() const { return name_; }
    QCheckBox* noMessagesBox() const { return noMessages_; }
    QCheckBox* keepSourceBox() const { return keepSource_; }
    QCheckBox* lockBox() const { return lock_; }
    QPlainTextEdit* descriptionField() const { return description_; }

    void accept() override;

private:
    QComboBox* file_ = nullptr;
    QLineEdit* version_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* noMessages_ = nullptr;
    QCheckBox* keepSource_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
};

class GetDialog : public QDialog {
    Q_OBJECT
public:
    // `cmsDirectory`: where the archives are, for the list of the module's revisions.
    GetDialog(const std::vector<std::string>& files, const std::string& file,
              std::string cmsDirectory, unsigned flags, QWidget* parent = nullptr);

    std::string file() const;
    cms::GetRequest request() const;

    QComboBox* moduleField() const { return module_; }
    // The module's revisions in the archive's order (the head first): number,
    // date, author and lock; choosing one fills the revision field.
    QListWidget* revisionsList() const { return revisions_; }
    QLineEdit* revisionField() const { return revision_; }
    QLineEdit* outputDirectoryField() const { return outputDirectory_; }
    QCheckBox* noMessagesBox() const { return noMessages_; }
    QCheckBox* lockBox() const { return lock_; }
    QCheckBox* overwriteBox() const { return overwrite_; }

    void accept() override;

private:
    void listRevisions();

    std::string cmsDirectory_;
    QComboBox* module_ = nullptr;
    QListWidget* revisions_ = nullptr;
    QLineEdit* revision_ = nullptr;
    QLineEdit* outputDirectory_ = nullptr;
    QCheckBox* noMessages_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
};

// Revisions of a module: one for the commands that change one revision's state
// (locks, the default branch), several for deleting them; OK needs a chosen one.
class RevisionChooserDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { ChooseOne, Delete };
    // ChooseOne: "Choose a version from a CMS file", one revision; Delete: "CMS:
    // Delete revisions", any number of them.
    RevisionChooserDialog(const std::vector<std::string>& files, const std::string& file,
                          std::string cmsDirectory, Purpose purpose, QWidget* parent = nullptr);

    std::string file() const;
    // The chosen revisions in the list's order (the head first).
    std::vector<std::string> revisions() const;
    std::string revision() const;
    // Who holds a lock on the (first) chosen revision; empty: nobody.
    std::string lockedBy() const;

    QComboBox* moduleField() const { return module_; }
    QListWidget* revisionsList() const { return revisions_; }

    void accept() override;

private:
    std::string cmsDirectory_;
    QComboBox* module_ = nullptr;
    QListWidget* revisions_ = nullptr;
};

} // namespace scrib
