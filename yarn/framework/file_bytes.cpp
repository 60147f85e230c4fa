/*
 * Reads and replaces whole files through POSIX descriptors and reports any failure as a FileError,
 * which records the stage that failed (opening, or moving bytes) and the errno value.
 * ReadFileBytes sizes its buffer from fstat and then keeps reading until read() reports end of
 * file. ReplaceFileBytes writes a temporary file beside the target and renames it over the target.
 * The Descriptor guard closes the descriptor on every early return.
 */
#include "yarn/framework/file_bytes.h"

#include "base/write_all.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yarn::fw {

namespace {

// Closes a descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Sets fd_ to -1 before closing, so the destructor never closes the descriptor a second time,
    // even when close() fails; the result lets the caller see errors that show up only at close.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Memory for a big file is better taken in large pages: touching 50 MB page by
// page costs more than reading it.
void adviseLargePages(char* data, std::size_t size) {
    // Buffers under 4 MiB are not worth the call.
    constexpr std::size_t kWorthIt = 4 * 1024 * 1024;
    if (size < kWorthIt)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the start is rounded up: with 4096-byte pages, data
    // at 0x1010 gives a start of 0x2000.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
    // After rounding, a buffer that does not reach the next page boundary leaves nothing to
    // advise.
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace

std::string FileError::text() const {
    return std::strerror(code);
}

std::optional<std::string> ReadFileBytes(const std::string& path, FileError& error) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // A failed open() leaves a negative descriptor, and the short-circuit skips fstat; either
    // failure is reported as Stage::Open with the current errno.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        error = {FileError::Stage::Open, errno};
        return std::nullopt;
    }
    // Opening a directory read-only succeeds, so directories are turned away here with EISDIR.
    if (S_ISDIR(status.st_mode)) {
        error = {FileError::Stage::Open, EISDIR};
        return std::nullopt;
    }
    // Read into a buffer of the file's size; a file that grows meanwhile is read on.
    std::string bytes;
    // Reserving first makes the capacity exist before the advice is given, so that resize()
    // touches pages that were already advised.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    adviseLargePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        // When the buffer is full, because the file grew or fstat reported size 0, it grows by 64
        // KiB; only a read() that returns 0 ends the loop.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536);
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got == 0) {
            bytes.resize(filled);
            return bytes;
        }
        if (got < 0) {
            // A read cut short by a signal is retried without counting as an error.
            if (errno == EINTR)
                continue;
            error = {FileError::Stage::Transfer, errno};
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileError& error) {
    // mkstemp replaces the six X's and creates the file, so the temporary lies in the same
    // directory and the rename stays on one filesystem.
    std::string temporary = path + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        error = {FileError::Stage::Open, errno};
        return false;
    }
    // Keep the permissions of the file being replaced, or the usual ones of a new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(file.get(), old.st_mode & 07777);
    } else {
        // umask() can only be read by setting it, so it is set to 0 and then put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file.get(), 0666 & ~mask);
    }
    // errno comes from whichever step failed; removing the temporary leaves the original file as
    // it was.
    if (!scrib::WriteAll(file.get(), bytes) || !file.close() ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = {FileError::Stage::Transfer, errno};
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace yarn::fw
