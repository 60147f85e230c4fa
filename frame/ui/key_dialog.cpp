/*
 * Lets the user rebind one command's key at a time, on a private copy of the command table. The
 * constructor mirrors the edit menu into the dialog's own menu bar through fill, each item showing
 * its current key from keyTextOf. Picking an item calls selectCommand, which shows the command and
 * its key and enables Change. Key names activated in the list are appended to the Keys field by
 * addKeyName. change then reads that text, confirms it, writes it into entries_ and rebuilds the
 * menu bar.
 */
#include "frame/ui/key_dialog.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_table.h"
#include "base/commands/key_names.h"
#include "base/messages.h"
#include "base/report.h"
#include "frame/frame_messages.h"
#include "frame/key_binding.h"
#include "frame/menu_table.h"
#include "platform/qt/codepage.h"
#include "platform/ui_services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace scrib {

namespace {

constexpr int kKeysBoxLength = 69;

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// The menu text of a command, from the menu table.
const MenuItem* findItem(const std::vector<MenuItem>& items, int command) {
    // The search is depth-first in table order, so the first Command item with the id wins; other
    // item kinds never match.
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Submenu) {
            if (const MenuItem* found = findItem(item.items, command))
                return found;
        } else if (item.id == command && item.kind == MenuItem::Kind::Command) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

KeyDialog::KeyDialog(std::vector<std::uint32_t> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)), menus_(new QMenuBar(this)),
      commandName_(new QLabel(text(Msg::ChooseACommand), this)), currentKey_(new QLabel(this)),
      keys_(new QLineEdit(this)), keyNames_(new QListWidget(this)),
      change_(new QPushButton(text(Msg::KeyChangeButton), this)) {
    setObjectName(QStringLiteral("CustomizeKeyboard"));
    setWindowTitle(text(Msg::CustomizeKeyboardTitle));
    for (const MenuItem& top : EditMenu())
        fill(menus_->addMenu(platform::fromAnsi(top.text)), top.items);
    commandName_->setObjectName(QStringLiteral("CommandName"));
    currentKey_->setObjectName(QStringLiteral("CurrentKey"));
    keys_->setObjectName(QStringLiteral("Keys"));
    keys_->setMaxLength(kKeysBoxLength);
    keyNames_->setObjectName(QStringLiteral("KeyNames"));
    for (const KeyName& name : KeyNames())
        keyNames_->addItem(QString::fromLatin1(name.name));
    change_->setObjectName(QStringLiteral("Change"));
    change_->setEnabled(false);
    auto* validate = new QPushButton(text(Msg::KeyValidateButton), this);
    validate->setObjectName(QStringLiteral("Validate"));
    auto* cancel = new QPushButton(text(Msg::KeyCancelButton), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(menus_);
    layout->addWidget(commandName_, 0, 0, 1, 2);
    layout->addWidget(currentKey_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(text(Msg::KeysLabel), this), 2, 0);
    layout->addWidget(keys_, 3, 0);
    layout->addWidget(new QLabel(text(Msg::KeyNamesLabel), this), 2, 1);
    layout->addWidget(keyNames_, 3, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change_);
    buttons->addStretch();
    buttons->addWidget(validate);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 5, 0, 1, 2);

    // Activating a key name (double-click or Enter) appends it to the Keys field rather than
    // replacing it.
    connect(keyNames_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { addKeyName(item->text()); });
    connect(change_, &QPushButton::clicked, this, &KeyDialog::change);
    connect(validate, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void KeyDialog::fill(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Command: {
            // The tab puts the key text in the menu's shortcut column.
            QAction* action = menu->addAction(platform::fromAnsi(item.text) + keyTextOf(item.id));
            // Undo is listed but disabled, so it cannot be selected for rebinding here.
            action->setEnabled(item.id != cmd::Undo);
            const int command = item.id;
            connect(action, &QAction::triggered, this, [this, command] { selectCommand(command); });
            break;
        }
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Submenu:
            fill(menu->addMenu(platform::fromAnsi(item.text)), item.items);
            break;
        // Optional commands and the generated lists get no entry in this menu.
        default:
            break; // items that come and go are no commands to bind
        }
    }
}

QString KeyDialog::keyTextOf(int command) const {
    // The table is rebuilt from entries_ on each call, so it reflects any binding already changed
    // in this dialog.
    const CommandTable table(entries_);
    const std::optional<std::uint32_t> entry = table.keyEntry(command);
    return entry ? QStringLiteral("\t") + QString::fromLatin1(KeyText(*entry)) : QString();
}

void KeyDialog::selectCommand(int command) {
    const MenuItem* item = findItem(EditMenu(), command);
    if (!item)
        return;
    command_ = command;
    commandName_->setText(platform::fromAnsi(CommandNameOf(item->text)));
    const CommandTable table(entries_);
    const std::optional<std::uint32_t> entry = table.keyEntry(command);
    // A command without a key shows the text of entry 0.
    currentKey_->setText(QString::fromLatin1(KeyText(entry.value_or(0))));
    change_->setEnabled(true);
    // Focus moves to the Keys field so the new key can be typed at once.
    keys_->setFocus();
}

void KeyDialog::addKeyName(const QString& name) {
    const QString typed = keys_->text().trimmed();
    // A name is joined with '+' unless the field is empty or already ends with '+'. "Ctrl" and
    // "F5" give "Ctrl+F5", and so do "Ctrl+" and "F5".
    keys_->setText(typed.isEmpty() || typed.endsWith('+') ? typed + name : typed + '+' + name);
}

void KeyDialog::change() {
    // Change stays disabled until a command is selected, so this only guards other callers.
    if (command_ == 0)
        return;
    const std::string typed = platform::toAnsi(keys_->text());
    const ReadKey read = ReadKeyText(typed);
    // Keys that the system or the utilities keep are refused with an error, and the binding is
    // left unchanged.
    if (read.reading == KeyReading::UsedBySystem) {
        ReportError(MessageFormat(Msg::KeyUsedBySystem, typed));
        return;
    }
    if (read.reading == KeyReading::ReservedForUtilities) {
        ReportError(MessageFormat(Msg::KeyReservedForUtilities, typed));
        return;
    }
    // The confirmation shows the key as it would be stored, built from the flags and key just
    // read.
    const std::string keyText = KeyText(MakeCommandEntry(read.flags, command_, read.key));
    const std::string name = platform::toAnsi(commandName_->text());
    if (!platform::ui().askYesNo(MessageText(Msg::CustomizeKeyboardTitle),
                                 MessageFormat(Msg::ModifyKeyQuestion, name, keyText)))
        return;
    // Only the working copy changes, so Cancel still discards it.
    BindKey(entries_, command_, read.key, read.flags);
    currentKey_->setText(QString::fromLatin1(keyText));
    // The menus are rebuilt rather than patched, so every item's key text is read again from the
    // updated table.
    menus_->clear();
    for (const MenuItem& top : EditMenu())
        fill(menus_->addMenu(platform::fromAnsi(top.text)), top.items);
}

} // namespace scrib
