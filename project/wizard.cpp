/*
 * Runs the external application wizard and merges its answer into a Project. RunWizard creates a
 * uniquely named empty answer file and builds the wizard's command line from the project. It runs
 * the wizard with the main window minimised, then reads and deletes the answer file. The exit code
 * is judged before the answer: -1 means the wizard could not start and 0 means it was cancelled.
 * Only after that is the text parsed by ParseWizardAnswer into a name and files, which are merged
 * without duplicates.
 */
#include "project/wizard.h"

#include "base/report.h"
#include "platform/command_line.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/run_and_wait.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace scrib {

namespace {

// Any bytes of the answer past the first 8192 are never read.
constexpr std::size_t kAnswerLimit = 8192;
constexpr int kAnswerLines = 3;

// A file name of our own in the current directory for the wizard's answer.
std::string makeAnswerFile() {
    // mkstemp replaces the six X characters in place and creates the file, so the name is unique
    // in the current directory. The descriptor is closed at once because only the name is handed
    // to the wizard.
    std::string pattern = JoinPath(CurrentDirectory(), "scrwXXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

std::optional<std::string> readAnswer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kAnswerLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes actually read, so a short answer shrinks the buffer to its own
    // length.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string withoutCarriageReturn(std::string_view line) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace

WizardAnswer ParseWizardAnswer(std::string_view text, std::string_view projectPath) {
    WizardAnswer answer;
    for (int n = 0; n < kAnswerLines; ++n) {
        const auto end = text.find('\n');
        // The colon is searched over all remaining text. If the next colon lies on a later line,
        // then colon > end and parsing stops.
        const auto colon = text.find(':');
        if (end == std::string_view::npos || colon == std::string_view::npos || colon > end)
            break;
        // The value is everything after the first colon up to the line end, minus a trailing CR.
        // For example, "Name:hello\r\n" gives "hello".
        std::string value = withoutCarriageReturn(text.substr(colon + 1, end - colon - 1));
        text.remove_prefix(end + 1);
        if (n == 0) {
            answer.projectName = std::move(value);
            continue;
        }
        // For example, with projectPath "/p/hello", the line "File:/p/hello/main.c" becomes
        // "main.c".
        if (!projectPath.empty() && value.starts_with(projectPath)) {
            value.erase(0, projectPath.size());
            if (value.starts_with('/'))
                value.erase(0, 1);
        }
        answer.files.push_back(std::move(value));
    }
    return answer;
}

std::string WizardCommandLine(const Project& project, const std::string& answerFile) {
    std::vector<std::string> arguments = {
        ideState().compilerRoot + "/bin/wizard.exe",
        "/scrib:" + std::to_string(::getpid()),
        "/prjname:" + project.name,
        "/prjpath:" + project.projectPath,
        "/out:" + answerFile,
    };
    // If both flags are set, /dll wins over /console.
    if (project.compilerFlags & CompilerFlags::DynamicLibrary)
        arguments.push_back("/dll");
    else if (project.compilerFlags & CompilerFlags::ConsoleApplication)
        arguments.push_back("/console");
    return platform::JoinCommandLine(arguments);
}

int RunWizard(Project& project) {
    const std::string answerFile = makeAnswerFile();
    if (answerFile.empty()) {
        ReportError(MessageFormat(Msg::FileNotWritable, CurrentDirectory()));
        return 0;
    }
    const std::string commandLine = WizardCommandLine(project, answerFile);
    ProjectHost& host = projectHost();
    host.minimiseMainWindow();
    // The main window is restored whatever the wizard returned, before any result is examined.
    const int exitCode = RunAndWait(commandLine);
    host.restoreMainWindow();

    const std::optional<std::string> text = readAnswer(answerFile);
    // The answer file is removed right after reading, so every return path below leaves nothing
    // behind.
    std::remove(answerFile.c_str());
    if (exitCode == -1) {
        ReportError(MessageFormat(Msg::CannotExecute, commandLine));
        return 0;
    }
    if (exitCode == 0) // cancelled
        return 0;
    if (!text || text->empty()) {
        ReportError(MessageFormat(Msg::WizardNoAnswer, answerFile));
        return 0;
    }
    WizardAnswer answer = ParseWizardAnswer(*text, project.projectPath);
    // A valid name is taken if it is the project's current name, or if IsProjectName rejects it.
    if (IsValidProjectName(answer.projectName) &&
        (answer.projectName == project.name || !IsProjectName(answer.projectName)))
        project.name = std::move(answer.projectName);
    // Files already in the project are skipped, so repeated names are not added. New files keep
    // the wizard's order.
    for (std::string& file : answer.files)
        if (std::ranges::find(project.files, file) == project.files.end())
            project.files.push_back(std::move(file));
    return exitCode;
}

} // namespace scrib
