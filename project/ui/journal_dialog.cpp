/*
 * Builds the journal view of a module's archive and the small editor for its description.
 * JournalDialog finds the archive path and lays out empty labels in its constructor; the labels
 * are filled only when load() reads the archive and hands it to showArchive. An access change is
 * written at once through AdministerProjectFile and then reloaded. A description edit is held in
 * editedDescription_ and written only in reject(), which is also how Close ends the dialog.
 */
#include "project/ui/journal_dialog.h"

#include "base/report.h"
#include "cms/admin.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/archive_semaphore.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "project/cms_operations.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/ui/access_rights_dialog.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

// The project's releases that name the module ("FILE,REVISION" entries).
std::vector<std::string> releasesHolding(const std::string& module) {
    std::vector<std::string> names;
    // A release counts when the part of an entry before its first comma equals the module. An
    // entry without a comma is compared whole, because find returns npos and substr then takes the
    // whole string.
    for (const Release& release : ideState().project.releases)
        for (const std::string& entry : release.files)
            if (entry.substr(0, entry.find(',')) == module) {
                names.push_back(release.name);
                // Stop at the first match, so a release is listed once even if several of its
                // entries name the module.
                break;
            }
    return names;
}

// The longest description the dialog keeps.
constexpr int kDescriptionLimit = 32759;

} // namespace

DescriptionDialog::DescriptionDialog(const std::string& module, const std::string& text,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtText(Msg::CmsJournalDescriptionLabel));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qtText(MessageFormat(Msg::CmsModuleNameLabel, module))));
    text_ = new QPlainTextEdit(qtText(text));
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string DescriptionDialog::text() const {
    // Text beyond kDescriptionLimit characters is dropped before conversion, so a longer
    // description is cut without notice.
    return ansiText(text_->toPlainText().left(kDescriptionLimit));
}

JournalDialog::JournalDialog(std::string module, QWidget* parent)
    : QDialog(parent), module_(std::move(module)) {
    setWindowTitle(qtText(Msg::CmsJournalTitle));
    // The archive is found by the module's file name alone, without its directory, inside the
    // project's code management directory.
    archivePath_ =
        cms::ArchivePathOf(ProjectCmsContext().directory, std::string(FileNameOf(module_)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    path_ = new QLabel(qtPath(archivePath_));
    head_ = new QLabel;
    default_ = new QLabel;
    names_ = new QLabel;
    locks_ = new QLabel;
    count_ = new QLabel;
    form->addRow(qtText(Msg::CmsJournalFileLabel), path_);
    form->addRow(qtText(Msg::CmsJournalHeadLabel), head_);
    form->addRow(qtText(Msg::CmsJournalDefaultLabel), default_);
    form->addRow(qtText(Msg::CmsJournalNamesLabel), names_);
    form->addRow(qtText(Msg::CmsJournalLocksLabel), locks_);
    form->addRow(qtText(Msg::CmsJournalCountLabel), count_);
    layout->addLayout(form);
    // Locking is never strict.
    auto* multiUser = new QCheckBox(qtText(Msg::CmsJournalMultiUserBox));
    multiUser->setEnabled(false);
    layout->addWidget(multiUser);
    layout->addWidget(new QLabel(qtText(Msg::CmsJournalAccessLabel)));
    access_ = new QListWidget;
    layout->addWidget(access_);
    layout->addWidget(new QLabel(qtText(Msg::CmsJournalDescriptionLabel)));
    description_ = new QPlainTextEdit;
    description_->setReadOnly(true);
    layout->addWidget(description_);
    layout->addWidget(new QLabel(qtText(Msg::CmsJournalDistributionsLabel)));
    distributions_ = new QListWidget;
    // The releases are listed once, at construction; load() does not refresh this list.
    for (const std::string& name : releasesHolding(module_))
        distributions_->addItem(qtText(name));
    layout->addWidget(distributions_);
    auto* buttons = new QDialogButtonBox;
    editDescription_ = buttons->addButton(qtText(Msg::CmsJournalEditDescriptionButton),
                                          QDialogButtonBox::ActionRole);
    modify_ = buttons->addButton(qtText(Msg::CmsJournalModifyButton), QDialogButtonBox::ActionRole);
    buttons->addButton(qtText(Msg::CmsCloseButton), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(modify_, &QPushButton::clicked, this, &JournalDialog::modifyAccess);
    connect(editDescription_, &QPushButton::clicked, this, &JournalDialog::editDescription);
}

bool JournalDialog::load() {
    try {
        // A missing archive becomes a CmsError, so it goes through the same
        // report-and-return-false path as a failed read.
        if (!IsFile(archivePath_))
            throw cms::CmsError(MessageFormat(Msg::CmsFileNotFound, archivePath_));
        // The semaphore is checked before the read, with a callback that ignores its argument.
        // Only CmsError is caught, so any other exception leaves load().
        cms::ArchiveSemaphore::check(archivePath_, [](const std::string&) {});
        showArchive(cms::ReadArchiveFile(archivePath_));
        return true;
    } catch (const cms::CmsError& error) {
        ReportError(error.what());
        return false;
    }
}

void JournalDialog::showArchive(const cms::Archive& archive) {
    head_->setText(qtText(archive.head));
    // An archive without a default branch shows its head as the default revision.
    default_->setText(qtText(archive.defaultBranch.empty() ? archive.head : archive.defaultBranch));
    std::string names;
    for (const cms::NamedNumber& name : archive.revNames)
        names += MessageFormat(Msg::CmsJournalNameEntry, name.name, name.number);
    names_->setText(qtText(names));
    std::string locks;
    for (const cms::NamedNumber& lock : archive.locks)
        locks += (locks.empty() ? "" : " ") +
                 MessageFormat(Msg::CmsJournalLockEntry, lock.name, lock.number);
    locks_->setText(qtText(locks));
    // The count is the number of deltas the archive holds.
    count_->setText(QString::number(archive.deltas().size()));
    // The access list is kept so that modifyAccess can offer the current names without reading the
    // archive again.
    accessNames_ = archive.accessList;
    access_->clear();
    for (const std::string& user : accessNames_)
        access_->addItem(qtText(user));
    description_->setPlainText(qtText(archive.description));
}

void JournalDialog::editDescription() {
    // The editor starts from the text on screen, which may be an earlier edit rather than the
    // archive's own description.
    DescriptionDialog dialog(module_, ansiText(description_->toPlainText()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The edit is only stored here; nothing reaches the archive until reject().
    editedDescription_ = dialog.text();
    description_->setPlainText(qtText(*editedDescription_));
}

void JournalDialog::reject() {
    // The description is written quietly, and only if it was edited. The result of
    // AdministerProjectFile is not checked, and the dialog closes either way.
    if (editedDescription_) {
        cms::AdminRequest request;
        request.action = cms::AdminAction::SetDescription;
        request.text = *editedDescription_;
        request.quiet = true;
        AdministerProjectFile(FullPath(module_), request);
    }
    QDialog::reject();
}

void JournalDialog::modifyAccess() {
    AccessRightsDialog dialog(module_, ideState().project.users, accessNames_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    cms::AdminRequest request;
    request.action = cms::AdminAction::SetAccessList;
    // The access list is written right away. load() then reads the archive again so every label
    // shows what is stored; a failed read is reported by load itself.
    request.names = dialog.accessList();
    AdministerProjectFile(FullPath(module_), request);
    load();
}

} // namespace scrib
