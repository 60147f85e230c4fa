// "Edit breakpoints": the established breakpoints, one "{ FILE LINE }" a row;
// Erase removes the selected one, Clear all every one, OK keeps what is left.
#pragma once

#include "project/saved_breakpoint.h"

#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;

namespace scrib {

class EditBreakpointsDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditBreakpointsDialog(std::vector<SavedBreakpoint> breakpoints,
                                   QWidget* parent = nullptr);

    // The breakpoints still listed.
    const std::vector<SavedBreakpoint>& kept() const { return breakpoints_; }
    QListWidget* list() const { return list_; }
    QPushButton* eraseButton() const { return erase_; }
    QPushButton* clearAllButton() const { return clearAll_; }

private:
    void eraseSelected();
    void clearAll();

    std::vector<SavedBreakpoint> breakpoints_;
    QListWidget* list_ = nullptr;
    QPushButton* erase_ = nullptr;
    QPushButton* clearAll_ = nullptr;
};

} // namespace scrib
