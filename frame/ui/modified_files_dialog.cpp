/*
 * Builds the "Modified files" question: a list of the given document names above three buttons.
 * Each button stores its Choice before closing the dialog, so the caller reads choice() after
 * exec(). Cancel rejects and the other two accept.
 */
#include "frame/ui/modified_files_dialog.h"

#include "base/base_messages.h"
#include "base/messages.h"
#include "frame/frame_messages.h"
#include "platform/qt/codepage.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

ModifiedFilesDialog::ModifiedFilesDialog(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ModifiedFiles"));
    setWindowTitle(platform::fromAnsi(MessageText(Msg::ModifiedFilesTitle)));
    auto* layout = new QVBoxLayout(this);
    auto* list = new QListWidget(this);
    for (const std::string& name : names)
        list->addItem(platform::fromAnsi(name));
    // Widens the list to its widest name plus 40 pixels, so the names are not clipped.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    // The choice is set before the dialog closes. Closing the window any other way leaves choice_
    // at its initial Cancel.
    auto button = [&](MessageId text, Choice choice) {
        auto* push = new QPushButton(platform::fromAnsi(MessageText(text)), this);
        connect(push, &QPushButton::clicked, this, [this, choice] {
            choice_ = choice;
            choice == Choice::Cancel ? reject() : accept();
        });
        row->addWidget(push);
        return push;
    };
    // Save all is the default button, so Enter picks it.
    button(Msg::SaveAllButton, Choice::SaveAll)->setDefault(true);
    button(Msg::ForgetButton, Choice::Forget);
    button(Msg::CancelAmpButton, Choice::Cancel);
    layout->addLayout(row);
}

} // namespace scrib
