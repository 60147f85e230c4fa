/*
 * Builds the Put, Get and revision chooser dialogs from shared helpers. The helpers are an
 * editable file combo over the project's files, preset check boxes, OK/Cancel wiring and
 * ListRevisions, which fills a list from the module's archive. Each dialog's accept refuses an
 * empty file name, and Get also refuses an output directory that does not exist. The caller turns
 * the widgets into a request or a selection after acceptance. Get and the chooser refill their
 * revision list whenever the module text changes. Each item keeps its revision number and lock
 * holder in data roles, so selections are read without parsing the shown line.
 */
#include "project/ui/cms_dialogs.h"

#include "base/report.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "project/project_paths.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace scrib {

namespace {

QComboBox* fileChooser(const std::vector<std::string>& files, const std::string& file) {
    auto* chooser = new QComboBox;
    chooser->setEditable(true);
    // NoInsert keeps typed names out of the list; because the combo is editable, setCurrentText
    // can show a file that is not among the files.
    chooser->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : files)
        chooser->addItem(qtPath(name));
    chooser->setCurrentText(qtPath(file));
    return chooser;
}

QCheckBox* box(MessageId label, bool checked) {
    auto* check = new QCheckBox(qtText(label));
    check->setChecked(checked);
    return check;
}

// Connecting to QDialog::accept still calls each dialog's own accept override, since the slot is
// virtual, so OK goes through the dialogs' checks.
void addButtons(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

std::string chosenFile(const QComboBox* chooser) {
    // Trimming means a field of only spaces gives an empty name, which every accept here refuses.
    return localPath(chooser->currentText().trimmed());
}

// Data roles holding each listed revision's number and lock holder; the visible line is formatted
// text and is never read back.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kLockRole = Qt::UserRole + 1;

// A module without a readable archive lists nothing; the operation reports why.
void ListRevisions(QListWidget* list, const std::string& cmsDirectory, const std::string& module) {
    // The list is cleared first, so an empty module name or a missing archive leaves it empty.
    list->clear();
    if (module.empty())
        return;
    // A CmsError is caught here, so the dialog still opens; the list keeps only the rows added
    // before the error.
    try {
        // The archive is looked up by the module's file name alone, within the CMS directory.
        const std::string archive =
            cms::ArchivePathOf(cmsDirectory, std::string(FileNameOf(module)));
        if (!IsFile(archive))
            return;
        const cms::Archive read = cms::ReadArchiveFile(archive);
        for (const cms::Delta* delta : read.treeOrder()) {
            // A delta with a lock holder uses the line format that adds the holder's name.
            const std::string line =
                delta->lockedBy.empty()
                    ? MessageFormat(Msg::CmsRevisionLine, delta->number, delta->date, delta->author)
                    : MessageFormat(Msg::CmsRevisionLockedLine, delta->number, delta->date,
                                    delta->author, delta->lockedBy);
            // Passing the list as the parent appends the item to it.
            auto* item = new QListWidgetItem(qtText(line), list);
            item->setData(kNumberRole, qtText(delta->number));
            item->setData(kLockRole, qtText(delta->lockedBy));
        }
    } catch (const cms::CmsError&) {
    }
}

} // namespace

PutDialog::PutDialog(const std::vector<std::string>& files, const std::string& file,
                     const std::string& author, unsigned flags, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtText(Msg::CmsPutTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    file_ = fileChooser(files, file);
    form->addRow(qtText(Msg::CmsFileLabel), file_);
    form->addRow(new QLabel(qtText(MessageFormat(Msg::CmsAuthorLabel, author))));
    version_ = new QLineEdit;
    form->addRow(qtText(Msg::CmsVersionNumberLabel), version_);
    name_ = new QLineEdit;
    form->addRow(qtText(Msg::CmsSymbolicNameLabel), name_);
    layout->addLayout(form);
    // Masking with the flag gives a nonzero value when the bit is set, which checks the box.
    noMessages_ = box(Msg::CmsNoMessagesBox, flags & cms::kPutNoMessages);
    keepSource_ = box(Msg::CmsKeepSourceBox, flags & cms::kPutKeepSource);
    lock_ = box(Msg::CmsLockBox, flags & cms::kPutLock);
    layout->addWidget(noMessages_);
    layout->addWidget(keepSource_);
    layout->addWidget(lock_);
    layout->addWidget(new QLabel(qtText(Msg::CmsDescriptionLabel)));
    description_ = new QPlainTextEdit;
    layout->addWidget(description_);
    addButtons(this, layout);
    description_->setFocus();
}

std::string PutDialog::file() const {
    return chosenFile(file_);
}

// Only checked boxes OR their bits into the flags; empty fields give empty strings.
cms::PutRequest PutDialog::request() const {
    cms::PutRequest request;
    request.revision = ansiText(version_->text().trimmed());
    request.symbolicName = ansiText(name_->text().trimmed());
    // The description is kept untrimmed, with its line breaks.
    request.log = ansiText(description_->toPlainText());
    if (noMessages_->isChecked())
        request.flags |= cms::kPutNoMessages;
    if (keepSource_->isChecked())
        request.flags |= cms::kPutKeepSource;
    if (lock_->isChecked())
        request.flags |= cms::kPutLock;
    return request;
}

void PutDialog::accept() {
    if (file().empty()) {
        ReportError(MessageText(Msg::CmsEmptyFileName));
        return;
    }
    QDialog::accept();
}

GetDialog::GetDialog(const std::vector<std::string>& files, const std::string& file,
                     std::string cmsDirectory, unsigned flags, QWidget* parent)
    : QDialog(parent), cmsDirectory_(std::move(cmsDirectory)) {
    setWindowTitle(qtText(Msg::CmsGetTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    module_ = fileChooser(files, file);
    form->addRow(qtText(Msg::CmsModuleLabel), module_);
    layout->addLayout(form);
    revisions_ = new QListWidget;
    layout->addWidget(revisions_);
    auto* fields = new QFormLayout;
    revision_ = new QLineEdit;
    fields->addRow(qtText(Msg::CmsRevisionLabel), revision_);
    outputDirectory_ = new QLineEdit;
    fields->addRow(qtText(Msg::CmsOutputDirectoryLabel), outputDirectory_);
    layout->addLayout(fields);
    noMessages_ = box(Msg::CmsNoMessagesBox, flags & cms::kGetNoMessages);
    lock_ = box(Msg::CmsLockBox, flags & cms::kGetLock);
    overwrite_ = box(Msg::CmsOverwriteBox, flags & cms::kGetOverwrite);
    layout->addWidget(noMessages_);
    layout->addWidget(lock_);
    layout->addWidget(overwrite_);
    addButtons(this, layout);

    // Typing or picking another module reloads that module's revisions.
    connect(module_, &QComboBox::currentTextChanged, this, &GetDialog::listRevisions);
    // Choosing a row copies its stored number into the revision field; row -1, reported when the
    // list is cleared, is ignored.
    connect(revisions_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            revision_->setText(revisions_->item(row)->data(kNumberRole).toString());
    });
    // A double click goes through accept, so the file and directory checks still apply.
    connect(revisions_, &QListWidget::itemDoubleClicked, this, &GetDialog::accept);
    // Fills the list for the preset file before the dialog is shown.
    listRevisions();
}

void GetDialog::listRevisions() {
    ListRevisions(revisions_, cmsDirectory_, file());
}

std::string GetDialog::file() const {
    return chosenFile(module_);
}

cms::GetRequest GetDialog::request() const {
    cms::GetRequest request;
    request.revision = ansiText(revision_->text().trimmed());
    // kGetRevisionGiven is set only when a revision was typed or picked.
    if (!request.revision.empty())
        request.flags |= cms::kGetRevisionGiven;
    const std::string directory = localPath(outputDirectory_->text().trimmed());
    // For an output directory "out" and a module "src/a.c", the output file is "out" joined with
    // "a.c".
    if (!directory.empty())
        request.outputFile = JoinPath(directory, FileNameOf(file()));
    if (noMessages_->isChecked())
        request.flags |= cms::kGetNoMessages;
    if (lock_->isChecked())
        request.flags |= cms::kGetLock;
    if (overwrite_->isChecked())
        request.flags |= cms::kGetOverwrite;
    return request;
}

void GetDialog::accept() {
    if (file().empty()) {
        ReportError(MessageText(Msg::CmsEmptyFileName));
        return;
    }
    const std::string directory = localPath(outputDirectory_->text().trimmed());
    // An empty directory means no output file; a non-empty one must already exist.
    if (!directory.empty() && !IsDirectory(directory)) {
        ReportError(MessageFormat(Msg::CmsOutputDirectoryNotFound, directory));
        return;
    }
    QDialog::accept();
}

RevisionChooserDialog::RevisionChooserDialog(const std::vector<std::string>& files,
                                             const std::string& file, std::string cmsDirectory,
                                             Purpose purpose, QWidget* parent)
    : QDialog(parent), cmsDirectory_(std::move(cmsDirectory)) {
    setWindowTitle(qtText(purpose == Purpose::Delete ? Msg::CmsDeleteRevisionsTitle
                                                     : Msg::CmsChooseVersionTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    module_ = fileChooser(files, file);
    form->addRow(qtText(Msg::CmsModuleLabel), module_);
    layout->addLayout(form);
    revisions_ = new QListWidget;
    // Delete allows several rows to be selected; ChooseOne allows only one.
    revisions_->setSelectionMode(purpose == Purpose::Delete ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
    layout->addWidget(revisions_);
    addButtons(this, layout);
    // The constructor's file parameter hides the member function, so this->file() is needed to
    // read the combo.
    connect(module_, &QComboBox::currentTextChanged, this,
            [this] { ListRevisions(revisions_, cmsDirectory_, this->file()); });
    connect(revisions_, &QListWidget::itemDoubleClicked, this, &RevisionChooserDialog::accept);
    ListRevisions(revisions_, cmsDirectory_, this->file());
}

std::string RevisionChooserDialog::file() const {
    return chosenFile(module_);
}

std::vector<std::string> RevisionChooserDialog::revisions() const {
    std::vector<std::string> numbers;
    // Every row is scanned, so numbers come in list order, not in the order they were clicked.
    for (int row = 0; row < revisions_->count(); ++row)
        if (const QListWidgetItem* item = revisions_->item(row); item->isSelected())
            numbers.push_back(ansiText(item->data(kNumberRole).toString()));
    return numbers;
}

std::string RevisionChooserDialog::revision() const {
    const std::vector<std::string> numbers = revisions();
    // The first selected revision in list order, or an empty string when none is selected.
    return numbers.empty() ? std::string() : numbers.front();
}

std::string RevisionChooserDialog::lockedBy() const {
    // Reads the lock role of the first selected row; an empty result means the revision is
    // unlocked or nothing is selected.
    for (int row = 0; row < revisions_->count(); ++row)
        if (const QListWidgetItem* item = revisions_->item(row); item->isSelected())
            return ansiText(item->data(kLockRole).toString());
    return {};
}

void RevisionChooserDialog::accept() {
    if (file().empty()) {
        ReportError(MessageText(Msg::CmsEmptyFileName));
        return;
    }
    // With no revision selected, OK reports nothing and the dialog stays open.
    if (revisions().empty())
        return;
    QDialog::accept();
}

} // namespace scrib
