/*
 * Builds a two-column tool window whose rows are made once, registers first and then flags, from
 * the two tables below, and refilled by each showState call. Rows are found by index, so the
 * tables' order is the row order. Two snapshots are kept: shown_ is the state shown last and
 * compared_ is the state that red values are measured against.
 */
#include "debugger/ui/registers_window.h"

#include "base/format.h"
#include "base/messages.h"
#include "debugger/debugger_messages.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace scrib {

namespace {

using platform::debugapi::Context;

struct RegisterRow {
    const char* name;
    // A pointer to member, so one loop can read any register out of a Context.
    std::uint32_t Context::*field;
    bool general; // drawn red when it changed
};

constexpr RegisterRow kRegisters[] = {
    {"eax", &Context::eax, true},  {"ebx", &Context::ebx, true},  {"ecx", &Context::ecx, true},
    {"edx", &Context::edx, true},  {"esi", &Context::esi, true},  {"edi", &Context::edi, true},
    {"eip", &Context::eip, false}, {"esp", &Context::esp, false}, {"ebp", &Context::ebp, false},
};

struct FlagRow {
    MessageId name;
    int bit;
};

const FlagRow kFlags[] = {
    {Msg::FlagCarry, 0}, {Msg::FlagParity, 2},     {Msg::FlagZero, 6},
    {Msg::FlagSign, 7},  {Msg::FlagSingleStep, 8}, {Msg::FlagOverflow, 11},
};

} // namespace

RegistersWindow::RegistersWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), table_(new QTreeWidget(this)) {
    setWindowTitle(QString::fromUtf8(MessageText(Msg::MachineStateTitle)));
    setObjectName("MachineState");
    table_->setColumnCount(2);
    table_->setHeaderHidden(true);
    table_->setRootIsDecorated(false);
    table_->header()->setStretchLastSection(true);
    // This row order must match the index walk in showState.
    for (const RegisterRow& row : kRegisters)
        new QTreeWidgetItem(table_, {QString::fromLatin1(row.name), QString()});
    for (const FlagRow& flag : kFlags) {
        auto* item =
            new QTreeWidgetItem(table_, {QString::fromUtf8(MessageText(flag.name)), QString()});
        // Setting a check state on column 1 draws the box, and clearing the checkable flag keeps
        // clicks from changing it.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable); // shown, not changed here
        item->setCheckState(1, Qt::Unchecked);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    resize(220, 340);
}

void RegistersWindow::showState(const Context& context) {
    // On the first call compared_ becomes this context, so nothing is red. Later it takes the
    // previous shown_ only when EIP differs. A repeat at the same EIP keeps the older baseline, so
    // red marks stay.
    if (!compared_ || (shown_ && shown_->eip != context.eip))
        compared_ = shown_.value_or(context);
    shown_ = context;
    int index = 0;
    for (const RegisterRow& row : kRegisters) {
        QTreeWidgetItem* item = table_->topLevelItem(index++);
        const std::uint32_t value = context.*row.field;
        item->setText(1, QString::fromStdString(Format("0x%x", value)));
        // The eip, esp and ebp rows are never red.
        const bool changed = row.general && (*compared_).*row.field != value;
        item->setForeground(1, changed ? QBrush(QColor(kChangedColour)) : palette().text());
    }
    for (const FlagRow& flag : kFlags) {
        QTreeWidgetItem* item = table_->topLevelItem(index++);
        // For example, eFlags 0x44 sets bits 2 and 6, so Parity and Zero are checked.
        item->setCheckState(1, (context.eFlags >> flag.bit) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    QWidget::show();
}

} // namespace scrib
