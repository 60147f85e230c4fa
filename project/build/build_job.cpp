/*
 * Runs one build command on the build thread: it checks the make directory, takes its lock, points
 * the process's error stream at the diagnostics file, waits while watching the stop request, and
 * reads the diagnostics back. An Eiffel build skips the directory check and the lock. Each failure
 * reports its message and returns the result with ran still false, so the caller shows no
 * diagnostics for it.
 */
#include "project/build/build_job.h"

#include "base/report.h"
#include "platform/process.h"
#include "project/build/build_state.h"
#include "project/build/make_directory_lock.h"
#include "project/project_messages.h"
#include "project/project_paths.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace scrib {

namespace {

// A stop request that no tool took within this time ends make.
constexpr int kStopGraceMs = 1000;
// How often the wait checks the stop request; ten polls at this interval make up the grace time.
constexpr int kPollMs = 100;

// Opening with trunc creates the file or empties it, and the stream closes at once, so the test
// leaves an empty file for the process to write into.
bool canWrite(const std::string& path) {
    return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::trunc));
}

// The diagnostics file, or the fallback in the make directory; empty when neither opens.
std::string openDiagnosticsFile(const BuildJob& job) {
    if (canWrite(job.errorFile))
        return job.errorFile;
    const std::string fallback = job.makeDir + "/errout.err";
    ReportError(MessageFormat(Msg::CannotOpenMessagesFile, job.errorFile) +
                MessageFormat(Msg::DefaultingMessagesFile, job.makeDir));
    if (canWrite(fallback))
        return fallback;
    ReportMessage(Msg::EnvironmentBroken);
    return {};
}

void waitWithStop(platform::Process& process) {
    int stopWaited = 0;
    while (!process.wait(kPollMs)) {
        // The count restarts at zero whenever the request is clear, so only a request seen in ten
        // polls in a row kills the process; a tool that clears it within the grace time keeps make
        // running.
        stopWaited = stopRequested() ? stopWaited + kPollMs : 0;
        if (stopWaited >= kStopGraceMs) {
            process.kill();
            // Clearing the request makes the next round reset the count, so kill is not repeated
            // unless a stop is asked again; the loop goes on until the killed process has ended.
            setStopRequest(false);
        }
    }
}

} // namespace

BuildResult RunBuildJob(const BuildJob& job) {
    BuildResult result;
    result.errorFile = job.errorFile;
    // An Eiffel build needs no make directory; for other builds, a missing directory or a file in
    // its place ends the job before the lock, with the old diagnostics file removed.
    if (!job.eiffel && !IsDirectory(job.makeDir)) {
        std::remove(job.errorFile.c_str());
        ReportError(MessageFormat(
            PathExists(job.makeDir) ? Msg::MakeDirIsFile : Msg::MakeDirectoryMissing, job.makeDir));
        return result;
    }
    std::optional<MakeDirectoryLock> lock;
    if (!job.eiffel) {
        // The lock lives until this function returns, so the run and the reading of its
        // diagnostics both happen inside it; a stop request during the wait is taken, which clears
        // it, and the lock gives up.
        lock.emplace(job.makeDir, [] { return takeStopRequest(); });
        if (lock->gaveUp())
            return result;
    }
    // Removed only once the lock is held, so a build that still holds it keeps its own diagnostics
    // file.
    std::remove(job.errorFile.c_str());
    result.errorFile = openDiagnosticsFile(job);
    if (result.errorFile.empty())
        return result;

    platform::ProcessOptions options;
    options.workingDirectory = job.workingDirectory;
    // Only the error stream goes to the file, so the diagnostics read back are what the tools
    // wrote there.
    options.error = platform::StreamSpec::file(result.errorFile);
    const auto start = std::chrono::steady_clock::now();
    auto process = platform::Process::start(job.commandLine, options);
    if (!process) {
        ReportError(MessageFormat(Msg::CannotExecute, job.commandLine));
        return result;
    }
    waitWithStop(*process);
    // Milliseconds from just before the start to the end of the wait, cut to 32 bits.
    result.ticks = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count());
    result.ran = true;
    result.exitCode = process->exitCode();
    // Read from the file actually used, which may be the fallback in the make directory.
    result.diagnostics = ReadDiagnosticsFile(result.errorFile, job.makeDir);
    return result;
}

} // namespace scrib
