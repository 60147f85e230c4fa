// "Execute a program": the program, its arguments and its start directory,
// kept by the caller between runs.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace scrib {

struct ProgramRequest {
    std::string program;
    std::string arguments;
    std::string directory; // empty: the current directory
};

class ExecuteDialog : public QDialog {
    Q_OBJECT
public:
    ExecuteDialog(const ProgramRequest& last, QWidget* parent);
    ProgramRequest request() const;

private:
    QLineEdit* program_;
    QLineEdit* arguments_;
    QLineEdit* directory_;
};

} // namespace scrib
