// What the commands of the cms program share: options, complaints on standard
// error, and the boxes of the library as lines and questions on the terminal.
#pragma once

#include "platform/ui_services.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

enum ExitCode { kSuccess = 0, kDifferent = 1, kTrouble = 2 };

// "cms: TEXT" on standard error.
void Complain(const std::string& text);

// Options (with their values) and the remaining operands of one command.
struct Arguments {
    std::map<std::string, std::string> options;
    std::vector<std::string> files;

    bool has(const std::string& option) const { return options.count(option) > 0; }
    std::string value(const std::string& option, std::string fallback = {}) const {
        const auto found = options.find(option);
        return found == options.end() ? fallback : found->second;
    }
};

// `flags` take no value, `withValue` take the next argument; anything else that
// starts with '-' is refused with a complaint.
std::optional<Arguments> ParseArguments(std::span<char*> args,
                                        std::span<const std::string_view> flags,
                                        std::span<const std::string_view> withValue);
// Complains unless there are `expected` operands.
bool WrongCount(const Arguments& arguments, std::size_t expected, const char* command);

// Boxes become lines on standard error; questions take the answer the command
// line gave, or with `askTerminal` the answer typed on standard input (no
// answer, as at the end of the input, is No).
class CommandLineUi : public platform::ConsoleUi {
public:
    explicit CommandLineUi(bool answerYes, bool askTerminal = false)
        : answerYes_(answerYes), askTerminal_(askTerminal) {}
    void showError(std::string_view, std::string_view text) override;
    void showMessage(std::string_view, std::string_view text) override;
    bool askYesNo(std::string_view, std::string_view text) override;

private:
    bool answerYes_;
    bool askTerminal_;
};

} // namespace scrib::cms
