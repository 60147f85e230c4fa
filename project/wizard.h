// The application wizard of the compiler root (bin/wizard.exe): it writes the
// skeleton of a new program and names its files in an answer file.
#pragma once

#include "project/project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

struct WizardAnswer {
    std::string projectName;
    std::vector<std::string> files;
};

// Up to three lines "label:value": the project name, then up to two files. A file
// under `projectPath` loses that directory. Reading stops at the first line
// without a colon or without a line end.
WizardAnswer ParseWizardAnswer(std::string_view text, std::string_view projectPath);

// The wizard's command line for `project`, answering into `answerFile`.
std::string WizardCommandLine(const Project& project, const std::string& answerFile);

// Runs the wizard for `project` (the main window minimised meanwhile) and takes
// its answer: the project name and the files. The wizard's exit code, or 0 when
// the answer cannot be read.
int RunWizard(Project& project);

} // namespace scrib
