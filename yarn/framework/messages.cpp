#include "yarn/framework/messages.h"

#include <algorithm>

namespace yarn {

namespace {

constexpr MessageEntry kMessages[] = {
#define YARN_MESSAGE(id, number, text) {Msg::id, text},
#include "yarn/framework/framework_messages.def"
#include "yarn/yarn_messages.def"
#undef YARN_MESSAGE
};

std::string_view title() {
    return Text(Msg::ProgramTitle);
}

} // namespace

std::span<const MessageEntry> AllMessages() {
    return kMessages;
}

std::string_view Text(Msg id) {
    const auto* entry = std::find_if(std::begin(kMessages), std::end(kMessages),
                                     [id](const MessageEntry& e) { return e.id == id; });
    return entry == std::end(kMessages) ? std::string_view() : entry->text;
}

void ShowError(std::string_view text) {
    platform::ui().showError(title(), text);
}

void ShowMessage(std::string_view text) {
    platform::ui().showMessage(title(), text);
}

bool AskYesNo(std::string_view text) {
    return platform::ui().askYesNo(title(), text);
}

platform::Answer AskYesNoCancel(std::string_view text) {
    return platform::ui().askYesNoCancel(title(), text);
}

} // namespace yarn
