// The "Debugger" page of the IDE's configuration sheet ("Debugger settings"
// for a new project): the program to debug, its arguments and start
// directory, and whether every exception stops the program. The values are
// the IDE's settings; F5 and the debugger's command line use them.
#pragma once

#include "project/project.h"
#include "project/settings/ide_settings.h"
#include "project/ui/config/configuration_page.h"

class QCheckBox;
class QLineEdit;

namespace scrib {

class DebuggerPage : public ConfigurationPage {
    Q_OBJECT
public:
    // With a project that has a make directory and no program to debug yet,
    // the project's output becomes the program to debug.
    DebuggerPage(Project& project, IdeSettings& settings, bool forNewProject,
                 QWidget* parent = nullptr);

    // Refused, with "Directory %s doesn't exist", when a part of the start
    // directory (parts are separated by ';') is not a directory; nothing is
    // stored then.
    bool apply() override;

    QLineEdit* executableField() const { return executable_; }
    QLineEdit* argumentsField() const { return arguments_; }
    QLineEdit* directoryField() const { return directory_; }
    QCheckBox* trapAllBox() const { return trapAll_; }

private:
    Project& project_;
    IdeSettings& settings_;
    bool forNewProject_;
    QLineEdit* arguments_ = nullptr;
    QLineEdit* directory_ = nullptr;
    QLineEdit* executable_ = nullptr;
    QCheckBox* trapAll_ = nullptr;
};

} // namespace scrib
