// "Show cases": the case lines of a switch in the first list; choosing one
// shows its lines in the second; a double click on one of those goes there.
#pragma once

#include "analysis/definition/show_cases.h"

#include <QDialog>
#include <functional>

class QListWidget;

namespace scrib {

class ShowCasesDialog : public QDialog {
    Q_OBJECT
public:
    // `goToLine` moves the caret to a line of the cases' document.
    ShowCasesDialog(CaseList cases, std::function<void(int)> goToLine, QWidget* parent);

    QListWidget* cases() const { return cases_; }
    QListWidget* lines() const { return lines_; }

private:
    void showCase(int index);

    CaseList list_;
    std::function<void(int)> goToLine_;
    QListWidget* cases_ = nullptr;
    QListWidget* lines_ = nullptr;
};

} // namespace scrib
