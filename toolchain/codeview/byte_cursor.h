// Sequential little-endian reads over a byte range, for the DWARF streams. A read
// past the end yields zero and marks the cursor failed; callers check failed()
// where a damaged stream must stop them.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace toolchain {

// Reads from a span it does not own, so the bytes must outlive the cursor and every view or span
// it returns.
class ByteCursor {
public:
    ByteCursor() = default;
    // A start position past the end fails the cursor at once.
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {
        if (position_ > bytes_.size())
            fail();
    }

    std::size_t position() const { return position_; }
    // Cannot underflow, because every path keeps position_ at or below the size.
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ >= bytes_.size(); }
    bool failed() const { return failed_; }
    // Failing also moves to the end, so every later read fails and returns zero or empty; the flag
    // is never cleared.
    void fail() {
        failed_ = true;
        position_ = bytes_.size();
    }
    // Seeking exactly to the size is allowed and leaves the cursor at its end.
    void seek(std::uint64_t position) {
        if (position > bytes_.size())
            fail();
        else
            position_ = static_cast<std::size_t>(position);
    }
    void skip(std::uint64_t count) { seek(position_ + count); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(fixed(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(fixed(4)); }
    std::uint64_t u64() { return fixed(8); }
    // Sizes above 8 fail.
    std::uint64_t unsignedOfSize(unsigned size) { return fixed(size); }

    // Unsigned LEB128: 7 bits per byte, least significant group first, stopping at a byte whose
    // high bit is clear; bits that would shift past 64 are dropped. E5 8E 26 gives 0x65 + (0x0E <<
    // 7) + (0x26 << 14) = 624485.
    std::uint64_t uleb() {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            if (atEnd()) {
                fail();
                return 0;
            }
            const std::uint8_t byte = bytes_[position_++];
            if (shift < 64)
                value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80))
                return value;
        }
    }
    // Signed LEB128: collected like uleb, then sign-extended from bit 6 of the last byte. The
    // single byte 0x7F gives 127 with shift 7; bit 0x40 is set, so the value becomes 127 | -128 =
    // -1.
    std::int64_t sleb() {
        std::int64_t value = 0;
        unsigned shift = 0;
        std::uint8_t byte = 0;
        do {
            if (atEnd()) {
                fail();
                return 0;
            }
            byte = bytes_[position_++];
            if (shift < 64)
                value |= static_cast<std::int64_t>(std::uint64_t{byte & 0x7Fu} << shift);
            shift += 7;
        } while (byte & 0x80);
        // Once shift reaches 64 every bit is already filled, so no sign extension is needed.
        if (shift < 64 && (byte & 0x40))
            value |= -(std::int64_t{1} << shift);
        return value;
    }

    // A NUL-terminated string; the view points into the bytes.
    std::string_view cString() {
        const void* end =
            atEnd() ? nullptr : std::memchr(bytes_.data() + position_, 0, remaining());
        if (!end) {
            fail();
            return {};
        }
        const std::size_t length =
            static_cast<const std::uint8_t*>(end) - (bytes_.data() + position_);
        std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length + 1;
        return text;
    }

    // The span aliases the underlying bytes; asking for more than remains fails and returns an
    // empty span.
    std::span<const std::uint8_t> bytes(std::uint64_t count) {
        if (count > remaining()) {
            fail();
            return {};
        }
        const auto result = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return result;
    }

private:
    std::uint64_t fixed(unsigned size) {
        if (size > 8 || remaining() < size) {
            fail();
            return 0;
        }
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
        position_ += size;
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

} // namespace toolchain
