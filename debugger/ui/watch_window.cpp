/*
 * Shows watches as a two-column table and sends the user's actions back to its owner through
 * onEdited, onInsert and onDelete. setRows rewrites the table to match its argument, and filling_
 * is raised meanwhile so its own setText calls are not reported as user edits. Insert and Delete
 * keys are handled here; every other key goes to QWidget.
 */
#include "debugger/ui/watch_window.h"

#include "base/messages.h"
#include "debugger/debugger_messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace scrib {

WatchWindow::WatchWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), table_(new QTreeWidget(this)) {
    setWindowTitle(QString::fromUtf8(MessageText(Msg::WatchTitle)));
    setObjectName("Watch");
    table_->setColumnCount(2);
    table_->setHeaderLabels({QString::fromUtf8(MessageText(Msg::WatchExpressionColumn)),
                             QString::fromUtf8(MessageText(Msg::WatchValueColumn))});
    table_->setRootIsDecorated(false);
    // Only items flagged ItemIsEditable (set in setRows) can be edited, by double click or the
    // platform edit key.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    resize(420, 200);
    // itemChanged also fires for setText and setFont calls, so filling_ drops those; changes in
    // the value column are not edits, and the expression is trimmed before it is reported.
    connect(table_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 0 || !onEdited)
            return;
        onEdited(table_->indexOfTopLevelItem(item), item->text(0).trimmed().toStdString());
    });
}

void WatchWindow::setRows(const std::vector<Row>& rows) {
    filling_ = true;
    // Extra rows are removed from the end, and the rows that remain are reused and overwritten in
    // place.
    while (table_->topLevelItemCount() > static_cast<int>(rows.size()))
        delete table_->takeTopLevelItem(table_->topLevelItemCount() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = table_->topLevelItem(static_cast<int>(i));
        if (!item) {
            item = new QTreeWidgetItem(table_);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        item->setText(0, QString::fromStdString(rows[i].expression));
        item->setText(1, QString::fromStdString(rows[i].value));
        // Each row's value font starts from the table's font, so a row is bold only while changed
        // is true.
        QFont font = table_->font();
        font.setBold(rows[i].changed);
        item->setFont(1, font);
    }
    filling_ = false;
}

void WatchWindow::keyPressEvent(QKeyEvent* event) {
    // Without a current item the index is -1, so Delete then falls through to QWidget like an
    // unhandled key.
    const int index = table_->indexOfTopLevelItem(table_->currentItem());
    if (event->key() == Qt::Key_Insert && onInsert) {
        onInsert();
    } else if (event->key() == Qt::Key_Delete && index >= 0 && onDelete) {
        onDelete(index);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only a key handled above is accepted; the others were passed to the base class.
    event->accept();
}

} // namespace scrib
