/*
 * Shows the given rows, as they are, in a list with a fixed font under the given title, with only
 * an OK button to close it.
 */
#include "frame/ui/statistics_dialog.h"

#include "platform/qt/codepage.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>

namespace scrib {

StatisticsDialog::StatisticsDialog(const std::string& title, const std::vector<std::string>& rows,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Statistics"));
    setWindowTitle(platform::fromAnsi(title));
    auto* layout = new QVBoxLayout(this);
    auto* list = new QListWidget(this);
    // A fixed font gives every character the same width, so text padded with blanks lines up from
    // row to row.
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& row : rows)
        list->addItem(platform::fromAnsi(row));
    // Widens the list to its widest row plus 40 pixels, so the rows are not clipped.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace scrib
