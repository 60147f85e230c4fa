/*
 * Picks a desktop terminal emulator and builds the argument vector that runs a given command
 * inside it. A table pairs each known terminal with the option that must come before the command.
 * findInPath resolves a program name to an existing file through PATH. TerminalCommand first
 * requires a graphical display, then tries $TERMINAL, then the table entries in order.
 */
#include "platform/debugapi/terminal.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform::debugapi {

namespace {

struct Terminal {
    const char* program;
    const char* runOption; // what comes before the command
};

// gnome-terminal takes the command after "--"; the others after an option.
constexpr Terminal kTerminals[] = {
    {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"},
    {"xfce4-terminal", "-x"},      {"mate-terminal", "-x"},  {"xterm", "-e"},
};

// A name containing a slash is taken as a path and only checked to exist. Any other name is looked
// up in each PATH entry in order, where an empty entry means the current directory, and the first
// regular file wins. An unset PATH finds nothing.
std::optional<std::string> findInPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return std::filesystem::exists(program) ? std::optional(program) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const auto candidate = std::filesystem::path(directory.empty() ? "." : directory) / program;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> TerminalCommand(const std::vector<std::string>& command) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // When both variables are unset or empty there is no graphical session, so no terminal window
    // could open.
    if ((!display || !*display) && (!wayland || !*wayland))
        return std::nullopt;
    std::vector<std::string> argv;
    // $TERMINAL is always given "-e", whatever program it names.
    if (const char* chosen = std::getenv("TERMINAL"); chosen && *chosen) {
        if (auto program = findInPath(chosen))
            argv = {*program, "-e"};
    }
    // The loop stops at the first hit; when $TERMINAL already resolved, argv is filled and the
    // table is skipped.
    for (const Terminal& terminal : kTerminals) {
        if (!argv.empty())
            break;
        if (auto program = findInPath(terminal.program))
            argv = {*program, terminal.runOption};
    }
    if (argv.empty())
        return std::nullopt;
    // The command words follow the run option unchanged, e.g. {"/usr/bin/xterm", "-e", "winrun",
    // ...}.
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

} // namespace platform::debugapi
