/*
 * Edits the debugger settings held in IdeSettings through three length-limited fields and a check
 * box. apply() checks every ';'-separated part of the start directory before anything is written
 * back. For the new-project sheet, apply() also marks the project's settings as changed.
 */
#include "project/ui/config/debugger_page.h"

#include "base/messages.h"
#include "base/report.h"
#include "debugger/debugger_messages.h"
#include "project/project_paths.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace scrib {

namespace {

// The settings keep at most this many characters of each text.
constexpr int kMaxText = 255;

QLineEdit* textField(const QString& text) {
    auto* field = new QLineEdit;
    field->setMaxLength(kMaxText);
    field->setText(text);
    return field;
}

} // namespace

DebuggerPage::DebuggerPage(Project& project, IdeSettings& settings, bool forNewProject,
                           QWidget* parent)
    : ConfigurationPage(parent), project_(project), settings_(settings),
      forNewProject_(forNewProject) {
    // This writes into the settings inside the constructor itself, before any apply, so the value
    // stays even if the sheet is cancelled.
    if (settings.debuggerExeName.empty() && project.make && !project.make->makeDir.empty())
        settings.debuggerExeName = project.outputName;
    const std::string& executable =
        settings.debuggerExeName.empty() ? project.outputName : settings.debuggerExeName;
    arguments_ = textField(qtText(settings.debuggerArguments));
    directory_ = textField(qtPath(settings.debuggerDir));
    executable_ = textField(qtPath(executable));
    trapAll_ = new QCheckBox(qtText(Msg::TrapAllExceptions));
    trapAll_->setChecked((settings.debuggerFlags & DebuggerFlags::TrapAllExceptions) != 0);

    auto* form = new QFormLayout(this);
    form->addRow(qtText(Msg::DebuggeeArgumentsLabel), arguments_);
    form->addRow(qtText(Msg::DebuggeeDirectoryLabel), directory_);
    form->addRow(qtText(Msg::DebuggeeExecutableLabel), executable_);
    form->addRow(trapAll_);
}

bool DebuggerPage::apply() {
    const QString directory = directory_->text().trimmed();
    // Empty parts are skipped, so "a;;b" checks only a and b, and an empty field passes. The first
    // missing directory is reported, and the page refuses.
    for (const QString& part : directory.split(u';', Qt::SkipEmptyParts)) {
        const std::string path = localPath(part.trimmed());
        if (!IsDirectory(path)) {
            ReportError(MessageFormat(Msg::DebuggeeDirectoryMissing, path));
            directory_->setFocus();
            return false;
        }
    }
    settings_.debuggerArguments = ansiText(arguments_->text());
    // The whole trimmed text is stored with its separators, not the split parts.
    settings_.debuggerDir = localPath(directory);
    settings_.debuggerExeName = localPath(executable_->text().trimmed());
    if (trapAll_->isChecked())
        settings_.debuggerFlags |= DebuggerFlags::TrapAllExceptions;
    else
        settings_.debuggerFlags &= ~DebuggerFlags::TrapAllExceptions;
    // Only the new-project sheet counts this page as a project change. In the IDE sheet, debugger
    // values alone never raise settingsChanged.
    if (forNewProject_)
        project_.settingsChanged = true;
    return true;
}

} // namespace scrib
