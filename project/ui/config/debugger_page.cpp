#include "project/ui/config/debugger_page.h"

#include "base/base_messages.h"
#include "base/report.h"
#include "project/project_paths.h"
#include "project/ui/qt_text.h"

#include <QFormLayout>
#include <QLineEdit>

namespace scrib {

DebuggerPage::DebuggerPage(IdeSettings& settings, QWidget* parent)
    : ConfigurationPage(parent), settings_(settings) {
    auto* form = new QFormLayout(this);
    executable_ = new QLineEdit(qtPath(settings.debuggerExeName));
    arguments_ = new QLineEdit(qtText(settings.debuggerArguments));
    directory_ = new QLineEdit(qtPath(settings.debuggerDir));
    form->addRow(tr("Program to debug"), executable_);
    form->addRow(tr("Command line arguments"), arguments_);
    form->addRow(tr("Working directory"), directory_);
}

bool DebuggerPage::apply() {
    const std::string directory = localPath(directory_->text().trimmed());
    if (!directory.empty() && !IsDirectory(directory)) {
        ReportError(MessageFormat(Msg::NotADirectory, directory));
        return false;
    }
    settings_.debuggerExeName = localPath(executable_->text().trimmed());
    settings_.debuggerArguments = ansiText(arguments_->text());
    settings_.debuggerDir = directory;
    return true;
}

} // namespace scrib
