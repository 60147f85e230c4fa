// Yarn's string table: every text the program shows, looked up by symbolic id.
// The framework lists its texts in framework_messages.def and the program its
// own in yarn/yarn_messages.def, each in its own range of numbers. Boxes go
// through the UI services (platform/ui_services.h) and carry the program's title.
#pragma once

#include "base/format.h"
#include "platform/ui_services.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The message's text with printf-style arguments; std::string may be passed for %s.
template <typename... Args> std::string Format(Msg id, const Args&... args) {
    return scrib::Format(Text(id), args...);
}

// Boxes titled with the program's name.
void ShowError(std::string_view text);
void ShowMessage(std::string_view text);
bool AskYesNo(std::string_view text);
platform::Answer AskYesNoCancel(std::string_view text);

} // namespace yarn
