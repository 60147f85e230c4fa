// One run of make (or the Eiffel compiler) with its error stream in the
// diagnostics file. Runs on the build thread and touches nothing shared but
// the stop request.
#pragma once

#include "project/build/diagnostics_file.h"

#include <cstdint>
#include <string>

namespace scrib {

struct BuildJob {
    std::string commandLine;
    std::string workingDirectory;
    std::string errorFile;
    std::string makeDir;
    bool eiffel = false;
};

struct BuildResult {
    bool ran = false; // the process started
    int exitCode = -1;
    std::uint32_t ticks = 0;
    std::string errorFile; // as used: it falls back to errout.err in the make directory
    DiagnosticsText diagnostics;
};

// Deletes the old diagnostics, runs the command in the working directory, waits,
// and reads the diagnostics, holding the make directory's lock throughout (a
// stop request given while another build holds it ends the wait, and nothing
// runs). Errors are reported as they happen.
BuildResult RunBuildJob(const BuildJob& job);

} // namespace scrib
