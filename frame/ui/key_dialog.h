// "Customize the keyboard": the main menu again as the dialog's own menu bar;
// choosing an item selects its command, whose key is then typed or composed from
// the key names and changed on a working copy of the command table. "Validate"
// hands the copy back; "Cancel" forgets it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

namespace scrib {

struct MenuItem;

class KeyDialog : public QDialog {
    Q_OBJECT
public:
    KeyDialog(std::vector<std::uint32_t> entries, QWidget* parent);

    // The working table; the command table once the dialog is validated.
    const std::vector<std::uint32_t>& entries() const { return entries_; }
    // Selects a command as its menu item would (tests, and the menu bar).
    void selectCommand(int command);

private:
    void fill(QMenu* menu, const std::vector<MenuItem>& items);
    void addKeyName(const QString& name);
    void change();
    QString keyTextOf(int command) const;

    std::vector<std::uint32_t> entries_;
    int command_ = 0;
    QMenuBar* menus_;
    QLabel* commandName_;
    QLabel* currentKey_;
    QLineEdit* keys_;
    QListWidget* keyNames_;
    QPushButton* change_;
};

} // namespace scrib
