/*
 * Turns a command-line project argument into a known project name. ProjectOfArgument sends a name
 * ending in .prj to importProjectFile, which reads the file and stores it under the file's
 * absolute directory unless the registry already maps that project to the same directory. Any
 * other argument must match a known project name, compared ignoring case. TakeProjectArgument
 * separately strips a --project= option from an argument vector and returns its value.
 */
#include "project/project_argument.h"

#include "base/report.h"
#include "platform/registry.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_transfer.h"

#include <algorithm>
#include <filesystem>

namespace scrib {

namespace {

constexpr std::string_view kProjectOption = "--project=";

// The project of a .prj file, imported into the file's directory unless it is
// registered there already.
std::optional<std::string> importProjectFile(const std::string& path) {
    const auto file = ReadProjectFile(path);
    if (!file)
        return std::nullopt;
    // absolute() comes before lexically_normal(), so a relative path gives the same directory
    // string the registry holds. For example, "a/../p.prj" run from /w gives "/w".
    const std::string directory =
        std::filesystem::absolute(path).lexically_normal().parent_path().string();
    if (IsProjectName(file->projectName)) {
        auto key = platform::registry().currentUser().openKey(file->keyPath);
        if (key && key->readValue("ProjectPath") == directory)
            return file->projectName;
    }
    if (!StoreProjectFile(*file, directory))
        return std::nullopt;
    return file->projectName;
}

} // namespace

std::optional<std::string> ProjectOfArgument(const std::string& argument) {
    if (argument.ends_with(".prj"))
        return importProjectFile(argument);
    if (IsProjectName(argument))
        return argument;
    ReportError(MessageFormat(Msg::CannotOpenProject, argument));
    return std::nullopt;
}

std::optional<std::string> TakeProjectArgument(std::vector<std::string>& arguments) {
    const auto option = std::ranges::find_if(arguments, [](const std::string& argument) {
        return argument.starts_with(kProjectOption);
    });
    if (option == arguments.end())
        return std::nullopt;
    // Only the first match is removed. "--project=" with no value still counts as given and yields
    // an empty name.
    std::string project = option->substr(kProjectOption.size());
    arguments.erase(option);
    return project;
}

} // namespace scrib
