/*
 * Shows the given project names in one list and makes the current project the current row, or the
 * first row when the current project is not listed. OK or a double click accepts the dialog.
 * chosen reads the current item back and returns an empty string when there is none.
 */
#include "project/ui/choose_project_dialog.h"

#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

ChooseProjectDialog::ChooseProjectDialog(const QString& title,
                                         const std::vector<std::string>& names,
                                         const std::string& current, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget;
    for (const std::string& name : names) {
        list_->addItem(qtText(name));
        // Each matching name moves the current row, so with duplicate names the last one wins.
        if (name == current)
            list_->setCurrentRow(list_->count() - 1);
    }
    // An empty list has no row to select and leaves no current item.
    if (!list_->currentItem() && list_->count() > 0)
        list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string ChooseProjectDialog::chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? ansiText(item->text()) : std::string();
}

} // namespace scrib
