/*
 * Lets the user pick one of the project's files by typing its name or clicking it, and returns the
 * pick as a local path. The line edit holds the choice: clicks copy an item's text into it, and
 * each edit enables Open and makes the exactly matching item current. accept closes the dialog
 * only when the trimmed text names a list entry, and stores that entry in chosen_. ChooseModule
 * runs this over the open project and saves the result as the next preset.
 */
#include "project/ui/choose_module_dialog.h"

#include "base/report.h"
#include "cms/cms_messages.h"
#include "project/project_messages.h"
#include "project/settings/settings.h"
#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

ChooseModuleDialog::ChooseModuleDialog(const std::string& project,
                                       const std::vector<std::string>& files,
                                       const std::string& last, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtText(Msg::CmsOpenFileTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qtText(MessageFormat(Msg::CmsProjectLabel, project))));
    layout->addWidget(new QLabel(qtText(Msg::CmsProjectFilesLabel)));
    files_ = new QListWidget;
    // Entries are shown through qtPath and turned back with localPath in accept, so the field and
    // the list compare names in their displayed form.
    for (const std::string& name : files)
        files_->addItem(qtPath(name));
    layout->addWidget(files_);
    layout->addWidget(new QLabel(qtText(Msg::CmsFileLabel)));
    file_ = new QLineEdit;
    layout->addWidget(file_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    open_ = buttons->addButton(qtText(Msg::CmsOpenButton), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(file_, &QLineEdit::textChanged, this, &ChooseModuleDialog::typed);
    // The field holds the choice; a click in the list fills it.
    connect(files_, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { file_->setText(item->text()); });
    // A double click fills the field first, so the accept check sees the clicked name.
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) {
        file_->setText(item->text());
        accept();
    });
    file_->setText(qtPath(last));
    // Calling typed directly sets the Open button and the current item for the preset, whether or
    // not setText emitted textChanged.
    typed(file_->text());
    file_->setFocus();
}

QListWidgetItem* ChooseModuleDialog::entryNamed(const QString& name) const {
    // Matches the whole text, case-sensitively; with duplicate entries the first one is returned.
    const QList<QListWidgetItem*> found = files_->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

void ChooseModuleDialog::typed(const QString& text) {
    open_->setEnabled(!text.trimmed().isEmpty());
    // A text that matches no entry passes null, which leaves no current item.
    files_->setCurrentItem(entryNamed(text.trimmed()));
}

void ChooseModuleDialog::accept() {
    const QString typedName = file_->text().trimmed();
    const QListWidgetItem* selected = entryNamed(typedName);
    // An empty field and a name outside the project report different errors; returning without
    // QDialog::accept keeps the dialog open.
    if (!selected) {
        if (typedName.isEmpty())
            ReportError(MessageText(Msg::CmsNoFilesSelected));
        else
            ReportError(MessageFormat(Msg::CmsFileNotInProject, localPath(typedName)));
        return;
    }
    chosen_ = localPath(selected->text());
    QDialog::accept();
}

std::optional<std::string> ChooseModule(QWidget* parent) {
    const Project& project = ideState().project;
    if (!project.isOpen()) {
        ReportError(MessageText(Msg::NoProjectDefined));
        return std::nullopt;
    }
    std::string& last = ideState().lastCmsModule;
    ChooseModuleDialog dialog(project.name, project.files, last, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The remembered name changes only on acceptance, so Cancel keeps the previous preset.
    last = dialog.module();
    return dialog.module();
}

} // namespace scrib
