// Yarn's string table: every text the program shows, looked up by symbolic id.
// The framework lists its texts in framework_messages.def and the program its
// own in yarn/yarn_messages.def, each in its own range of numbers. Boxes go
// through the UI services (platform/ui_services.h) and carry the program's title.
#pragma once

#include "platform/ui_services.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace yarn {

enum class Msg : std::uint16_t {
#define YARN_MESSAGE(id, number, text) id = number,
#include "yarn/framework/framework_messages.def"
#include "yarn/yarn_messages.def"
#undef YARN_MESSAGE
};

struct MessageEntry {
    Msg id;
    const char* text;
};

std::span<const MessageEntry> AllMessages();

// The text of a message; an unknown id gives the empty string.
std::string_view Text(Msg id);

namespace detail {
template <typename T> auto formatArgument(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else
        return value;
}
std::string formatRuntime(const char* format, ...);
} // namespace detail

// The message's text with printf-style arguments; std::string may be passed for %s.
template <typename... Args> std::string Format(Msg id, const Args&... args) {
    return detail::formatRuntime(std::string(Text(id)).c_str(), detail::formatArgument(args)...);
}

// Boxes titled with the program's name.
void ShowError(std::string_view text);
void ShowMessage(std::string_view text);
bool AskYesNo(std::string_view text);
platform::Answer AskYesNoCancel(std::string_view text);

} // namespace yarn
