/*
 * Shows a working copy of the saved breakpoints that the user can trim, or extend with breakpoints
 * at function starts. Nothing outside changes; the caller reads `kept()` after OK. The
 * `breakpoints_` vector and the rows of `list_` are kept index for index: an add inserts at 0 in
 * both and an erase removes the same index from both. The module drop-down selects an entry of
 * `moduleList_`, whose functions fill the functions list. The selected function is found from the
 * two current indices and drives the Add button and the read-only place field.
 */
#include "debugger/ui/edit_breakpoints_dialog.h"

#include "base/messages.h"
#include "debugger/debugger_messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace scrib {

namespace {

QString text(MessageId id) {
    return QString::fromStdString(std::string(MessageText(id)));
}

// Only the name part is shown in a row; the full path goes into the row's tool tip.
std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The new item has no owner until a list takes it through addItem or insertItem.
QListWidgetItem* entryItem(const SavedBreakpoint& breakpoint) {
    auto* item = new QListWidgetItem(QString::fromStdString(
        MessageFormat(Msg::BreakpointEntry, baseName(breakpoint.fileName), breakpoint.line)));
    item->setToolTip(QString::fromStdString(breakpoint.fileName));
    return item;
}

} // namespace

EditBreakpointsDialog::EditBreakpointsDialog(std::vector<SavedBreakpoint> breakpoints,
                                             std::vector<BreakpointModule> modules, int module,
                                             int function, QWidget* parent)
    : QDialog(parent), breakpoints_(std::move(breakpoints)), moduleList_(std::move(modules)) {
    setWindowTitle(text(Msg::EditBreakpointsTitle));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text(Msg::BreakpointModules)), 0, 0);
    modules_ = new QComboBox;
    for (const BreakpointModule& entry : moduleList_)
        modules_->addItem(QString::fromStdString(entry.name));
    grid->addWidget(modules_, 1, 0);
    grid->addWidget(new QLabel(text(Msg::BreakpointFunctions)), 2, 0);
    functions_ = new QListWidget;
    grid->addWidget(functions_, 3, 0);
    grid->addWidget(new QLabel(text(Msg::EstablishedBreakpoints)), 0, 1);
    list_ = new QListWidget;
    for (const SavedBreakpoint& breakpoint : breakpoints_)
        list_->addItem(entryItem(breakpoint));
    // The first row is made current so Erase acts on it without a click.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    grid->addWidget(list_, 1, 1, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(text(Msg::SelectFunctionHint)));
    place_ = new QLineEdit;
    place_->setReadOnly(true);
    layout->addWidget(place_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    add_ = buttons->addButton(text(Msg::AddButton), QDialogButtonBox::ActionRole);
    erase_ = buttons->addButton(text(Msg::EraseButton), QDialogButtonBox::ActionRole);
    clearAll_ = buttons->addButton(text(Msg::ClearAllButton), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(erase_, &QPushButton::clicked, this, [this] { eraseSelected(); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(modules_, &QComboBox::currentIndexChanged, this,
            [this](int index) { showModule(index); });
    connect(functions_, &QListWidget::currentRowChanged, this,
            [this](int row) { showFunction(row); });

    if (module >= 0 && module < modules_->count()) {
        modules_->setCurrentIndex(module); // fills the functions unless it was shown already
        // Called directly as well: after the items are added, index 0 is already current, and
        // setting it again emits no signal. The repeat only clears and refills the same rows.
        showModule(module);
        // The function row is set only after the refill, which would otherwise clear it.
        if (function >= 0 && function < functions_->count())
            functions_->setCurrentRow(function);
    }
    // Set here because, with no module or function given, no signal has run showFunction yet.
    add_->setEnabled(selectedFunction() != nullptr);
}

void EditBreakpointsDialog::showModule(int index) {
    functions_->clear();
    // An index of -1, given for an empty drop-down, leaves the functions list empty.
    if (index < 0 || index >= static_cast<int>(moduleList_.size()))
        return;
    for (const FunctionPlace& function : moduleList_[static_cast<std::size_t>(index)].functions)
        functions_->addItem(QString::fromStdString(function.name));
}

const FunctionPlace* EditBreakpointsDialog::selectedFunction() const {
    const int module = modules_->currentIndex();
    const int row = functions_->currentRow();
    // Both indices are checked against `moduleList_` itself, so row -1, or a row past that
    // module's functions, gives null.
    if (module < 0 || module >= static_cast<int>(moduleList_.size()) || row < 0)
        return nullptr;
    const auto& functions = moduleList_[static_cast<std::size_t>(module)].functions;
    return row < static_cast<int>(functions.size()) ? &functions[static_cast<std::size_t>(row)]
                                                    : nullptr;
}

void EditBreakpointsDialog::showFunction(int) {
    const FunctionPlace* function = selectedFunction();
    add_->setEnabled(function != nullptr);
    place_->setText(function ? QString::fromStdString(MessageFormat(
                                   Msg::FunctionPlace, baseName(function->file), function->line))
                             : QString());
}

void EditBreakpointsDialog::addSelected() {
    const FunctionPlace* function = selectedFunction();
    if (!function)
        return;
    const SavedBreakpoint entry{function->file, function->line};
    // A breakpoint already listed at that file and line is not added again.
    if (std::ranges::find(breakpoints_, entry) != breakpoints_.end())
        return;
    // The new entry goes first in both the vector and the list, newest first, so row i still shows
    // breakpoints_[i].
    breakpoints_.insert(breakpoints_.begin(), entry);
    list_->insertItem(0, entryItem(entry));
    list_->setCurrentRow(0);
}

void EditBreakpointsDialog::eraseSelected() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    // takeItem gives the item back to the caller, so it is deleted here; the vector entry at the
    // same index goes with it.
    delete list_->takeItem(row);
    breakpoints_.erase(breakpoints_.begin() + row);
}

void EditBreakpointsDialog::clearAll() {
    // Both are emptied, so OK then keeps no breakpoints.
    list_->clear();
    breakpoints_.clear();
}

} // namespace scrib
