// "Edit breakpoints": the established breakpoints, one "{ FILE LINE }" a row,
// newest first; Erase removes the selected one, Clear all every one, OK keeps
// what is listed. The modules drop-down and its functions list offer places
// for new ones: Add lists a breakpoint at the selected function's first line.
#pragma once

#include "project/saved_breakpoint.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace scrib {

// A function a breakpoint can be added at: its file and first line (from 1).
struct FunctionPlace {
    std::string name;
    std::string file;
    int line = 0;
    friend bool operator==(const FunctionPlace&, const FunctionPlace&) = default;
};

// A source file that offers its functions.
struct BreakpointModule {
    std::string name; // as the drop-down shows it
    std::vector<FunctionPlace> functions;
};

class EditBreakpointsDialog : public QDialog {
    Q_OBJECT
public:
    // `module` and `function` select the module shown first and its function
    // (the one that holds the caret); -1 for none.
    EditBreakpointsDialog(std::vector<SavedBreakpoint> breakpoints,
                          std::vector<BreakpointModule> modules = {}, int module = -1,
                          int function = -1, QWidget* parent = nullptr);

    // The breakpoints still listed, in the list's order.
    const std::vector<SavedBreakpoint>& kept() const { return breakpoints_; }
    QListWidget* list() const { return list_; }
    QComboBox* modulesBox() const { return modules_; }
    QListWidget* functionsList() const { return functions_; }
    // The selected function's file and line, read only.
    QLineEdit* placeField() const { return place_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* eraseButton() const { return erase_; }
    QPushButton* clearAllButton() const { return clearAll_; }

private:
    void showModule(int index);
    void showFunction(int row);
    const FunctionPlace* selectedFunction() const;
    void addSelected();
    void eraseSelected();
    void clearAll();

    std::vector<SavedBreakpoint> breakpoints_;
    std::vector<BreakpointModule> moduleList_;
    QListWidget* list_ = nullptr;
    QComboBox* modules_ = nullptr;
    QListWidget* functions_ = nullptr;
    QLineEdit* place_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* erase_ = nullptr;
    QPushButton* clearAll_ = nullptr;
};

} // namespace scrib
