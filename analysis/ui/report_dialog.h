// The "Printed report" dialog of the Audit command: what each function's
// section prints, the output form, the sort and the report file.
#pragma once

#include <QDialog>
#include <cstdint>
#include <map>

class QCheckBox;
class QLineEdit;

namespace scrib {

struct ReportOptions;

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `options`; OK stores the check boxes and a non-empty file name
    // there (an empty one keeps the stored name and says so).
    ReportDialog(ReportOptions& options, QWidget* parent = nullptr);
    void accept() override;

    QCheckBox* box(std::uint32_t flag) const { return boxes_.at(flag); }
    QLineEdit* fileName() const { return file_; }

private:
    ReportOptions& options_;
    std::map<std::uint32_t, QCheckBox*> boxes_;
    QLineEdit* file_ = nullptr;
};

} // namespace scrib
