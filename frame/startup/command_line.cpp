/*
 * Turns the raw command-line arguments into a StartupRequest, and the file arguments into an
 * OpenPlan. ParseCommandLine sorts each argument into one of three kinds: a long option, a
 * single-letter option read by optionOf, or a file argument kept as typed. PlanFileArguments later
 * expands those file arguments one at a time through ExpandFileArgument. That function resolves a
 * plain name or a wildcard pattern into the full paths of regular files.
 */
#include "frame/startup/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <glob.h>

namespace scrib {

namespace {

namespace fs = std::filesystem;

// "/w", "-n", "/d1234": the letter and the number after it.
std::optional<std::pair<char, std::string>> optionOf(const std::string& argument) {
    // A lone "/" or "-", or anything not starting with one, is no option, and the caller keeps it
    // as a file name.
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
        return std::nullopt;
    const char letter = argument[1];
    const std::string rest = argument.substr(2);
    // Only digits may follow the letter, so "/d1234" gives ('d', "1234"), while "/dx" or
    // "--version" is no option.
    if (!std::all_of(rest.begin(), rest.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    static const std::string kLetters = "dDpefFwnN";
    const bool takesNumber = letter == 'd' || letter == 'D' || letter == 'p' || letter == 'e';
    // A letter outside the set, or a number after a letter that takes none ("/w5"), also makes the
    // argument a file name.
    if (kLetters.find(letter) == std::string::npos || (!rest.empty() && !takesNumber))
        return std::nullopt;
    return std::make_pair(letter, rest);
}

bool hasWildcard(const std::string& name) {
    return name.find_first_of("*?[") != std::string::npos;
}

bool isExecutable(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".exe";
}

} // namespace

StartupRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    StartupRequest request;
    for (const std::string& argument : arguments) {
        if (argument == "--remote") {
            request.remote = true;
            continue;
        }
        if (argument.starts_with("--screenshots=")) {
            // The directory is everything after the 14 characters of "--screenshots=", and it may
            // be empty.
            request.screenshotDirectory = argument.substr(14);
            continue;
        }
        auto option = optionOf(argument);
        if (!option) {
            request.fileArguments.push_back(argument);
            continue;
        }
        const auto& [letter, number] = *option;
        switch (letter) {
        // The attach letters switch off the start-up features even without a number; in that case
        // no process id is set.
        case 'd':
        case 'D':
        case 'p':
            if (!number.empty())
                request.attachProcessId = std::stol(number);
            request.startupFeatures = false;
            break;
        case 'e':
            if (!number.empty())
                request.attachEvent = std::stol(number);
            break;
        case 'f':
        case 'F':
            request.startupFeatures = false;
            request.restoreSession = false;
            break;
        case 'w':
            // A /w run neither restores the previous session nor writes settings at exit.
            request.showBanner = false;
            request.restoreSession = false;
            request.saveSettingsAtExit = false;
            break;
        case 'n':
        case 'N':
            request.saveSettingsAtExit = false;
            break;
        }
    }
    return request;
}

std::vector<std::string> ExpandFileArgument(const std::string& argument) {
    std::vector<std::string> matches;
    std::error_code error;
    // A plain name yields its normalized absolute path only when it names an existing regular
    // file; directories and missing names give nothing.
    if (!hasWildcard(argument)) {
        if (fs::is_regular_file(argument, error))
            matches.push_back(fs::absolute(argument, error).lexically_normal().string());
        return matches;
    }
    glob_t found{};
    // A pattern without matches makes glob fail, which leaves the result empty and the argument
    // unmatched.
    if (glob(argument.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            if (fs::is_regular_file(found.gl_pathv[i], error))
                matches.push_back(
                    fs::absolute(found.gl_pathv[i], error).lexically_normal().string());
    }
    globfree(&found);
    // Sorting first lets unique drop repeated paths, and it leaves the result in name order.
    std::sort(matches.begin(), matches.end());
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    return matches;
}

OpenPlan PlanFileArguments(const std::vector<std::string>& fileArguments) {
    OpenPlan plan;
    for (std::size_t i = 0; i < fileArguments.size(); ++i) {
        const auto matches = ExpandFileArgument(fileArguments[i]);
        // An argument that matches nothing is recorded but does not stop the plan.
        if (matches.empty())
            plan.unmatched.push_back(fileArguments[i]);
        for (const std::string& match : matches) {
            // The first executable ends the plan. Its debuggee arguments are the raw arguments
            // after the one that matched it, still unexpanded, and no later matches or arguments
            // are opened. Example: {"a.cpp", "prog.exe", "*.h"} opens a.cpp and debugs prog.exe
            // with {"*.h"}.
            if (isExecutable(match)) {
                plan.debug = ExecutableRequest{
                    match, {fileArguments.begin() + static_cast<long>(i) + 1, fileArguments.end()}};
                return plan;
            }
            // A file reached through two arguments is opened only once, at its first position.
            if (std::find(plan.files.begin(), plan.files.end(), match) == plan.files.end())
                plan.files.push_back(match);
        }
    }
    return plan;
}

} // namespace scrib
