/*
 * Wraps a QProgressDialog that appears at once and advances one step per step() call, each time
 * showing the given text as a path.
 */
#include "project/ui/progress_window.h"

#include "project/ui/qt_text.h"

namespace scrib {

ProgressWindow::ProgressWindow(const QString& title, int steps, QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(QString(), QString(), 0, steps, parent)) {
    dialog_->setWindowTitle(title);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
}

void ProgressWindow::step(std::string_view text) {
    dialog_->setLabelText(qtPath(text));
    dialog_->setValue(dialog_->value() + 1);
}

} // namespace scrib
