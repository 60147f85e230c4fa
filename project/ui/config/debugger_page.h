// The "Debugger" page as project creation shows it: the program to debug, its
// arguments and its working directory.
#pragma once

#include "project/settings/ide_settings.h"
#include "project/ui/config/configuration_page.h"

class QLineEdit;

namespace scrib {

class DebuggerPage : public ConfigurationPage {
    Q_OBJECT
public:
    explicit DebuggerPage(IdeSettings& settings, QWidget* parent = nullptr);

    bool apply() override;

    QLineEdit* executableField() const { return executable_; }
    QLineEdit* argumentsField() const { return arguments_; }
    QLineEdit* directoryField() const { return directory_; }

private:
    IdeSettings& settings_;
    QLineEdit* executable_ = nullptr;
    QLineEdit* arguments_ = nullptr;
    QLineEdit* directory_ = nullptr;
};

} // namespace scrib
