/*
 * Holds the plumbing the cms commands share. Every complaint and every box the library shows
 * becomes one "cms: " line on standard error. ParseArguments splits a command's arguments into
 * options and operands. CommandLineUi answers the library's yes/no questions either from the -f
 * choice or from a line typed on standard input.
 */
#include "cms/tool/tool_support.h"

#include "base/messages.h"
#include "cms/cms_messages.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace scrib::cms {

namespace {

// %.*s prints exactly text.size() bytes, so the view needs no terminating NUL.
void say(std::string_view text) {
    std::fprintf(stderr, "cms: %.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace

void Complain(const std::string& text) {
    say(text);
}

std::optional<Arguments> ParseArguments(std::span<char*> args,
                                        std::span<const std::string_view> flags,
                                        std::span<const std::string_view> withValue) {
    Arguments parsed;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        // Everything after "--" is an operand, as is any argument shorter than two characters or
        // not starting with '-'. For example, "cat - x" gives the files "-" and "x".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            parsed.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            // A repeated option keeps a single entry; for options with a value, the last one given
            // wins.
            parsed.options[arg] = "";
        } else if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end() &&
                   i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, even "-x". An option
            // needing a value that comes last has none and falls through to the complaint.
            parsed.options[arg] = args[++i];
        } else {
            Complain(
                MessageFormat(Msg::CmsToolBadUsage, MessageFormat(Msg::CmsToolUnknownOption, arg)));
            return std::nullopt;
        }
    }
    return parsed;
}

bool WrongCount(const Arguments& arguments, std::size_t expected, const char* command) {
    if (arguments.files.size() == expected)
        return false;
    Complain(
        MessageFormat(Msg::CmsToolBadUsage, MessageFormat(Msg::CmsToolWrongArguments, command)));
    return true;
}

void CommandLineUi::showError(std::string_view, std::string_view text) {
    say(text);
}

void CommandLineUi::showMessage(std::string_view, std::string_view text) {
    say(text);
}

// When the answer is fixed, it is still echoed as "yes (-f)" or "no", so the output shows what was
// decided.
bool CommandLineUi::askYesNo(std::string_view, std::string_view text) {
    if (answerYes_ || !askTerminal_) {
        say(std::string(text) + (answerYes_ ? " yes (-f)" : " no"));
        return answerYes_;
    }
    std::fprintf(stderr, "cms: %.*s [y/n] ", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::string answer;
    // End of input or a failed read counts as No, and "no" is printed to finish the prompt line.
    if (!std::getline(std::cin, answer)) {
        std::fputs("no\n", stderr);
        return false;
    }
    // Only the first character counts: "yes" or "Y" is yes, and an empty line or anything else is
    // no.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

} // namespace scrib::cms
