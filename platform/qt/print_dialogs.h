// The print, page-setup and print-preview windows, behind one interface so
// that tests print to a PDF file without a window or a printer.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace platform {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // Lets the user choose the printer, the pages and whether to print only the
    // selection (offered when there is one); false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent, bool hasSelection) = 0;
    virtual bool setUpPage(QPrinter& printer, QWidget* parent) = 0;
    // Shows the pages that `paint` draws on the printer it is given.
    virtual void preview(QPrinter& printer, QWidget* parent,
                         const std::function<void(QPrinter&)>& paint) = 0;
};

// The Qt dialogs until another implementation is installed.
PrintDialogs& printDialogs();
// Installs `dialogs` (not owned); null goes back to the Qt dialogs.
void setPrintDialogs(PrintDialogs* dialogs);

} // namespace platform
