// The table of the messages the program shows. Each area owns its messages: it
// lists them in <area>/<area>_messages.def (SCRIB_MESSAGE(id, number, text)), and
// its header <area>/<area>_messages.h declares their ids with the area's range,
//     SCRIB_MESSAGE_AREA(Cms, 4000, 4999) {
//     #include "cms/cms_messages.def"
//     };
// so that `Msg::Name` names a message wherever the area's header is included, and
// editing one area's texts recompiles that area and base/message_table.cpp only.
// The table checks at compile time that every number lies in its area's range
// and is used once. The numbers never leave the program.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace scrib {

// The numbers an area's messages may take, both ends included.
struct MessageRange {
    std::uint16_t first;
    std::uint16_t last;
};

// The range of an area's enum of ids, given by SCRIB_MESSAGE_AREA.
template <typename Ids> struct MessageArea;

template <typename Ids>
concept MessageIds = std::is_enum_v<Ids> && requires {
    { MessageArea<Ids>::range } -> std::convertible_to<MessageRange>;
};

// One message of any area, or none.
class MessageId {
public:
    constexpr MessageId() = default;
    template <MessageIds Ids>
    constexpr MessageId(Ids id) : number_(static_cast<std::uint16_t>(id)) {}

    constexpr std::uint16_t number() const { return number_; }
    constexpr explicit operator bool() const { return number_ != 0; }
    friend constexpr bool operator==(MessageId, MessageId) = default;

private:
    std::uint16_t number_ = 0;
};

namespace Msg {
// No message: a default, or "nothing went wrong".
inline constexpr MessageId None{};
} // namespace Msg

// The text of a message; no message gives the empty string. A binary search of
// the table sorted by number.
std::string_view MessageText(MessageId id);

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
template <typename... Args> std::string MessageFormat(MessageId id, const Args&... args) {
    return Format(MessageText(id), args...);
}

} // namespace scrib

// Opens the enum scrib::Msg::<area>Message, whose enumerators the area's list
// gives, and gives its range of numbers.
#define SCRIB_MESSAGE_AREA(area, first, last)                                                      \
    namespace scrib::Msg {                                                                         \
    enum area##Message : std::uint16_t;                                                            \
    }                                                                                              \
    template <> struct scrib::MessageArea<scrib::Msg::area##Message> {                             \
        static constexpr MessageRange range{first, last};                                          \
    };                                                                                             \
    enum scrib::Msg::area##Message : std::uint16_t

// An entry of a list read inside SCRIB_MESSAGE_AREA: an enumerator. The message
// table reads the lists again with a definition of its own.
#define SCRIB_MESSAGE(id, number, text) id = number,
