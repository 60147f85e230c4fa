#include "project/ui/execute_command.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/messages.h"
#include "base/output_pane.h"
#include "base/report.h"
#include "project/build/build_commands.h"
#include "project/build/program_runner.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"

#include <QObject>
#include <QPointer>

namespace scrib {

namespace {

// The output window's list holds a run's output under this tag; it has no tab,
// and a build or search that takes the list over gets no more of the run's lines.
constexpr int kProgramOutput = cmd::ExecuteProgram;

// What to run now; nothing when there is nothing to run or the up-to-date check
// stopped it.
std::optional<ExecuteRequest> requestToRun() {
    const IdeState& state = ideState();
    const Project& project = state.project;
    ExecuteRequest request;
    if (project.isOpen()) {
        if (!CheckTargetUpToDate())
            return std::nullopt;
        if (project.outputName.empty()) {
            ReportMessage(Msg::ExecutableNameMissing);
            return std::nullopt;
        }
        request.program = OutputFilePath(project);
    } else {
        if (state.settings.debuggerExeName.empty())
            return std::nullopt;
        request.program = state.settings.debuggerExeName;
    }
    request.arguments = state.settings.debuggerArguments;
    // The child starts there; the IDE's own current directory stays as it is.
    request.workingDirectory = state.settings.debuggerDir;
    request.consoleApplication =
        project.isOpen() && (project.compilerFlags & CompilerFlags::ConsoleApplication);
    return request;
}

std::optional<std::string> executeItemText() {
    const Project& project = ideState().project;
    if (!project.isOpen() || project.outputName.empty())
        return std::nullopt;
    return MessageFormat(Msg::ExecuteMenuText, std::string(FileNameOf(project.outputName)));
}

class ProgramExecution : public QObject {
public:
    explicit ProgramExecution(QObject* owner) : QObject(owner) {}

    void run() {
        const auto request = requestToRun();
        if (!request || !runner_.execute(*request, [this](const std::string& line) { post(line); }))
            return;
        if (runner_.capturesOutput()) {
            // The run's lines are queued behind this, so none is lost to the clearing.
            output().clearAndExpand();
            output().setActivateHandler(kProgramOutput, nullptr);
        }
    }

private:
    // On the runner's thread: the line goes to the output window in the UI thread.
    void post(const std::string& line) {
        QMetaObject::invokeMethod(
            this,
            [line] {
                if (output().currentTag() == kProgramOutput)
                    output().addLine(line);
            },
            Qt::QueuedConnection);
    }

    ProgramRunner runner_;
};

} // namespace

void RegisterExecuteCommand(CommandRegistry& registry, QObject* owner) {
    QPointer<ProgramExecution> execution(new ProgramExecution(owner));
    registry.add(cmd::ExecuteProgram, [execution](const CommandCall&) {
        if (execution)
            execution->run();
    });
    registry.setTextRule(cmd::ExecuteProgram, executeItemText);
}

} // namespace scrib
