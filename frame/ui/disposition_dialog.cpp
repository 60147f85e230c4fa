/*
 * Lists the open documents' names for multiple selection and offers two layout buttons. choose
 * accepts the dialog only when two or more rows are selected; after that the caller reads layout()
 * and chosen().
 */
#include "frame/ui/disposition_dialog.h"

#include "base/report.h"
#include "frame/frame_messages.h"
#include "platform/qt/codepage.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace scrib {

DispositionDialog::DispositionDialog(const std::vector<std::string>& documents, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Disposition"));
    setWindowTitle(platform::fromAnsi(MessageText(Msg::DispositionTitle)));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    // MultiSelection toggles a row on each plain click, so several rows can be picked without
    // modifier keys.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const std::string& name : documents)
        list_->addItem(platform::fromAnsi(name));
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* horizontal =
        new QPushButton(platform::fromAnsi(MessageText(Msg::DispositionHorizontal)), this);
    auto* vertical =
        new QPushButton(platform::fromAnsi(MessageText(Msg::DispositionVertical)), this);
    auto* cancel = new QPushButton(platform::fromAnsi(MessageText(Msg::CancelButton)), this);
    connect(horizontal, &QPushButton::clicked, this, [this] { choose(Layout::Horizontal); });
    connect(vertical, &QPushButton::clicked, this, [this] { choose(Layout::Vertical); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(horizontal);
    row->addWidget(vertical);
    row->addWidget(cancel);
    layout->addLayout(row);
}

std::vector<int> DispositionDialog::chosen() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The result is the two smallest selected indexes in list order, not the order they were
    // clicked: selecting rows 4, 1 and 3 gives {1, 3}.
    std::sort(rows.begin(), rows.end());
    if (rows.size() > 2)
        rows.resize(2);
    return rows;
}

void DispositionDialog::choose(Layout layout) {
    // With fewer than two rows the message is shown and the dialog stays open. layout_ keeps its
    // previous value, which is Horizontal after a cancel.
    if (list_->selectionModel()->selectedRows().size() < 2) {
        ReportMessage(Msg::AtLeastTwoFiles);
        return;
    }
    layout_ = layout;
    accept();
}

} // namespace scrib
