/*
 * Shows a directory browser next to the project's file list, which a ProjectFileSelection holds
 * and which decides what may join it. The dialog tracks the shown directory in directory_ and an
 * optional typed wildcard in typedPattern_. fillFiles rebuilds the browser from both, and
 * fillProjectList mirrors the selection after each change. Every add and remove, and the final
 * accept, goes through the selection, and Ok closes only when selection_.accept() agrees.
 */
#include "project/ui/project_files_dialog.h"

#include "base/report.h"
#include "project/project_messages.h"
#include "project/ui/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace scrib {

namespace {

// Marks browser items that are directories, ".." included, so that activating one enters it rather
// than adding it.
constexpr int kIsDirectoryRole = Qt::UserRole;

} // namespace

ProjectFilesDialog::ProjectFilesDialog(ProjectFileSelection& selection, QWidget* parent)
    : QDialog(parent), selection_(selection) {
    setWindowTitle(qtText(MessageFormat(Msg::ProjectFilesTitle, selection.projectName())));
    auto* grid = new QGridLayout(this);
    location_ = new QLineEdit;
    location_->setReadOnly(true);
    grid->addWidget(new QLabel(tr("Look in:")), 0, 0);
    grid->addWidget(location_, 0, 1);
    grid->addWidget(new QLabel(tr("Project files")), 0, 2);

    files_ = new QListWidget;
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(files_, 1, 0, 1, 2);
    project_ = new QListWidget;
    grid->addWidget(project_, 1, 2);

    name_ = new QLineEdit;
    grid->addWidget(new QLabel(tr("File name:")), 2, 0);
    grid->addWidget(name_, 2, 1);
    remove_ = new QPushButton(tr("&Remove"));
    grid->addWidget(remove_, 2, 2);

    types_ = new QComboBox;
    for (const FileType& type : ProjectFileSelection::fileTypes())
        types_->addItem(
            QStringLiteral("%1 (%2)").arg(qtText(type.description), qtText(type.patterns)),
            qtText(type.patterns));
    grid->addWidget(new QLabel(tr("Files of type:")), 3, 0);
    grid->addWidget(types_, 3, 1);
    add_ = new QPushButton(tr("&Add"));
    grid->addWidget(add_, 3, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 4, 0, 1, 3);
    // Auto-default is off for every button, so a button does not become the default one just
    // because it has focus. Enter in the name field is connected to addChosen.
    for (QPushButton* button : buttons->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    add_->setAutoDefault(false);
    remove_->setAutoDefault(false);

    connect(files_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { activateEntry(item->text()); });
    connect(add_, &QPushButton::clicked, this, &ProjectFilesDialog::addChosen);
    connect(name_, &QLineEdit::returnPressed, this, &ProjectFilesDialog::addChosen);
    connect(remove_, &QPushButton::clicked, this, &ProjectFilesDialog::removeChosen);
    // Choosing a type drops any typed wildcard, which would otherwise take precedence over the
    // combo box in patterns().
    connect(types_, &QComboBox::currentIndexChanged, this, [this] {
        typedPattern_.clear();
        fillFiles();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ProjectFilesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    showDirectory(qtPath(selection.startDirectory()));
    fillProjectList();
}

void ProjectFilesDialog::showDirectory(const QString& directory) {
    // The directory is stored as an absolute path, so later comparisons and filePath joins do not
    // depend on a relative form.
    directory_ = QDir(directory).absolutePath();
    location_->setText(directory_);
    fillFiles();
}

QStringList ProjectFilesDialog::patterns() const {
    if (!typedPattern_.isEmpty())
        return {typedPattern_};
    // The combo box data holds patterns separated by semicolons; for example, "*.c;*.h" becomes
    // two name filters.
    return types_->currentData().toString().split(QLatin1Char(';'));
}

void ProjectFilesDialog::fillFiles() {
    files_->clear();
    QDir directory(directory_);
    // There is no ".." entry at a root directory. Subdirectories are listed before the name
    // filters are set, so patterns never hide them; files follow, sorted by name without regard to
    // case.
    if (!directory.isRoot()) {
        auto* up = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), "..");
        up->setData(kIsDirectoryRole, true);
        files_->addItem(up);
    }
    for (const QFileInfo& info :
         directory.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item =
            new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), info.fileName());
        item->setData(kIsDirectoryRole, true);
        files_->addItem(item);
    }
    directory.setNameFilters(patterns());
    for (const QFileInfo& info :
         directory.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files_->addItem(
            new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), info.fileName()));
}

void ProjectFilesDialog::fillProjectList() {
    project_->clear();
    for (const std::string& entry : selection_.entries())
        project_->addItem(qtPath(entry));
}

void ProjectFilesDialog::activateEntry(const QString& entry) {
    const QList<QListWidgetItem*> matches = files_->findItems(entry, Qt::MatchExactly);
    // Only an exact match in the browser that is marked as a directory is entered. Any other text,
    // a double-clicked file included, is offered to the selection together with the current
    // directory.
    if (!matches.isEmpty() && matches.front()->data(kIsDirectoryRole).toBool()) {
        showDirectory(QDir(directory_).filePath(entry));
        return;
    }
    if (selection_.addPicked(localPath(entry), localPath(directory_)))
        fillProjectList();
}

void ProjectFilesDialog::addChosen() {
    bool added = false;
    for (QListWidgetItem* item : files_->selectedItems())
        if (!item->data(kIsDirectoryRole).toBool())
            added = selection_.addPicked(localPath(item->text()), localPath(directory_)) || added;
    // When a name is typed, this method does not refresh the project list itself; addTyped
    // refreshes it only if the typed name is added.
    if (!name_->text().isEmpty())
        addTyped(name_->text());
    else if (added)
        fillProjectList();
}

void ProjectFilesDialog::addTyped(const QString& text) {
    // A name containing '*' becomes the browser's filter if the selection supports it, and it
    // replaces the combo box patterns until the type changes.
    if (text.contains(QLatin1Char('*'))) {
        if (!ProjectFileSelection::isSupportedPattern(ansiText(text))) {
            ReportError(MessageFormat(Msg::FileTypeNotSupported, ansiText(text)));
            return;
        }
        typedPattern_ = text;
        fillFiles();
        name_->clear();
        return;
    }
    const QString path = QDir(directory_).filePath(text);
    if (QFileInfo(path).isDir()) {
        showDirectory(path);
        name_->clear();
        return;
    }
    // A name that exists in a directory other than the start one is added as a picked file with
    // its directory; otherwise it is passed on as typed text.
    const bool elsewhere = QDir(directory_) != QDir(qtPath(selection_.startDirectory()));
    const bool added = elsewhere && QFileInfo::exists(path)
                           ? selection_.addPicked(localPath(text), localPath(directory_))
                           : selection_.addTyped(localPath(text));
    if (added) {
        name_->clear();
        fillProjectList();
    }
}

void ProjectFilesDialog::removeChosen() {
    const int row = project_->currentRow();
    if (row < 0)
        return;
    // currentRow is -1 when there is no current item. Rows match the selection's entries because
    // fillProjectList adds them in the same order.
    selection_.remove(static_cast<std::size_t>(row));
    fillProjectList();
}

void ProjectFilesDialog::accept() {
    if (selection_.accept())
        QDialog::accept();
}

} // namespace scrib
