// The progress window of the makefile generation.
#pragma once

#include "project/project_dialogs.h"

#include <QProgressDialog>
#include <memory>

namespace scrib {

class ProgressWindow : public Progress {
public:
    ProgressWindow(const QString& title, int steps, QWidget* parent);

    void step(std::string_view text) override;
    QProgressDialog& dialog() { return *dialog_; }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace scrib
