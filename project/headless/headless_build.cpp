/*
 * Runs a build or a makefile generation from the command line without windows. RunHeadlessCommand
 * recognises the two options and installs a console UI that prints each question to standard error
 * and answers Yes. run then loads the project list and the compiler root, opens the named project,
 * does the work and saves the project. Saving is turned off while the command works and turned
 * back on only for that final save.
 */
#include "project/headless/headless_build.h"

#include "platform/ui_services.h"
#include "project/build/build_runner.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_argument.h"
#include "project/project_lifecycle.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"

#include <cstdio>

namespace scrib {

namespace {

// The exit code for every failure of the command; a usage error gives 2 instead.
constexpr int kFailure = 1;

// Boxes go to standard error; every question is answered Yes, so that a missing
// makefile or make directory is made.
class HeadlessUi : public platform::ConsoleUi {
public:
    bool askYesNo(std::string_view title, std::string_view text) override {
        std::fprintf(stderr, "%.*s: %.*s Yes\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(text.size()), text.data());
        return true;
    }
    // There is no Cancel: a three-way question gets Yes as well.
    platform::Answer askYesNoCancel(std::string_view title, std::string_view text) override {
        return askYesNo(title, text) ? platform::Answer::Yes : platform::Answer::No;
    }
};

bool loadProjectList() {
    SettingsKeysScope scope;
    // A settings key that cannot be opened stops the command before any project is looked up.
    if (!OpenSettingsKey({}, true))
        return false;
    ideState().projectNames = EnumerateProjectKeys();
    return true;
}

// The project's key gets what the command changed; the global settings are left alone.
void saveProject() {
    // Saving was turned off in run; it is turned on just for these two saves.
    ideState().savingEnabled = true;
    SaveProjectSettings();
    SaveProjectData(kProjectFilesPart);
}

int run(const std::string& command, const std::string& argument) {
    ReportUnusableSettingsStore();
    if (!loadProjectList() || !ReadCompilerRoot())
        return kFailure;
    const auto name = ProjectOfArgument(argument);
    if (!name || !OpenProject(*name))
        return kFailure;
    IdeState& state = ideState();
    state.savingEnabled = false;
    Project& project = state.project;
    int exitCode = kFailure;
    if (command == "--generate-makefile") {
        exitCode = GenerateMakefile(project) ? 0 : kFailure;
    } else if (StartBuild()) {
        WaitForBuild();
        // A negative exit code on the project counts as a failure; 0 and make's own codes are
        // passed through.
        exitCode = project.exitCode >= 0 ? project.exitCode : kFailure;
    }
    // The project is saved even after a failed build or generation, once it has been opened.
    saveProject();
    return exitCode;
}

} // namespace

std::optional<int> RunHeadlessCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty() || (arguments[0] != "--make" && arguments[0] != "--generate-makefile"))
        return std::nullopt;
    HeadlessUi ui;
    // The console UI stays installed until the function returns, so the usage message goes out
    // with it in place.
    platform::ScopedUi scope(ui);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: scrib --make PROJECT | --generate-makefile PROJECT\n");
        return 2;
    }
    return run(arguments[0], arguments[1]);
}

} // namespace scrib
