/*
 * Asks for a project name. Ok stays disabled until the field holds text, and name() returns the
 * field exactly as it is.
 */
#include "project/ui/project_name_dialog.h"

#include "project/project_messages.h"
#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

ProjectNameDialog::ProjectNameDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(qtText(Msg::ProjectNameTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qtText(Msg::ProjectNamePrompt)));
    name_ = new QLineEdit;
    layout->addWidget(name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // Ok starts disabled because the field starts empty; cutAtBlank enables it once there is text.
    ok_->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The slot is connected to textEdited, not textChanged, so the setText inside cutAtBlank does
    // not call it again.
    connect(name_, &QLineEdit::textEdited, this, &ProjectNameDialog::cutAtBlank);
}

QString ProjectNameDialog::name() const {
    return name_->text();
}

// The box takes one word: typing a blank cuts the text there.
void ProjectNameDialog::cutAtBlank(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        name_->setText(text.left(blank));
    // Ok is checked after the cut, so text that starts with a blank becomes empty and disables Ok.
    ok_->setEnabled(!name_->text().isEmpty());
}

} // namespace scrib
