// A file shown as bytes: mapped read-only, so that a file of any size opens at
// once and only the pages looked at are read; the search and the replacement of
// a range of bytes work on the mapping. Not copyable; the mapping ends with the
// object.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scrib {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Maps the file; false when it cannot be opened or mapped (an empty file
    // opens with no bytes).
    bool open(const std::string& path);
    void close();

    const std::string& path() const { return path_; }
    std::uint64_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The first offset from `from` on where `pattern` starts; none when it does
    // not occur (or the pattern is empty, or the file cannot be read again). The
    // file is read in overlapping windows of a few megabytes, so a match across
    // any boundary is found and the memory stays flat whatever the file's size.
    static constexpr std::size_t kSearchWindow = 4u << 20;
    std::optional<std::uint64_t> find(std::span<const std::uint8_t> pattern, std::uint64_t from,
                                      std::size_t window = kSearchWindow) const;

    // Replaces `count` bytes at `offset` by `replacement` (any length): the new
    // file is written beside the old one and renamed over it, so a failure leaves
    // the old file whole. With `backup`, the old file is kept as path + ".bak"
    // first. The file is mapped again afterwards. False, with the file as it
    // was, when anything failed.
    bool replace(std::uint64_t offset, std::uint64_t count,
                 std::span<const std::uint8_t> replacement, bool backup);

private:
    std::string path_;
    std::span<const std::uint8_t> bytes_;
    void* mapping_ = nullptr;
};

enum class ByteRepresentation {
    HexBytes,
    Unsigned16,
    Signed16,
    Unsigned32,
    Signed32,
    BitInversed32,
    Decimal8,
    Float32,
    Float64
};

// One row of the data column: the elements of `row` (16 bytes; bytes past the
// file's end, when fewer are given, read as 0 and elements that start past it
// are left out) in the representation, hexadecimal ones when `hex`.
std::string FormatDataColumn(std::span<const std::uint8_t> row, ByteRepresentation representation,
                             bool hex);
// The character column: bytes below 32 or from 127 (DEL) up as '.'.
std::string FormatCharacterColumn(std::span<const std::uint8_t> row);

// Bytes from text: hexadecimal pairs ("4d 5a 90"); none for anything else.
std::optional<std::string> ParseHexBytes(std::string_view text);

} // namespace scrib
