/*
 * Provides two small modal dialogs that share an OK/Cancel row. ParserParametersDialog reads the
 * include-following flags from the IDE settings and writes them back only on OK. ChoiceDialog
 * lists strings and reports the current row once it closes.
 */
#include "analysis/ui/list_dialogs.h"

#include "analysis/analysis_messages.h"
#include "analysis/scan/includes.h"
#include "platform/qt/codepage.h"
#include "project/settings/settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace scrib {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

ParserParametersDialog::ParserParametersDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ParserParameters"));
    setWindowTitle(platform::fromAnsi(MessageText(Msg::ParserParametersTitle)));
    auto* layout = new QVBoxLayout(this);
    const int flags = ideState().settings.includeFlags;
    quoted_ = new QCheckBox(platform::fromAnsi(MessageText(Msg::FollowQuotedIncludes)), this);
    angled_ = new QCheckBox(platform::fromAnsi(MessageText(Msg::FollowAngledIncludes)), this);
    quoted_->setChecked(flags & include_flags::FollowQuoted);
    angled_->setChecked(flags & include_flags::FollowAngled);
    layout->addWidget(quoted_);
    layout->addWidget(angled_);
    layout->addWidget(okCancel(this));
}

void ParserParametersDialog::accept() {
    // The setting is replaced by just these two bits. Any other bit it held before is cleared.
    ideState().settings.includeFlags = (quoted_->isChecked() ? include_flags::FollowQuoted : 0) |
                                       (angled_->isChecked() ? include_flags::FollowAngled : 0);
    QDialog::accept();
}

ChoiceDialog::ChoiceDialog(const std::string& title, const std::vector<std::string>& entries,
                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(platform::fromAnsi(title));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    for (const std::string& entry : entries)
        list_->addItem(platform::fromAnsi(entry));
    // The first row is preselected, so OK without a click chooses entry 0. An empty list leaves
    // the row at -1.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // A double click accepts the dialog with the clicked row current.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(list_);
    layout->addWidget(okCancel(this));
    resize(480, 360);
}

int ChoiceDialog::chosen() const {
    return list_->currentRow();
}

} // namespace scrib
