/*
 * Starts a tool with its standard error piped, reads the pipe in chunks and splits the stream into
 * lines. Each line passes through the noise filter and TranslateDiagnostic before being printed on
 * our own standard error. The exit code is returned after the pipe is drained.
 */
#include "toolchain/support/tool_run.h"

#include "platform/process.h"
#include "toolchain/support/diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace toolchain {

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int RunTranslated(const std::vector<std::string>& argv, std::string_view toolName,
                  const NoiseFilter& isNoise) {
    platform::ProcessOptions options;
    options.error = platform::StreamSpec::pipe();
    // Plain ASCII quotes in the messages: the IDE shows single-byte text.
    options.environment.emplace_back("LC_ALL", "C");

    std::string why;
    const std::unique_ptr<platform::Process> process =
        platform::Process::start(argv, options, &why);
    if (!process) {
        PrintLine(ToolErrorLine(toolName, "cannot run " + why));
        return -1;
    }
    // Taken once, before reading, so that relative file names in all messages resolve against the
    // directory the tool was started in.
    const std::filesystem::path directory = std::filesystem::current_path();
    auto emit = [&](std::string_view text) {
        if (isNoise && isNoise(text))
            return;
        if (auto line = TranslateDiagnostic(text, directory, toolName))
            PrintLine(*line);
    };
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(process->errorFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        // A line split across two reads stays in pending until its newline arrives. A final line
        // without a newline is emitted after end of file.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            emit(std::string_view(pending).substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty())
        emit(pending);
    process->wait();
    return process->exitCode();
}

} // namespace toolchain
