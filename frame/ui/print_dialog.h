// "Print a file": what to print (the active document or all documents), page
// header, page footer, line numbers, and optionally a PDF file instead of the
// default printer.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace scrib {

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(std::int32_t printFlags, QWidget* parent);
    // The flags rebuilt from the boxes alone.
    std::int32_t printFlags() const;
    // Empty: the default printer.
    std::string pdfFile() const;

private:
    QRadioButton* currentFile_;
    QRadioButton* allFiles_;
    QCheckBox* header_;
    QCheckBox* footer_;
    QCheckBox* lineNumbers_;
    QCheckBox* toPdf_;
    QLineEdit* pdfFile_;
};

// The modeless "Scrib Printing Facility" window of a running job: what is
// printing, and "&Stop".
class PrintProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget* parent);
    // Shows the text and handles waiting events; false once "&Stop" was pressed.
    bool showProgress(const std::string& text);

private:
    QLabel* text_;
    bool stopRequested_ = false;
};

} // namespace scrib
