#include "debugger/ui/edit_breakpoints_dialog.h"

#include "base/messages.h"
#include "debugger/debugger_messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace scrib {

namespace {

QString text(MessageId id) {
    return QString::fromStdString(std::string(MessageText(id)));
}

} // namespace

EditBreakpointsDialog::EditBreakpointsDialog(std::vector<SavedBreakpoint> breakpoints,
                                             QWidget* parent)
    : QDialog(parent), breakpoints_(std::move(breakpoints)) {
    setWindowTitle(text(Msg::EditBreakpointsTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text(Msg::EstablishedBreakpoints)));
    list_ = new QListWidget;
    for (const SavedBreakpoint& breakpoint : breakpoints_) {
        auto* item = new QListWidgetItem(QString::fromStdString(MessageFormat(
            Msg::BreakpointEntry, std::filesystem::path(breakpoint.fileName).filename().string(),
            breakpoint.line)));
        item->setToolTip(QString::fromStdString(breakpoint.fileName));
        list_->addItem(item);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    erase_ = buttons->addButton(text(Msg::EraseButton), QDialogButtonBox::ActionRole);
    clearAll_ = buttons->addButton(text(Msg::ClearAllButton), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(erase_, &QPushButton::clicked, this, [this] { eraseSelected(); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { clearAll(); });
}

void EditBreakpointsDialog::eraseSelected() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    delete list_->takeItem(row);
    breakpoints_.erase(breakpoints_.begin() + row);
}

void EditBreakpointsDialog::clearAll() {
    list_->clear();
    breakpoints_.clear();
}

} // namespace scrib
