// Bounds-checked little-endian reads over a byte range: the one reader under every
// binary format the programs read (PE/COFF, CodeView, DWARF, object libraries).
//
// Two ways to read the same bytes:
// - At an offset (`u8`...`u32`, `slice`, `cString`, `lengthPrefixedString`): for
//   formats made of offsets (headers, tables, directories). Each read returns
//   nullopt when it does not fit; the reader does not move.
// - From a position that moves forward (`read...`, `seek`, `skip`): for streams
//   (DWARF units, line programs). A read that does not fit returns zero or an empty
//   view, marks the reader failed and moves the position to the end, so every later
//   read fails too; callers check `failed()` where a damaged stream must stop them.
//
// Nothing here reads outside the range it was given: offsets and lengths are 64-bit,
// so sums of 32-bit file fields cannot wrap. Fixed-size reads cost O(1); the strings
// search for their terminator with memchr. The reader does not own the bytes and is
// cheap to copy (a span, a position, a flag); `readCString` and `readBytes` return
// views into the bytes, valid as long as they are.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace formats {

class ByteReader {
public:
    ByteReader() = default;
    // A position past the end fails the reader at once.
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::uint64_t position = 0)
        : bytes_(bytes) {
        seek(position);
    }

    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // ---- Reads at an offset ----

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
        return fixed<std::uint8_t>(offset);
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        return fixed<std::uint16_t>(offset);
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        return fixed<std::uint32_t>(offset);
    }

    // A NUL-terminated string at `offset` of at most `maxLength` characters; nullopt
    // when no terminator lies within the range and the limit.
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

    // A string behind a one-byte length at `offset` (CodeView names); it takes
    // 1 + size() bytes. Nullopt when the length or the characters are cut off.
    std::optional<std::string> lengthPrefixedString(std::uint64_t offset) const {
        const std::optional<std::uint8_t> length = u8(offset);
        const auto text = length ? slice(offset + 1, *length) : std::nullopt;
        if (!text)
            return std::nullopt;
        return std::string(text->begin(), text->end());
    }

    // ---- Reads from the position ----

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ >= bytes_.size(); }
    bool failed() const { return failed_; }
    void fail() {
        failed_ = true;
        position_ = bytes_.size();
    }
    // Moving past the end fails; moving back after a failure keeps the failure.
    void seek(std::uint64_t position) {
        if (position > bytes_.size())
            fail();
        else
            position_ = static_cast<std::size_t>(position);
    }
    void skip(std::uint64_t count) {
        if (count > remaining())
            fail();
        else
            position_ += static_cast<std::size_t>(count);
    }

    std::uint8_t readU8() { return static_cast<std::uint8_t>(readUnsigned(1)); }
    std::uint16_t readU16() { return static_cast<std::uint16_t>(readUnsigned(2)); }
    std::uint32_t readU32() { return static_cast<std::uint32_t>(readUnsigned(4)); }
    std::uint64_t readU64() { return readUnsigned(8); }
    // An unsigned number of up to 8 bytes (DWARF has 3-byte forms and address sizes
    // read from the file); 0 bytes read as 0.
    std::uint64_t readUnsigned(unsigned size) {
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

    // LEB128 numbers; bits beyond 64 are dropped, a number cut off by the end fails.
    std::uint64_t readUleb() {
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
    std::int64_t readSleb() {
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
        if (shift < 64 && (byte & 0x40))
            value |= -(std::int64_t{1} << shift);
        return value;
    }

    // A NUL-terminated string; the position moves past its terminator.
    std::string_view readCString() {
        const void* end =
            atEnd() ? nullptr : std::memchr(bytes_.data() + position_, 0, remaining());
        if (!end) {
            fail();
            return {};
        }
        const std::size_t length =
            static_cast<const std::uint8_t*>(end) - (bytes_.data() + position_);
        const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_),
                                    length);
        position_ += length + 1;
        return text;
    }

    std::span<const std::uint8_t> readBytes(std::uint64_t count) {
        if (count > remaining()) {
            fail();
            return {};
        }
        const auto result = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return result;
    }

private:
    // Host and file byte orders are both little-endian on the machines we build for.
    template <typename T> std::optional<T> fixed(std::uint64_t offset) const {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

static_assert(std::endian::native == std::endian::little,
              "the formats read here are little-endian and read by memcpy");

} // namespace formats
