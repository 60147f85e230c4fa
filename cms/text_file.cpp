/*
 * Reads files into memory, splits bytes into lines, and converts line ends between LF and CRLF.
 * SplitLines returns views into the text it is given, so that text must outlive them;
 * MakeTextLines therefore keeps the bytes in a shared pointer next to their lines. MappedFile maps
 * a regular file read-only and unmaps it when destroyed.
 */
#include "cms/text_file.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib::cms {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    // Each LF ends a line, and a CR right before it is dropped. Trailing bytes without an LF form
    // a last line. Examples: "a\r\nb" gives "a" and "b", "a\n" gives one line, empty text gives
    // none, and a lone CR stays.
    while (cursor < end) {
        const char* newline = static_cast<const char*>(
            std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        if (!newline) {
            lines.emplace_back(cursor, static_cast<std::size_t>(end - cursor));
            break;
        }
        const char* lineEnd = newline;
        if (lineEnd > cursor && lineEnd[-1] == '\r')
            --lineEnd;
        lines.emplace_back(cursor, static_cast<std::size_t>(lineEnd - cursor));
        cursor = newline + 1;
    }
    return lines;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    // The size is only a reservation hint. Reading until read returns 0 also works for pipes and
    // for files whose size changes.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    // Only regular files are mapped, because the mapping length comes from st_size.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* data = nullptr;
    // mmap rejects a length of zero, so an empty file keeps a null pointer and the destructor
    // skips munmap.
    if (size > 0) {
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
    }
    ::close(fd);
    return std::shared_ptr<const MappedFile>(new MappedFile(data, size));
}

MappedFile::~MappedFile() {
    if (data_)
        ::munmap(data_, size_);
}

TextLines MakeTextLines(std::string bytes) {
    TextLines text;
    text.bytes = std::make_shared<const std::string>(std::move(bytes));
    text.lines = SplitLines(*text.bytes);
    // Empty bytes count as ending with a line end; "a\nb" does not.
    text.finalLineEnd = text.bytes->empty() || text.bytes->back() == '\n';
    return text;
}

std::optional<TextLines> ReadTextLines(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return MakeTextLines(std::move(*bytes));
}

std::string FromCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, cr - start));
        // A CR is removed only when it comes right before an LF: "a\r\nb\r" gives "a\nb\r".
        if (cr + 1 >= text.size() || text[cr + 1] != '\n')
            result += '\r';
        start = cr + 1;
    }
}

std::string ToCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Every LF gets a CR in front of it, whatever precedes it.
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string JoinCrLf(std::span<const std::string_view> lines, bool finalLineEnd) {
    std::size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 2;
    std::string result;
    result.reserve(size);
    for (std::string_view line : lines) {
        result += line;
        result += "\r\n";
    }
    // Drops the last CRLF when the text did not end with a line end. No lines give an empty
    // string.
    if (!finalLineEnd && !lines.empty())
        result.resize(result.size() - 2);
    return result;
}

} // namespace scrib::cms
