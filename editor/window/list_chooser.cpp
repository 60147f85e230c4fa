/*
 * Shows a modal list of names and reports which one was taken. ChooseRowFromList builds and runs
 * the dialog and answers with the current row's index; ChooseFromList maps that index back to its
 * name. Both answer none when the dialog is cancelled.
 */
#include "editor/window/list_chooser.h"

#include "platform/qt/codepage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace scrib {

std::optional<std::size_t> ChooseRowFromList(QWidget* parent, std::string_view title,
                                             const char* objectName,
                                             const std::vector<std::string>& names) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(platform::fromAnsi(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const std::string& name : names)
        list->addItem(platform::fromAnsi(name));
    // Selects the first row so that Ok with no click takes it; with an empty list no row becomes
    // current.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // itemActivated (a double click, or Enter on an item) accepts the dialog just as Ok does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // The row is -1 when names is empty, so accepting an empty list still answers none.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return static_cast<std::size_t>(list->currentRow());
}

std::optional<std::string> ChooseFromList(QWidget* parent, std::string_view title,
                                          const char* objectName,
                                          const std::vector<std::string>& names) {
    const std::optional<std::size_t> row = ChooseRowFromList(parent, title, objectName, names);
    if (!row)
        return std::nullopt;
    // The list was filled from names in order, so the row indexes names directly.
    return names[*row];
}

} // namespace scrib
