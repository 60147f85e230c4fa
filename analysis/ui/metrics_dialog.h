// The "Scrib code analysis" dialog: the measures of one function, its
// identifiers, and "Next function", which closes the dialog with
// kNextFunction so that the caller shows the next function of the list.
#pragma once

#include <QDialog>
#include <map>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace scrib {

struct FunctionMetrics;

class MetricsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNextFunction = 738;

    MetricsDialog(const FunctionMetrics& metrics, QWidget* parent = nullptr);

    // The text shown for a measure, by its key: "name", "lines", "characters",
    // "operands", "operators", "references", "control", "totalOperands",
    // "totalOperators", "expressions", "comments", "length", "volume", "level",
    // "density", "gotos", "depth".
    QString value(const std::string& key) const;
    QListWidget* identifiers() const { return identifiers_; }
    QPushButton* nextButton() const { return next_; }

private:
    std::map<std::string, QLabel*> values_;
    QListWidget* identifiers_ = nullptr;
    QPushButton* next_ = nullptr;
};

} // namespace scrib
