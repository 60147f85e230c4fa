// printf-style formatting into a std::string, for the texts of messages.
// Cost: one vsnprintf into a stack buffer, a second one for texts over 255 bytes.
// Failure: a format vsnprintf rejects gives the empty string.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace scrib {

namespace detail {
template <typename T> auto formatArgument(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else
        return value;
}
std::string formatRuntime(std::string_view format, ...);
} // namespace detail

// std::string arguments may be passed for %s.
template <typename... Args> std::string Format(std::string_view format, const Args&... args) {
    return detail::formatRuntime(format, detail::formatArgument(args)...);
}

} // namespace scrib
