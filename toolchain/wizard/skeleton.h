// What wizard.exe makes: the skeleton of a console program, a Windows program
// (with its resource script) or a DLL, and the answer it gives the IDE.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wizard {

enum class ProgramKind { Console, Windows, Dll };

struct WizardRequest {
    std::string projectName;
    std::string projectPath;
    std::string answerFile;
    ProgramKind kind = ProgramKind::Windows;
    bool accept = false; // make the skeleton without showing the dialog
};

// "/prjname:NAME /prjpath:DIR /out:FILE [/console | /dll] [/scrib:N] [/accept]";
// none, with `error` set, when a required option is missing or one is unknown.
std::optional<WizardRequest> ParseWizardArguments(const std::vector<std::string>& arguments,
                                                  std::string& error);

struct SkeletonFile {
    std::string path;
    std::string text;
};

// The files for the request: "<path>/<name>.c", and for a Windows program
// "<path>/<name>.rc". Text files with CR LF line ends.
std::vector<SkeletonFile> MakeSkeleton(const WizardRequest& request);

// Writes the files that do not exist yet (existing ones are kept as they are)
// and then the answer file. False, with `error` set, when a file cannot be written.
bool WriteSkeleton(const WizardRequest& request, std::string& error);

// "Project:<name>", then "Source:" and "Resource:" lines with the files' paths.
std::string AnswerText(const WizardRequest& request, const std::vector<SkeletonFile>& files);

} // namespace wizard
