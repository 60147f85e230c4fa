/*
 * Builds the channel's socket address and frames requests as a u32 length, a u16 command and the
 * text, all little-endian. decodeRequest reverses encodeRequest on a stream buffer and reports
 * through consumed how many bytes the caller should drop.
 */
#include "platform/ipc/instance_channel.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kCommandBytes = 2;

// Appends the low `bytes` bytes of value, least significant first; for bytes=2 and value 0x0102 it
// appends 0x02 and then 0x01.
void putLittleEndian(std::vector<char>& out, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads count bytes at offset as unsigned values, least significant first; the caller keeps offset
// + count within bytes.
std::uint32_t getLittleEndian(std::string_view bytes, std::size_t offset, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                 << (8 * i);
    return value;
}

} // namespace

std::string channelAddress(std::string_view name) {
    if (name.find('/') != std::string_view::npos)
        return std::string(name);
    std::error_code error;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && std::filesystem::is_directory(runtime, error))
        return (std::filesystem::path(runtime) / name).string();
    // The user id in the file name keeps users who share one temporary directory from meeting at
    // the same address.
    return (std::filesystem::temp_directory_path(error) /
            (std::string(name) + "-" + std::to_string(getuid())))
        .string();
}

std::vector<char> encodeRequest(const ChannelRequest& request) {
    std::string_view text = request.text;
    // Cutting the text keeps the length field within what decodeRequest accepts: a 1,500-byte text
    // sends 1,023 bytes, with length 1,025.
    if (text.size() > kChannelTextLimit)
        text = text.substr(0, kChannelTextLimit);
    std::vector<char> out;
    out.reserve(kLengthBytes + kCommandBytes + text.size());
    putLittleEndian(out, static_cast<std::uint32_t>(kCommandBytes + text.size()), kLengthBytes);
    putLittleEndian(out, request.command, kCommandBytes);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::optional<ChannelRequest> decodeRequest(std::string_view bytes, std::size_t& consumed) {
    consumed = 0;
    if (bytes.size() < kLengthBytes)
        return std::nullopt;
    const std::uint32_t length = getLittleEndian(bytes, 0, kLengthBytes);
    // A length below 2 cannot hold the command, and one above 1,025 exceeds any encoded request.
    if (length < kCommandBytes || length > kCommandBytes + kChannelTextLimit) {
        consumed = bytes.size(); // nothing after a bad length can be trusted
        return std::nullopt;
    }
    // The request is incomplete, so consumed stays 0 and the caller waits for more bytes.
    if (bytes.size() < kLengthBytes + length)
        return std::nullopt;
    ChannelRequest request;
    request.command = static_cast<std::uint16_t>(getLittleEndian(bytes, kLengthBytes, 2));
    request.text.assign(bytes.substr(kLengthBytes + kCommandBytes, length - kCommandBytes));
    // The shared block was read as a C string: the text ends at the first NUL.
    if (auto nul = request.text.find('\0'); nul != std::string::npos)
        request.text.resize(nul);
    // consumed also counts any text bytes after the NUL, so the next request starts in the right
    // place.
    consumed = kLengthBytes + length;
    return request;
}

} // namespace platform
