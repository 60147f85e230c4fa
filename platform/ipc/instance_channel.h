// The channel between Scrib and other programs of the same user: a second
// instance finds the first through it, and tools send the first one commands
// (open a file, add a function, ask the client size) with a short text.
// Plain C++; local_socket_channel.h gives the implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The texts travel as they did through the 1,024-byte shared block: at most
// 1,023 bytes, since the block ends with a NUL.
inline constexpr std::size_t kChannelTextLimit = 1023;

struct ChannelRequest {
    std::uint16_t command = 0;
    std::string text;
};

// Runs in the owner's interface thread; the result goes back to the sender.
using ChannelHandler = std::function<std::uint32_t(const ChannelRequest&)>;

// The channel's address for `name`: a name with a '/' is used as it is;
// otherwise it lives in $XDG_RUNTIME_DIR (private to the user) or, without
// one, in the temporary directory with the user id in its name.
std::string channelAddress(std::string_view name);

// Wire format, little-endian: u32 length of what follows | u16 command | text.
// The answer is one u32.
std::vector<char> encodeRequest(const ChannelRequest& request);
// Decodes one complete request from the front of `bytes`. `consumed` is 0 while
// the request is incomplete; none with consumed > 0 means a malformed request.
std::optional<ChannelRequest> decodeRequest(std::string_view bytes, std::size_t& consumed);

} // namespace platform
