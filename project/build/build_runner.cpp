/*
 * Starts and finishes builds of the current project. StartBuild checks the build state, modified
 * files and the makefile, and StartBuildThread turns the project into a BuildJob that runs on a
 * new thread. finishBuild then takes the result back on the interface thread through the host's
 * postToUi. The state is Building from just before the thread starts until finishBuild sets it to
 * Idle, and StartBuild and the wait functions test that state. The single thread slot is joined
 * before another thread starts and when the result arrives.
 */
#include "project/build/build_runner.h"

#include "base/report.h"
#include "project/build/build_job.h"
#include "project/build/build_state.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_defaults.h"
#include "project/project_host.h"
#include "project/project_kind.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"

#include <chrono>
#include <memory>
#include <thread>

namespace scrib {

namespace {

// The one build thread slot, made on first use.
std::unique_ptr<std::thread>& buildThread() {
    static std::unique_ptr<std::thread> thread;
    return thread;
}

void joinBuildThread() {
    // Joined before reset, because destroying a joinable std::thread calls std::terminate.
    if (auto& thread = buildThread(); thread && thread->joinable()) {
        thread->join();
        thread.reset();
    }
}

bool hasMakefile(const std::string& makeDir) {
    return IsFile(makeDir + "/Makefile") || IsFile(makeDir + "/makefile");
}

std::optional<BuildJob> makeJob(Project& project, bool eiffel) {
    // A project without an error file name gets the default here and keeps it.
    if (project.errorFile.empty())
        project.errorFile = DefaultErrorFile(project);
    BuildJob job;
    job.eiffel = eiffel;
    job.makeDir = project.make ? project.make->makeDir : std::string();
    // A name starting with '/' is used as it is; any other is taken inside the make directory,
    // e.g. "errs.txt" with make directory "/p/obj" gives "/p/obj/errs.txt".
    job.errorFile = project.errorFile.starts_with('/') ? project.errorFile
                                                       : JoinPath(job.makeDir, project.errorFile);
    if (eiffel) {
        job.commandLine = projectHost().eiffelCommandLine();
        job.workingDirectory = project.sourcesDir;
        // No Eiffel command line means no job, and StartBuildThread returns false without a
        // message.
        if (job.commandLine.empty())
            return std::nullopt;
    } else {
        const bool set = project.make && !project.make->makeProgram.empty();
        // An unset or empty make program falls back to "make", run in the make directory.
        job.commandLine = set ? project.make->makeProgram : "make";
        job.workingDirectory = job.makeDir;
    }
    return job;
}

// On the interface thread, once the build thread has done its work.
void finishBuild(const BuildResult& result) {
    // The thread posts this call as its last step, so the join waits only for its lambda to
    // return.
    joinBuildThread();
    Project& project = ideState().project;
    project.exitCode = result.exitCode;
    project.buildTicks = result.ticks;
    // An empty name means no diagnostics file could be opened; the project then keeps the name it
    // had.
    if (!result.errorFile.empty())
        project.errorFile = result.errorFile;
    setBuildState(BuildState::Idle);
    // Cleared so that a stop asked during this build does not reach the next one.
    setStopRequest(false);
    ProjectHost& host = projectHost();
    host.buildStateChanged();
    // Diagnostics are shown only when the process started; earlier failures were reported when
    // they happened, and the list stays cleared.
    if (result.ran)
        ShowDiagnostics(result.diagnostics, {project.outputName, result.exitCode, result.ticks},
                        host.buildOutput());
}

// Runs the interface thread's pending work until the build has ended. A stop
// request is made again each round: a tool that learns of it clears it.
void waitWhileBuilding(bool stopping) {
    using namespace std::chrono_literals;
    while (buildState() == BuildState::Building) {
        // Setting it every round also keeps the job's count rising: waitWithStop kills make only
        // after it has seen the request in ten polls in a row.
        if (stopping)
            setStopRequest(true);
        // Pending interface work runs here; that is how finishBuild, posted from the build thread,
        // gets to set the state to Idle and end this loop.
        projectHost().processEvents();
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace

bool StartBuildThread() {
    if (!RequireProject())
        return false;
    Project& project = ideState().project;
    ProjectHost& host = projectHost();
    const bool eiffel = IsEiffelProject(project);
    // An Eiffel build needs the host's preparation first; if the host refuses, no build starts.
    if (eiffel && !host.prepareEiffelBuild())
        return false;
    const auto job = makeJob(project, eiffel);
    if (!job)
        return false;
    // Joins any earlier thread still in the slot before the slot is replaced.
    joinBuildThread();
    setStopRequest(false);
    // The state is set before the thread starts, so a second Make during the build sees Building
    // and asks for a stop instead.
    setBuildState(BuildState::Building);
    host.buildStateChanged();
    host.buildOutput().clear();
    // The job is copied into the thread, so make does not read the project while it runs; the
    // result goes back by value to the interface thread.
    buildThread() = std::make_unique<std::thread>([job = *job, &host] {
        BuildResult result = RunBuildJob(job);
        host.postToUi([result = std::move(result)] { finishBuild(result); });
    });
    return true;
}

bool StartBuild() {
    if (!RequireProject())
        return false;
    switch (buildState()) {
    case BuildState::GeneratingMakefile:
        ReportMessage(Msg::MakefileBeingGenerated);
        return false;
    case BuildState::Building:
        // A second Make during a build acts as the stop command, and no new build starts.
        setStopRequest(true);
        return false;
    case BuildState::Idle:
        break;
    }
    ProjectHost& host = projectHost();
    if (!host.checkModifiedFiles())
        return false;
    Project& project = ideState().project;
    if (!IsEiffelProject(project) && project.make && !project.make->makeDir.empty()) {
        const std::string& makeDir = project.make->makeDir;
        // A file where the make directory should be is refused before anything is generated or
        // saved.
        if (PathExists(makeDir) && !IsDirectory(makeDir)) {
            ReportError(MessageFormat(Msg::MakeDirIsFile, makeDir));
            return false;
        }
        if (!hasMakefile(makeDir)) {
            // A declined question or a failed generation ends the command without a build.
            if (!AskYesNo(MessageText(Msg::GenerateMissingMakefile)) || !GenerateMakefile(project))
                return false;
            SaveProjectData(kProjectFilesPart);
        }
    }
    SaveSettings();
    // Reset before the thread starts, so -1 stands until finishBuild stores the new exit code.
    project.exitCode = -1;
    return StartBuildThread();
}

void WaitForBuild() {
    waitWhileBuilding(false);
}

void StopBuildAndWait() {
    waitWhileBuilding(true);
}

} // namespace scrib
