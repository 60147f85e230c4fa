/*
 * Builds the attach dialog from a process list handed in by the caller and reads back only the id
 * field. Each process becomes a row, and choosing a row writes its id into that field. OK follows
 * the field through `process()`, so it is enabled whenever the field parses as a positive number,
 * whether typed or filled from a row. A double click accepts at once when the filled id is valid.
 */
#include "debugger/ui/attach_dialog.h"

#include "base/messages.h"
#include "debugger/debugger_messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

// Converts a message id to the QString shown, by building a std::string from MessageText's result.
QString text(MessageId id) {
    return QString::fromStdString(std::string(MessageText(id)));
}

} // namespace

AttachDialog::AttachDialog(std::vector<platform::debugapi::AttachableProcess> processes,
                           QWidget* parent)
    : QDialog(parent), processes_(std::move(processes)) {
    setWindowTitle(text(Msg::AttachTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(text(processes_.empty() ? Msg::AttachNoProcesses : Msg::AttachProcesses)));
    list_ = new QListWidget;
    for (const auto& process : processes_)
        list_->addItem(QString::fromStdString(MessageFormat(
            Msg::AttachProcessEntry, static_cast<int>(process.id), process.commandLine)));
    layout->addWidget(list_);
    auto* form = new QFormLayout;
    id_ = new QLineEdit;
    form->addRow(text(Msg::AttachProcessId), id_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // OK starts disabled; from here on the textChanged handler below sets it, including when
    // setCurrentRow(0) fills the field.
    ok_->setEnabled(false);
    layout->addWidget(buttons);

    const auto fill = [this](int row) {
        // A row outside the process list, such as -1 when nothing is current, leaves the field as
        // it is.
        if (row >= 0 && row < static_cast<int>(processes_.size()))
            id_->setText(QString::number(processes_[static_cast<std::size_t>(row)].id));
    };
    connect(list_, &QListWidget::currentRowChanged, this, fill);
    // A click on the row that is current already fills the field again.
    connect(list_, &QListWidget::itemClicked, this,
            [this, fill](QListWidgetItem* item) { fill(list_->row(item)); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (process())
            accept();
    });
    connect(id_, &QLineEdit::textChanged, this, [this] { ok_->setEnabled(process().has_value()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Selecting row 0 fires currentRowChanged, which fills the field with the first process's id
    // and, through textChanged, enables OK.
    if (!processes_.empty())
        list_->setCurrentRow(0);
    id_->setFocus();
}

std::optional<long> AttachDialog::process() const {
    bool number = false;
    // Surrounding blanks are ignored, so " 42 " gives 42, while "0", "-3" or "12a" give no
    // process.
    const long id = id_->text().trimmed().toLong(&number);
    if (!number || id <= 0)
        return std::nullopt;
    return id;
}

} // namespace scrib
