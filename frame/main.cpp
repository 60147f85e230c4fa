/*
 * Chooses the program's mode from the command line. The information, headless, debugger and remote
 * modes finish before any window exists. Otherwise the IDE is built with its project, analysis and
 * debugger areas and started on the request. It then runs in the Qt event loop or, for
 * screenshots, only until the screenshots are written.
 */
#include "base/base_messages.h"
#include "base/messages.h"
#include "base/report.h"
#include "debugger/batch/batch_debugger.h"
#include "debugger/ui/ide_debugger.h"
#include "frame/analysis_area.h"
#include "frame/debugger_area.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/project_area.h"
#include "frame/screenshots.h"
#include "frame/startup/command_line.h"
#include "frame/startup/program_information.h"
#include "frame/ui/main_frame.h"
#include "platform/ipc/local_socket_channel.h"
#include "platform/qt/qt_ui_services.h"
#include "project/headless/headless_build.h"
#include "project/project_argument.h"
#include "project/settings/settings.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

// The instance channel: "scrib", or the name in SCRIB_INSTANCE.
std::string channelAddress() {
    // A null or empty variable falls back to the default name.
    const char* name = std::getenv("SCRIB_INSTANCE");
    return platform::channelAddress(name && *name ? name : "scrib");
}

// Client mode: hands the files to the running IDE.
int sendToRunningIde(const scrib::StartupRequest& request) {
    const std::string address = channelAddress();
    int failures = 0;
    // Each argument may expand to several files, and each file is sent as its own request. The
    // first request that no one answers stops the loop and returns 1, so later files stay unsent.
    for (const std::string& argument : request.fileArguments) {
        for (const std::string& file : scrib::ExpandFileArgument(argument)) {
            if (!platform::sendChannelRequest(address, {3501, file})) {
                std::cerr << "scrib: no running Scrib answers at " << address << "\n";
                return 1;
            }
        }
        // An argument that expands to nothing counts as a failure, but the remaining arguments are
        // still sent.
        if (scrib::ExpandFileArgument(argument).empty()) {
            std::cerr << scrib::MessageFormat(scrib::Msg::IncorrectFileName, argument) << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // These three checks run before QApplication exists, so their modes need no display. The first
    // check that returns an exit code ends the program.
    if (const auto exitCode = scrib::PrintProgramInformation({argv + 1, argv + argc}, std::cout))
        return *exitCode;
    if (const auto exitCode = scrib::RunHeadlessCommand({argv + 1, argv + argc}))
        return *exitCode;
    if (const auto exitCode = scrib::dbg::RunDebugCommand({argv + 1, argv + argc}))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrib"));
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto project = scrib::TakeProjectArgument(arguments);
    const scrib::StartupRequest request = scrib::ParseCommandLine(arguments);
    if (request.remote)
        return sendToRunningIde(request);

    // Client mode has already returned above, so it never sets up the UI services or loads the
    // settings.
    platform::QtUiServices ui;
    platform::setUi(&ui);
    scrib::ReportUnusableSettingsStore();
    scrib::LoadSettings();

    // With a screenshot directory the address is empty, so that run opens no instance channel.
    scrib::Ide ide({request.screenshotDirectory ? std::string() : channelAddress()});
    ui.setMainWindow(&ide.frame());
    scrib::ProjectArea projects(ide);
    scrib::AnalysisArea analysis(ide);
    // The areas are built before start runs. Because they are declared after ide, they are
    // destroyed before it.
    scrib::DebuggerArea debugger(ide);
    ide.start(request);
    if (request.attachProcessId)
        debugger.debugger().attach(
            static_cast<platform::debugapi::ProcessId>(*request.attachProcessId));
    if (project)
        projects.openProject(*project);
    if (request.screenshotDirectory)
        return scrib::SaveScreenshots(ide, *request.screenshotDirectory) ? 0 : 1;
    return QApplication::exec();
}
