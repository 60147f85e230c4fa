/*
 * Implements PrintDialogs with Qt's modal print, page-setup and preview dialogs. It keeps one
 * process-wide pointer to the implementation in use: printDialogs() returns it, and
 * setPrintDialogs replaces it, going back to the built-in Qt one on null.
 */
#include "platform/qt/print_dialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace platform {

namespace {

class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer, QWidget* parent, bool hasSelection) override {
        QPrintDialog dialog(&printer, parent);
        // The print-selection choice is enabled only when the caller reports a selection.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
        return dialog.exec() == QDialog::Accepted;
    }

    bool setUpPage(QPrinter& printer, QWidget* parent) override {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    void preview(QPrinter& printer, QWidget* parent,
                 const std::function<void(QPrinter&)>& paint) override {
        QPrintPreviewDialog dialog(&printer, parent);
        // The lambda holds `paint` by reference, which stays valid because exec() below does not
        // return until the preview closes.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* target) { paint(*target); });
        dialog.exec();
    }
};

QtPrintDialogs qtDialogs;
// Not owned: an installed implementation must outlive every call made through printDialogs().
PrintDialogs* installed = &qtDialogs;

} // namespace

PrintDialogs& printDialogs() {
    return *installed;
}

void setPrintDialogs(PrintDialogs* dialogs) {
    installed = dialogs ? dialogs : &qtDialogs;
}

} // namespace platform
