// winrun: runs a 32-bit Windows console program in the emulator.
//
//   winrun [--pause] [--command-line TEXT] [--debug-connect SOCKET] PROGRAM [ARGUMENT...]
//
// The program gets PROGRAM and the ARGUMENTs as its command line (or TEXT as it
// stands), this process's standard streams as its console, and its exit code
// becomes winrun's (see the help text for codes above 255). With --debug-connect
// it starts under the control of the debugger listening on SOCKET; otherwise a
// debugger may attach to it by this process's id.
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"
#include "emulator/host/attach_listener.h"
#include "emulator/host/debugger_connection.h"
#include "platform/command_line.h"
#include "platform/debugapi/runtime_directory.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace emulator;
using namespace platform::debugapi;

constexpr int kCannotRun = 126;

struct Options {
    bool pause = false;
    std::string commandLine;
    std::string debugSocket;
    std::vector<std::string> program; // the program and its arguments
};

constexpr const char* kUsage =
    "usage: winrun [--pause] [--command-line TEXT] [--debug-connect SOCKET] PROGRAM "
    "[ARGUMENT...]\n";

constexpr const char* kHelp =
    "Runs a 32-bit Windows console program in the emulator.\n"
    "\n"
    "  --pause               wait for Enter when the program has ended\n"
    "  --command-line TEXT   the program's command line, instead of PROGRAM ARGUMENT...\n"
    "  --debug-connect SOCKET  start under the debugger listening on SOCKET\n"
    "\n"
    "Exit status: the program's exit code when it is 0 to 255. A Windows exit code is\n"
    "32 bits and an exit status 8: a larger code (or a negative one) gives its low byte,\n"
    "or 255 when that byte is 0, and winrun says so on standard error. 126: the\n"
    "program cannot be run.\n";

void usage() {
    std::cerr << kUsage;
}

bool wantsHelp(int argc, char** argv) {
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

bool parse(int argc, char** argv, Options& options) {
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        const std::string option = argv[at];
        if (option == "--pause")
            options.pause = true;
        else if (option == "--command-line" && at + 1 < argc)
            options.commandLine = argv[++at];
        else if (option == "--debug-connect" && at + 1 < argc)
            options.debugSocket = argv[++at];
        else
            return false;
    }
    if (at >= argc)
        return false;
    options.program.assign(argv + at, argv + argc);
    return true;
}

// A Linux exit status for the program's 32-bit exit code: its low byte, but never
// 0 for a code that is not 0. A code that does not fit is told on standard error,
// unless a debugger ran the program: it has shown the whole code itself.
int exitStatus(std::uint32_t code, bool tell) {
    if (code <= 0xFF)
        return static_cast<int>(code);
    const int status = (code & 0xFF) ? static_cast<int>(code & 0xFF) : 255;
    if (!tell)
        return status;
    std::cerr << "winrun: the exit code " << code;
    if (static_cast<std::int32_t>(code) < 0)
        std::cerr << " (" << static_cast<std::int32_t>(code) << ")";
    std::cerr << " does not fit an exit status; winrun exits with " << status << "\n";
    return status;
}

void waitForEnter() {
    std::fputs("\nPress Enter to continue...", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path.c_str());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 &&
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

} // namespace

int main(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return kCannotRun;
    }
    ProcessSetup setup;
    setup.imagePath = options.program.front();
    setup.commandLine = options.commandLine.empty() ? platform::JoinCommandLine(options.program)
                                                    : options.commandLine;

    int debugSocket = -1;
    if (!options.debugSocket.empty()) {
        debugSocket = connectTo(options.debugSocket);
        if (debugSocket < 0) {
            std::cerr << "winrun: cannot reach the debugger at " << options.debugSocket << "\n";
            return kCannotRun;
        }
    }

    std::string error;
    std::unique_ptr<Process> process;
    try {
        process = Process::create(setup, api::StandardLibraries(), error);
    } catch (const std::exception& failure) {
        error = setup.imagePath + ": " + failure.what();
    }
    if (!process) {
        if (debugSocket >= 0) {
            // The debugger learns why; it shows the text itself.
            std::error_code missing;
            const std::uint32_t code = std::filesystem::exists(setup.imagePath, missing)
                                           ? kErrorBadExeFormat
                                           : kErrorFileNotFound;
            wire::Send(debugSocket, wire::Hello(false, code, error, ::getpid(), 0));
            ::close(debugSocket);
        } else {
            std::cerr << "winrun: " << error << "\n";
        }
        if (options.pause)
            waitForEnter();
        return kCannotRun;
    }
    process->diagnostics = [](const std::string& message) {
        std::cerr << "winrun: " << message << "\n";
    };

    std::unique_ptr<host::DebuggerConnection> debugger;
    host::AttachListener listener(*process);
    if (debugSocket >= 0) {
        // Ctrl+C at the debugger's terminal is the debugger's: it breaks in.
        std::signal(SIGINT, SIG_IGN);
        debugger = std::make_unique<host::DebuggerConnection>(*process, debugSocket);
        debugger->sendHello(true, 0, {});
        debugger->start();
        process->attachDebugger(debugger.get(), false);
    } else {
        std::string listenError;
        listener.start(listenError); // without it the program still runs, not attachable
    }

    const std::uint32_t code = process->run();
    listener.finish();
    if (debugger)
        debugger->finish();
    std::fflush(stdout);
    if (options.pause)
        waitForEnter();
    return exitStatus(code, !debugger);
}
