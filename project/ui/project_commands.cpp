/*
 * Binds each project and compiler command id to its handler and sets the rules that change menu
 * item text. Plain handlers are stored as function pointers and wrapped in lambdas that ignore the
 * CommandCall. The two commands that need the main window capture it through a QPointer.
 */
#include "project/ui/project_commands.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "project/build/build_commands.h"
#include "project/build/build_state.h"
#include "project/makefile/file_kind.h"
#include "project/makefile/makefile_command.h"
#include "project/new_project.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/project_transfer.h"
#include "project/ui/config/configuration_sheet.h"
#include "project/ui/execute_command.h"
#include "project/ui/project_tree_window.h"

#include <QPointer>

namespace scrib {

namespace {

using Handler = void (*)();

// There is no text when no document is active or when the active one is not a C source. Otherwise
// the text names the file without its directory.
std::optional<std::string> compileItemText() {
    const auto document = projectHost().activeDocument();
    if (!document || KindOfFile(document->path) != FileKind::CSource)
        return std::nullopt;
    return MessageFormat(Msg::CompileMenuText, std::string(FileNameOf(document->path)));
}

} // namespace

void RegisterProjectCommands(CommandRegistry& registry, QWidget* mainWindow) {
    const std::pair<int, Handler> commands[] = {
        {cmd::ProjectCreate, [] { NewProject(); }},
        {cmd::ProjectOpen, OpenProjectCommand},
        {cmd::ProjectClose, CloseProjectCommand},
        {cmd::ProjectErase, EraseProjectCommand},
        {cmd::ProjectFiles, ChooseProjectFilesCommand},
        {cmd::ProjectExport, ExportProjectCommand},
        {cmd::ProjectImport, [] { ImportProject(); }},
        {cmd::OpenAllFiles, OpenAllProjectFiles},
        {cmd::Make, MakeCommand},
        {cmd::ShowResults, ShowResultsCommand},
        {cmd::Link, RelinkCommand},
        {cmd::GenerateMakefile, [] { GenerateMakefileCommand(); }},
        {cmd::RebuildAll, RebuildAllCommand},
        {cmd::CompileFile, CompileActiveFileCommand},
    };
    for (const auto& [id, handler] : commands)
        registry.add(id, [handler](const CommandCall&) { handler(); });

    // A QPointer becomes null if the main window is destroyed, so the stored lambdas hold no
    // dangling pointer; the handlers may receive null.
    QPointer<QWidget> window(mainWindow);
    registry.add(cmd::ProjectConfiguration,
                 [window](const CommandCall&) { ConfigurationCommand(window); });
    registry.add(cmd::ProjectOutline, [window](const CommandCall&) { ShowProjectTree(window); });

    // nullopt keeps the usual text of the Make item; the stop text applies only while a build
    // runs.
    registry.setTextRule(cmd::Make, []() -> std::optional<std::string> {
        if (buildState() == BuildState::Building)
            return std::string(MessageText(Msg::StopBuildText));
        return std::nullopt;
    });
    registry.setTextRule(cmd::CompileFile, compileItemText);
    RegisterExecuteCommand(registry, mainWindow);
}

} // namespace scrib
