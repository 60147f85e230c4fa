/*
 * A Qt dialog that starts from the request given on the command line and lets the user edit the
 * project name and choose the kind of program. It also lists the files MakeSkeleton would make and
 * marks those that already exist. request() rebuilds a WizardRequest from the widgets on every
 * call, and refreshFileList uses it, so the list shown and the request returned come from the same
 * state.
 */
#include "toolchain/wizard/wizard_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wizard {

WizardDialog::WizardDialog(const WizardRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(tr("Application wizard"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(QString::fromStdString(request.projectName));
    form->addRow(tr("Project name:"), name_);
    form->addRow(tr("Directory:"), new QLabel(QString::fromStdString(request.projectPath)));
    layout->addLayout(form);

    auto* kinds = new QGroupBox(tr("Kind of program"));
    auto* kindLayout = new QVBoxLayout(kinds);
    console_ = new QRadioButton(tr("Console application"));
    windows_ = new QRadioButton(tr("Windows application with a menu"));
    dll_ = new QRadioButton(tr("Dynamic link library"));
    for (QRadioButton* button : {console_, windows_, dll_}) {
        kindLayout->addWidget(button);
        // Connected before the initial setChecked below, so refreshFileList can run before files_
        // is created. The check at its start covers that case.
        connect(button, &QRadioButton::toggled, this, &WizardDialog::refreshFileList);
    }
    switch (request.kind) {
    case ProgramKind::Console:
        console_->setChecked(true);
        break;
    case ProgramKind::Windows:
        windows_->setChecked(true);
        break;
    case ProgramKind::Dll:
        dll_->setChecked(true);
        break;
    }
    layout->addWidget(kinds);

    files_ = new QLabel;
    files_->setObjectName("files");
    layout->addWidget(files_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
        // Ok is enabled only for a name that is not blank after trimming, the same trimming
        // request() applies.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
        refreshFileList();
    });
    layout->addWidget(buttons);
    refreshFileList();
}

WizardRequest WizardDialog::request() const {
    WizardRequest request = request_;
    // Trimmed, so spaces around the name never reach the file paths.
    request.projectName = name_->text().trimmed().toStdString();
    // Windows is the fallback when neither of the other buttons is checked.
    request.kind = console_->isChecked() ? ProgramKind::Console
                   : dll_->isChecked()   ? ProgramKind::Dll
                                         : ProgramKind::Windows;
    return request;
}

void WizardDialog::refreshFileList() {
    if (!files_ || !name_)
        return;
    QStringList lines{tr("Files:")};
    for (const SkeletonFile& file : MakeSkeleton(request())) {
        const QString path = QString::fromStdString(file.path);
        // Marking existing files matches WriteSkeleton, which leaves them as they are.
        lines << (QFileInfo::exists(path) ? tr("%1 (exists, kept as it is)").arg(path) : path);
    }
    files_->setText(lines.join('\n'));
}

} // namespace wizard
