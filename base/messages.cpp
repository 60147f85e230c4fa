/*
 * Finds a message's text by binary search of the merged table and formats printf-style text,
 * trying a 256-byte stack buffer before a heap buffer of the exact length.
 */
#include "base/messages.h"

#include "base/message_table.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace scrib {

namespace {

// vsnprintf uses up a va_list, so the first try reads a copy and the second can still read args; a
// 300-byte text returns 300, too long for 256, and gets a 301-byte vector.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string_view MessageText(MessageId id) {
    const std::span<const MessageEntry> table = AllMessages();
    const auto entry = std::ranges::lower_bound(table, id.number(), {}, &MessageEntry::number);
    if (!id || entry == table.end() || entry->number != id.number())
        return {};
    return entry->text;
}

namespace detail {

std::string formatRuntime(std::string_view format, ...) {
    const std::string terminated(format);
    va_list args;
    va_start(args, format);
    std::string text = vformat(terminated.c_str(), args);
    va_end(args);
    return text;
}

} // namespace detail

} // namespace scrib
