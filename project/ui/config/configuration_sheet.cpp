/*
 * Gathers configuration pages into a tabbed dialog and stores them together. Pages are kept in
 * pages_ and applied in tab order by Apply or OK. The first page that refuses stops the run and
 * becomes the current tab, and OK closes the dialog only when every page accepted.
 * ConfigurationCommand runs the IDE sheet, saves the settings and offers to regenerate the
 * makefile.
 */
#include "project/ui/config/configuration_sheet.h"

#include "base/report.h"
#include "project/makefile/makefile_command.h"
#include "project/project_messages.h"
#include "project/settings/settings.h"
#include "project/ui/config/compiler_page.h"
#include "project/ui/config/debugger_page.h"
#include "project/ui/config/linker_page.h"
#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace scrib {

ConfigurationSheet::ConfigurationSheet(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    layout->addWidget(tabs_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Apply);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfigurationSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Apply stores the pages without closing. applied_ becomes true only after a run in which no
    // page refused.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &ConfigurationSheet::applyPages);
}

std::unique_ptr<ConfigurationSheet>
ConfigurationSheet::forNewProject(Project& project, IdeSettings& settings, QWidget* parent) {
    std::unique_ptr<ConfigurationSheet> sheet(
        new ConfigurationSheet(qtText(Msg::CompilerSystemConfiguration), parent));
    sheet->addPage(new CompilerPage(project, true), tr("Compiler"));
    sheet->addPage(new LinkerPage(project, settings, true), tr("Linker settings"));
    sheet->addPage(new DebuggerPage(project, settings, true), tr("Debugger settings"));
    return sheet;
}

std::unique_ptr<ConfigurationSheet>
ConfigurationSheet::forIde(Project& project, IdeSettings& settings, QWidget* parent) {
    std::unique_ptr<ConfigurationSheet> sheet(
        new ConfigurationSheet(qtText(Msg::ScribConfigurationTitle), parent));
    // Without an open project, only the debugger page is shown. With one, the linker tab is titled
    // from the static-library flag.
    if (project.isOpen())
        sheet->addPage(new CompilerPage(project, false), tr("Compiler"));
    sheet->addPage(new DebuggerPage(project, settings, false), tr("Debugger"));
    if (project.isOpen())
        sheet->addPage(new LinkerPage(project, settings, false),
                       project.compilerFlags & CompilerFlags::StaticLibrary ? tr("Librarian")
                                                                            : tr("Linker"));
    return sheet;
}

void ConfigurationSheet::addPage(ConfigurationPage* page, const QString& title) {
    // The tab widget takes the page as its child. pages_ only keeps pointers, in tab order, for
    // applyPages.
    tabs_->addTab(page, title);
    pages_.push_back(page);
}

bool ConfigurationSheet::applyPages() {
    for (ConfigurationPage* page : pages_) {
        // Pages before the refusing one have already written their values, and those values stay
        // written.
        if (!page->apply()) {
            tabs_->setCurrentWidget(page);
            return false;
        }
    }
    applied_ = true;
    return true;
}

void ConfigurationSheet::accept() {
    if (applyPages())
        QDialog::accept();
}

void ConfigurationCommand(QWidget* mainWindow) {
    IdeState& state = ideState();
    Project& project = state.project;
    // Only what this sheet changes counts (creating the project sets the flag too).
    project.settingsChanged = false;
    ConfigurationSheet::forIde(project, state.settings, mainWindow)->exec();
    // Settings are saved however the dialog ended, because Apply followed by Cancel has already
    // stored values.
    SaveSettings();
    if (project.isOpen() && project.settingsChanged &&
        AskYesNo(MessageText(Msg::RebuildMakefileQuestion)))
        GenerateMakefileCommand();
    project.settingsChanged = false;
}

} // namespace scrib
