// Bounds-checked little-endian reads over a byte range. Every read says whether
// it fitted; nothing here can read outside the range it was given.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace emulator::pe {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::span<const std::uint8_t>> slice(std::uint64_t offset,
                                                       std::uint64_t length) const {
        if (!contains(offset, length))
            return std::nullopt;
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    std::optional<std::uint8_t> u8(std::uint64_t offset) const {
        return read<std::uint8_t>(offset);
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        return read<std::uint16_t>(offset);
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        return read<std::uint32_t>(offset);
    }

    // A NUL-terminated string starting at offset, at most maxLength characters.
    // Missing terminator within the range or the limit gives nullopt.
    std::optional<std::string> cString(std::uint64_t offset, std::size_t maxLength = 4096) const {
        if (offset >= bytes_.size())
            return std::nullopt;
        const std::size_t start = static_cast<std::size_t>(offset);
        const std::size_t limit = std::min(bytes_.size() - start, maxLength + 1);
        const void* end = std::memchr(bytes_.data() + start, 0, limit);
        if (!end)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + start),
                           static_cast<const std::uint8_t*>(end) - (bytes_.data() + start));
    }

private:
    // Host and file byte orders are both little-endian on the machines we build for.
    template <typename T> std::optional<T> read(std::uint64_t offset) const {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    std::span<const std::uint8_t> bytes_;
};

static_assert(std::endian::native == std::endian::little, "PE files are little-endian");

} // namespace emulator::pe
