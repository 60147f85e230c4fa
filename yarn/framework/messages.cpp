/*
 * Holds the message table and formats and shows messages from it. The same .def files that define
 * the Msg enum fill kMessages, so every id has its text. Format sends its arguments to
 * formatRuntime. The boxes take their title from the ProgramTitle message.
 */
#include "yarn/framework/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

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
    // Linear search through the table; an id that is not found gives an empty view, not a null
    // pointer.
    const auto* entry = std::find_if(std::begin(kMessages), std::end(kMessages),
                                     [id](const MessageEntry& e) { return e.id == id; });
    return entry == std::end(kMessages) ? std::string_view() : entry->text;
}

std::string detail::formatRuntime(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list counting;
    // The first vsnprintf uses up its va_list, so the measuring pass works on a copy and the real
    // pass uses the original.
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    // A negative length, from an encoding error, gives an empty string. With "%d files" and 12,
    // length is 8 and the buffer gets 8 characters.
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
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
