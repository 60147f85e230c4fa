// The table of the messages the program shows, looked up by symbolic id. Each
// area lists its own messages in <area>/<area>_messages.def, in its own range of
// numbers; the numbers never leave the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace scrib {

enum class Msg : std::uint16_t {
    None = 0,
#define SCRIB_MESSAGE(id, number, text) id = number,
#include "analysis/analysis_messages.def"
#include "cms/cms_messages.def"
#include "debugger/debugger_messages.def"
#include "editor/editor_messages.def"
#include "emulator/emulator_messages.def"
#include "frame/frame_messages.def"
#include "project/project_messages.def"
#undef SCRIB_MESSAGE
};

struct MessageEntry {
    Msg id;
    const char* text;
};

// Every entry of the table, in the order the areas list them.
std::span<const MessageEntry> AllMessages();

// The text of a message; an unknown id gives the empty string.
std::string_view MessageText(Msg id);

namespace detail {
template <typename T> auto formatArgument(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else
        return value;
}
std::string formatRuntime(std::string_view format, ...);
} // namespace detail

// printf-style formatting into a std::string; std::string arguments may be passed for %s.
template <typename... Args> std::string Format(std::string_view format, const Args&... args) {
    return detail::formatRuntime(format, detail::formatArgument(args)...);
}

// The message's text formatted with the arguments.
template <typename... Args> std::string MessageFormat(Msg id, const Args&... args) {
    return Format(MessageText(id), args...);
}

} // namespace scrib
