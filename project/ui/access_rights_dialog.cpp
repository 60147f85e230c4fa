/*
 * Builds a dialog with two lists. The left list holds the given users. The right list starts as a
 * copy of the given access list, and the Add and Erase buttons edit it in place. Add copies the
 * left list's current entry to the right list unless a case-insensitive match is already there.
 * Erase deletes the right list's current entry. accessList reads the right list back in row order,
 * so it must be called while the dialog still exists.
 */
#include "project/ui/access_rights_dialog.h"

#include "cms/cms_messages.h"
#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

AccessRightsDialog::AccessRightsDialog(const std::string& module,
                                       const std::vector<std::string>& users,
                                       const std::vector<std::string>& accessList, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtText(Msg::CmsAccessRightsTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qtText(MessageFormat(Msg::CmsModuleNameLabel, module))));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(qtText(Msg::CmsUsersLabel)), 0, 0);
    grid->addWidget(new QLabel(qtText(Msg::CmsAuthorizationListLabel)), 0, 2);
    users_ = new QListWidget;
    for (const std::string& user : users)
        users_->addItem(qtText(user));
    access_ = new QListWidget;
    for (const std::string& user : accessList)
        access_->addItem(qtText(user));
    // Column 1 of row 1 is left for the button column added below, so the two lists sit in columns
    // 0 and 2.
    grid->addWidget(users_, 1, 0);
    grid->addWidget(access_, 1, 2);
    auto* middle = new QVBoxLayout;
    add_ = new QPushButton(qtText(Msg::CmsAddButton));
    erase_ = new QPushButton(qtText(Msg::CmsEraseButton));
    middle->addWidget(add_);
    middle->addWidget(erase_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    layout->addLayout(grid);
    // Only Cancel is a standard button; Change is added with the accept role, so pressing it emits
    // accepted and closes the dialog as accepted.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    change_ = buttons->addButton(qtText(Msg::CmsChangeButton), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &AccessRightsDialog::addSelectedUser);
    // With no current item the pointer is null, and deleting it does nothing. Otherwise deleting
    // the item removes its row from the list.
    connect(erase_, &QPushButton::clicked, this, [this] { delete access_->currentItem(); });
}

void AccessRightsDialog::addSelectedUser() {
    // When nothing is selected on the left, nothing is added.
    const QListWidgetItem* user = users_->currentItem();
    if (!user)
        return;
    // Whole texts are compared ignoring case, so with "Ann" already listed, choosing "ANN" adds
    // nothing.
    for (int row = 0; row < access_->count(); ++row)
        if (access_->item(row)->text().compare(user->text(), Qt::CaseInsensitive) == 0)
            return;
    access_->addItem(user->text());
}

std::vector<std::string> AccessRightsDialog::accessList() const {
    std::vector<std::string> names;
    for (int row = 0; row < access_->count(); ++row)
        names.push_back(ansiText(access_->item(row)->text()));
    return names;
}

} // namespace scrib
