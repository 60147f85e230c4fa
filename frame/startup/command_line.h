// What the command line asks of the start-up: options, the files to open
// (wildcards expanded by the program) and an executable to debug.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

struct StartupRequest {
    bool showBanner = true;
    bool restoreSession = true;
    bool saveSettingsAtExit = true;
    // The two start-up features of the project and the debugger that /f, /F and
    // the attach options switch off.
    bool startupFeatures = true;
    std::optional<long> attachProcessId;
    std::optional<long> attachEvent;
    // Arguments naming files, in order, still with their wildcards.
    std::vector<std::string> fileArguments;
    // Send the files to the running program instead of starting another one.
    bool remote = false;
    // Save pictures of the frame into this directory and exit.
    std::optional<std::string> screenshotDirectory;
};

// Reads the arguments after the program name. An option is '/' or '-' with one
// letter (and a number for d, D, p and e); everything else names files.
StartupRequest ParseCommandLine(const std::vector<std::string>& arguments);

// What one file argument gives: the matching files (full paths, each once, in
// name order), or none for a name without a match.
std::vector<std::string> ExpandFileArgument(const std::string& argument);

struct ExecutableRequest {
    std::string executable; // full path
    std::vector<std::string> arguments;
};

// Splits expanded file arguments at the first executable (".exe", any case):
// the files before it are opened, the arguments after it go to the debuggee.
struct OpenPlan {
    std::vector<std::string> files;
    std::vector<std::string> unmatched; // reported as incorrect file names
    std::optional<ExecutableRequest> debug;
};
OpenPlan PlanFileArguments(const std::vector<std::string>& fileArguments);

} // namespace scrib
