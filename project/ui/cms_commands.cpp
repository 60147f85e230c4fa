#include "project/ui/cms_commands.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "project/cms_operations.h"
#include "project/project_host.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/ui/choose_module_dialog.h"
#include "project/ui/cms_dialogs.h"
#include "project/ui/journal_dialog.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace scrib {

namespace {

std::string activeFile() {
    const auto document = projectHost().activeDocument();
    return document ? document->path : std::string();
}

void putCommand(QWidget* window) {
    const cms::CmsContext context = ProjectCmsContext();
    PutDialog dialog(ideState().project.files, activeFile(), context.user, DefaultPutFlags(),
                     window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string path = FullPath(dialog.file());
    ProjectHost& host = projectHost();
    // What is stored is the file on disk: an edited window is saved first.
    if (host.isOpen(path) && !host.checkModifiedFiles())
        return;
    if (PutProjectFile(path, dialog.request()) != 1)
        return;
    if (!IsFile(path))
        host.closeEditor(path);
    host.projectChanged();
}

void getCommand(QWidget* window) {
    const std::optional<std::string> module = ChooseModule(window);
    if (!module)
        return;
    const cms::CmsContext context = ProjectCmsContext();
    GetDialog dialog(ideState().project.files, *module, context.directory, DefaultGetFlags(),
                     window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string path = FullPath(dialog.file());
    const cms::GetRequest request = dialog.request();
    if (GetProjectFile(path, request) != 1 || !request.outputFile.empty())
        return;
    // The window shows the file as it is now on disk.
    ProjectHost& host = projectHost();
    if (host.isOpen(path)) {
        host.closeEditor(path);
        host.openFiles({path});
    }
}

// Asks for a file and its revisions, then runs the administration request that
// `fill` makes from the choice; nothing when the user cancels.
void administerChosen(
    QWidget* window, RevisionChooserDialog::Purpose purpose,
    const std::function<void(const RevisionChooserDialog&, cms::AdminRequest&)>& fill) {
    const std::optional<std::string> module = ChooseModule(window);
    if (!module)
        return;
    RevisionChooserDialog dialog(ideState().project.files, *module, ProjectCmsContext().directory,
                                 purpose, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    cms::AdminRequest request;
    fill(dialog, request);
    AdministerProjectFile(FullPath(dialog.file()), request);
}

// "Change locks...": the chosen revision is unlocked when it is locked, else locked.
void changeLocksCommand(QWidget* window) {
    administerChosen(window, RevisionChooserDialog::Purpose::ChooseOne,
                     [](const RevisionChooserDialog& dialog, cms::AdminRequest& request) {
                         request.action = dialog.lockedBy().empty() ? cms::AdminAction::Lock
                                                                    : cms::AdminAction::Unlock;
                         request.revision = dialog.revision();
                     });
}

// "&Defaults...": the chosen revision becomes the default branch (the head: none).
void defaultsCommand(QWidget* window) {
    administerChosen(window, RevisionChooserDialog::Purpose::ChooseOne,
                     [](const RevisionChooserDialog& dialog, cms::AdminRequest& request) {
                         request.action = cms::AdminAction::SetDefaultBranch;
                         request.revision = dialog.revision();
                     });
}

// "Erase...": the chosen revisions are deleted (deleting them all asks first).
void eraseCommand(QWidget* window) {
    administerChosen(window, RevisionChooserDialog::Purpose::Delete,
                     [](const RevisionChooserDialog& dialog, cms::AdminRequest& request) {
                         request.action = cms::AdminAction::Delete;
                         request.names = dialog.revisions();
                     });
}

// "Revi&sions...": the journal of the chosen module.
void revisionsCommand(QWidget* window) {
    const std::optional<std::string> module = ChooseModule(window);
    if (!module)
        return;
    JournalDialog dialog(*module, window);
    if (dialog.load())
        dialog.exec();
}

} // namespace

void RegisterCmsCommands(CommandRegistry& registry, QWidget* mainWindow) {
    QPointer<QWidget> window(mainWindow);
    registry.add(cmd::CmsPut, [window](const CommandCall&) { putCommand(window); });
    registry.add(cmd::CmsGet, [window](const CommandCall&) { getCommand(window); });
    registry.add(cmd::CmsChangeLocks, [window](const CommandCall&) { changeLocksCommand(window); });
    registry.add(cmd::CmsDefaults, [window](const CommandCall&) { defaultsCommand(window); });
    registry.add(cmd::CmsErase, [window](const CommandCall&) { eraseCommand(window); });
    registry.add(cmd::CmsRevisions, [window](const CommandCall&) { revisionsCommand(window); });
}

} // namespace scrib
