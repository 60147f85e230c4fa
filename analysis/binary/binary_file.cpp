/*
 * Maps a regular file read-only with mmap and exposes its bytes as a span. The search re-reads the
 * file through pread instead of walking the mapping. A replacement writes a whole new file through
 * ReplacingFileWriter, taking its content from the current mapping, and then maps the result
 * again. The free functions format one 16-byte row for a byte view and turn typed hex text into
 * bytes. bytes_ and mapping_ change together: close clears both, while open sets path_ only when
 * it succeeds.
 */
#include "analysis/binary/binary_file.h"

#include "base/replacing_file_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace scrib {

BinaryFile::~BinaryFile() {
    close();
}

void BinaryFile::close() {
    // bytes_.size() is the length that was mapped, so the unmap covers exactly the mapping.
    if (mapping_)
        ::munmap(mapping_, bytes_.size());
    mapping_ = nullptr;
    bytes_ = {};
}

bool BinaryFile::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Only regular files qualify; a directory or a device fails here.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A zero-length file is not mapped, since mmap rejects a length of 0; it opens with ok still
    // true, no mapping and an empty span.
    if (ok && info.st_size > 0) {
        void* mapping =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = mapping != MAP_FAILED;
        if (ok) {
            mapping_ = mapping;
            bytes_ = {static_cast<const std::uint8_t*>(mapping),
                      static_cast<std::size_t>(info.st_size)};
        }
    }
    ::close(fd);
    // The mapping stays valid after its descriptor is closed. On failure path_ keeps whatever it
    // held before.
    if (ok)
        path_ = path;
    return ok;
}

std::optional<std::uint64_t> BinaryFile::find(std::span<const std::uint8_t> pattern,
                                              std::uint64_t from, std::size_t window) const {
    // An offset at or past the end gives none, and so does any search in an empty file.
    if (pattern.empty() || from >= bytes_.size())
        return std::nullopt;
    // Read window by window into one buffer (cheaper than faulting in every page
    // of the mapping, and the memory stays flat), each window overlapping the
    // next by the pattern's length less one, so that no match is lost at a seam.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The buffer holds a full window plus one pattern length; for a 4 MiB window and a 3-byte
    // pattern, each read asks for up to 4 MiB + 3 bytes.
    std::vector<std::uint8_t> buffer(std::max(window, pattern.size()) + pattern.size());
    std::optional<std::uint64_t> result;
    for (std::uint64_t start = from; start < bytes_.size();) {
        // The last window is cut to what is left of the file.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), bytes_.size() - start));
        std::size_t got = 0;
        // pread may return fewer bytes than asked, so reading goes on until the chunk is full, a
        // read fails or the file ends.
        while (got < want) {
            const ssize_t n =
                ::pread(fd, buffer.data() + got, want - got, static_cast<off_t>(start + got));
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // Fewer bytes than the pattern: no match can start in this window.
        if (got < pattern.size())
            break;
        if (const void* found = ::memmem(buffer.data(), got, pattern.data(), pattern.size())) {
            result = start + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) -
                                                        buffer.data());
            break;
        }
        // A short read, or a window that reaches the file's end, makes this the last window.
        if (got < want || start + got >= bytes_.size())
            break;
        // The next window starts pattern.size() - 1 bytes before this one's end. With 10 bytes
        // read and a 3-byte pattern, start moves on by 8, so the last two bytes are searched again
        // together with what follows.
        start += got - (pattern.size() - 1);
    }
    ::close(fd);
    return result;
}

bool BinaryFile::replace(std::uint64_t offset, std::uint64_t count,
                         std::span<const std::uint8_t> replacement, bool backup) {
    // An offset equal to the size appends. The count is clamped to what is left, so for 100 bytes,
    // offset 90 and count 50, only 10 bytes are replaced.
    if (offset > bytes_.size())
        return false;
    count = std::min<std::uint64_t>(count, bytes_.size() - offset);
    const auto view = [](std::span<const std::uint8_t> bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    if (backup) {
        // The old file stays under the backup name: a second link to it, which the
        // rename below leaves in place (a copy where links cannot be made).
        const std::string backupPath = path_ + ".bak";
        ::unlink(backupPath.c_str());
        // Any old backup is unlinked first because link fails when the target name exists; when
        // linking still fails, the bytes are written out as a copy.
        if (::link(path_.c_str(), backupPath.c_str()) != 0 &&
            !WriteFileReplacing(backupPath, view(bytes_)))
            return false;
    }
    // The new content is the bytes before `offset`, the replacement, then the bytes after the
    // replaced range, all read from the current mapping. The chain stops at the first step that
    // fails.
    ReplacingFileWriter writer;
    const bool written = writer.open(path_) && writer.write(view(bytes_.first(offset))) &&
                         writer.write(view(replacement)) &&
                         writer.write(view(bytes_.subspan(offset + count))) && writer.commit();
    // open takes its argument by reference and assigns path_, so a copy keeps the argument apart
    // from the member. The file is mapped again whether or not the writing succeeded.
    const std::string path = path_;
    return open(path) && written;
}

namespace {

// Reads a T at `at` in the machine's byte order, with bytes past the row's end taken as 0; loading
// a uint32 at 0 from a 3-byte row uses those 3 bytes and one zero.
template <typename T> T load(std::span<const std::uint8_t> row, std::size_t at) {
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::size_t i = 0; i < sizeof(T) && at + i < row.size(); ++i)
        bytes[i] = row[at + i];
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Mirrors the 32 bits, bit 0 to bit 31, so 1 becomes 0x80000000.
std::uint32_t reversedBits(std::uint32_t value) {
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (value & (1u << bit))
            reversed |= 1u << (31 - bit);
    return reversed;
}

} // namespace

std::string FormatDataColumn(std::span<const std::uint8_t> row, ByteRepresentation representation,
                             bool hex) {
    char cell[40];
    std::string out;
    // Formats each element that starts below 16 and inside the row, stepping by the element's
    // width, and appends its cell. For a 6-byte row and width 4, elements start at 0 and 4, and
    // the second is padded with zeros by load.
    const auto each = [&](std::size_t width, const std::function<void(std::size_t)>& format) {
        for (std::size_t at = 0; at < 16 && at < row.size(); at += width) {
            format(at);
            out += cell;
        }
    };
    switch (representation) {
    case ByteRepresentation::HexBytes:
        each(1, [&](std::size_t at) {
            // The extra space after the eighth byte splits the row into two groups of eight.
            std::snprintf(cell, sizeof cell, at == 7 ? "%02x  " : "%02x ", row[at]);
        });
        break;
    case ByteRepresentation::Decimal8:
        each(1, [&](std::size_t at) { std::snprintf(cell, sizeof cell, "%3u ", row[at]); });
        break;
    case ByteRepresentation::Unsigned16:
        each(2, [&](std::size_t at) {
            std::snprintf(cell, sizeof cell, hex ? "%4X " : "%5u ", load<std::uint16_t>(row, at));
        });
        break;
    case ByteRepresentation::Signed16:
        each(2, [&](std::size_t at) {
            const std::int16_t value = load<std::int16_t>(row, at);
            // In hex the value is shown as its 16-bit pattern, so -1 prints FFFF and not a
            // sign-extended 32-bit value.
            std::snprintf(cell, sizeof cell, hex ? "%4X " : "%6d ",
                          hex ? static_cast<unsigned>(static_cast<std::uint16_t>(value)) : value);
        });
        break;
    case ByteRepresentation::Unsigned32:
        each(4, [&](std::size_t at) {
            std::snprintf(cell, sizeof cell, hex ? "%8X " : "%11u ", load<std::uint32_t>(row, at));
        });
        break;
    case ByteRepresentation::Signed32:
        each(4, [&](std::size_t at) {
            const std::uint32_t value = load<std::uint32_t>(row, at);
            if (hex)
                std::snprintf(cell, sizeof cell, "%8X ", value);
            else
                std::snprintf(cell, sizeof cell, "%11d ", static_cast<std::int32_t>(value));
        });
        break;
    case ByteRepresentation::BitInversed32:
        each(4, [&](std::size_t at) {
            const std::uint32_t value = reversedBits(load<std::uint32_t>(row, at));
            if (hex)
                std::snprintf(cell, sizeof cell, "%11x ", value);
            else
                std::snprintf(cell, sizeof cell, "%11d ", static_cast<std::int32_t>(value));
        });
        break;
    case ByteRepresentation::Float32:
        each(4, [&](std::size_t at) {
            // A float is passed to %e as a double, which is what varargs require.
            std::snprintf(cell, sizeof cell, "%16e ", static_cast<double>(load<float>(row, at)));
        });
        break;
    case ByteRepresentation::Float64:
        each(8, [&](std::size_t at) {
            std::snprintf(cell, sizeof cell, "%16e ", load<double>(row, at));
        });
        break;
    }
    return out;
}

std::string FormatCharacterColumn(std::span<const std::uint8_t> row) {
    std::string out;
    for (const std::uint8_t byte : row)
        out += byte < 32 || byte >= 127 ? '.' : static_cast<char>(byte);
    return out;
}

// Spaces and commas are skipped, so digits pair up across them: "4d5a", "4d 5a" and "4,d 5,a" all
// give the two bytes 0x4d 0x5a.
std::optional<std::string> ParseHexBytes(std::string_view text) {
    std::string bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == ',')
            continue;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            // For example '4' then 'd' give 4 << 4 | 13 = 0x4d.
            bytes += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    // An odd number of digits, or no digits at all, gives none.
    if (high >= 0 || bytes.empty())
        return std::nullopt;
    return bytes;
}

} // namespace scrib
