/*
 * Shows a modal dialog with the description lines of a FileInformation, a read-only Modified box
 * and an OK button. It returns once the dialog is closed.
 */
#include "editor/window/properties_dialog.h"

#include "base/messages.h"
#include "editor/editor_messages.h"
#include "editor/view/file_information.h"
#include "platform/qt/codepage.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace scrib {

void ShowFileInformation(QWidget* parent, const FileInformation& info) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FileInformation"));
    dialog.setWindowTitle(platform::fromAnsi(info.title));
    auto* layout = new QVBoxLayout(&dialog);
    // The four texts appear in this fixed order, one label each.
    for (const std::string* line : {&info.position, &info.size, &info.mark, &info.language})
        layout->addWidget(new QLabel(platform::fromAnsi(*line), &dialog));
    auto* modified =
        new QCheckBox(platform::fromAnsi(MessageText(Msg::InformationModified)), &dialog);
    modified->setChecked(info.modified);
    // The box only reports the state: it cannot be changed and is shown only when the document is
    // modified.
    modified->setEnabled(false);
    modified->setVisible(info.modified);
    layout->addWidget(modified);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace scrib
