/*
 * Answers the help and version requests from the raw arguments, and formats the program file's
 * modification time for the version text. Help is checked first, so a list holding both requests
 * prints only the usage.
 */
#include "frame/startup/program_information.h"

#include "base/messages.h"
#include "frame/frame_messages.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace scrib {

namespace {

bool asks(const std::vector<std::string>& arguments,
          std::initializer_list<std::string_view> names) {
    // An option counts anywhere in the list, but only as a whole argument, so "--helpme" asks for
    // nothing.
    return std::ranges::any_of(arguments, [&](const std::string& argument) {
        return std::ranges::find(names, argument) != names.end();
    });
}

} // namespace

std::string ProgramFileTime() {
    struct stat status {};
    // The time comes from the /proc/self/exe link; when stat fails, the text for an unknown
    // version is returned instead.
    if (::stat("/proc/self/exe", &status) != 0)
        return std::string(MessageText(Msg::VersionNotKnown));
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

std::optional<int> PrintProgramInformation(const std::vector<std::string>& arguments,
                                           std::ostream& out) {
    if (asks(arguments, {"--help", "-h", "/?"})) {
        out << MessageText(Msg::UsageText) << '\n';
        return 0;
    }
    if (asks(arguments, {"--version"})) {
        out << MessageFormat(Msg::VersionText, std::string(SCRIB_VERSION), ProgramFileTime())
            << '\n';
        return 0;
    }
    return std::nullopt;
}

} // namespace scrib
