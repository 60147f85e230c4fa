/*
 * Shows a CaseList's items in the left list and the body of the current item in the right one; a
 * double click on a body line moves to that line through goToLine_ and closes the dialog.
 */
#include "analysis/ui/show_cases_dialog.h"

#include "platform/qt/codepage.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace scrib {

ShowCasesDialog::ShowCasesDialog(CaseList cases, std::function<void(int)> goToLine,
                                 QWidget* parent)
    : QDialog(parent), list_(std::move(cases)), goToLine_(std::move(goToLine)) {
    setWindowTitle(platform::fromAnsi(list_.title));
    auto* layout = new QHBoxLayout(this);
    cases_ = new QListWidget(this);
    lines_ = new QListWidget(this);
    layout->addWidget(cases_, 1);
    layout->addWidget(lines_, 2);
    for (const std::string& item : list_.items())
        cases_->addItem(platform::fromAnsi(item));
    connect(cases_, &QListWidget::currentRowChanged, this, &ShowCasesDialog::showCase);
    connect(lines_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int caseIndex = cases_->currentRow();
        if (caseIndex < 0)
            return;
        const int line = list_.lines[static_cast<std::size_t>(caseIndex)] + lines_->row(item);
        if (goToLine_)
            goToLine_(line);
        accept();
    });
    // Setting row 0 after the connection fills the body list for the first case at once.
    if (cases_->count() > 0)
        cases_->setCurrentRow(0);
    resize(640, 320);
}

void ShowCasesDialog::showCase(int index) {
    lines_->clear();
    for (const std::string& line : list_.body(index))
        lines_->addItem(platform::fromAnsi(line));
}

} // namespace scrib
