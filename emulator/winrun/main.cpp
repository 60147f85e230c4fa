// winrun: runs a 32-bit Windows console program in the emulator.
//
//   winrun [--pause] [--command-line TEXT] PROGRAM [ARGUMENT...]
//
// The program gets PROGRAM and the ARGUMENTs as its command line (or TEXT as it
// stands), this process's standard streams as its console, and its exit code
// becomes winrun's.
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"
#include "platform/command_line.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kCannotRun = 126;

void usage() {
    std::cerr << "usage: winrun [--pause] [--command-line TEXT] PROGRAM [ARGUMENT...]\n";
}

// A Linux exit status for the program's 32-bit exit code: its low byte, but never
// 0 for a code that is not 0.
int exitStatus(std::uint32_t code) {
    if (code == 0)
        return 0;
    return (code & 0xFF) ? static_cast<int>(code & 0xFF) : 255;
}

void waitForEnter() {
    std::fputs("\nPress Enter to continue...", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char** argv) {
    bool pauseAtEnd = false;
    std::string commandLine;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        const std::string option = argv[first];
        if (option == "--pause") {
            pauseAtEnd = true;
        } else if (option == "--command-line" && first + 1 < argc) {
            commandLine = argv[++first];
        } else {
            usage();
            return kCannotRun;
        }
    }
    if (first >= argc) {
        usage();
        return kCannotRun;
    }
    emulator::ProcessSetup setup;
    setup.imagePath = argv[first];
    if (commandLine.empty())
        commandLine =
            platform::JoinCommandLine(std::vector<std::string>(argv + first, argv + argc));
    setup.commandLine = commandLine;

    std::string error;
    auto process = emulator::Process::create(setup, emulator::api::StandardLibraries(), error);
    if (!process) {
        std::cerr << "winrun: " << error << "\n";
        if (pauseAtEnd)
            waitForEnter();
        return kCannotRun;
    }
    process->diagnostics = [](const std::string& message) {
        std::cerr << "winrun: " << message << "\n";
    };
    const std::uint32_t code = process->run();
    std::fflush(stdout);
    if (pauseAtEnd)
        waitForEnter();
    return exitStatus(code);
}
