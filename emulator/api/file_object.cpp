/*
 * Wraps a host descriptor as a kernel object that handles refer to. The constructor classifies it
 * once as disk, character device or pipe and notes whether it is a terminal. Reads on pipes and
 * character devices check with poll first and block the calling thread when nothing is ready. With
 * console newlines on, writes drop the CR of each CR LF pair. A CR at the end of one write is held
 * until the next write, or until flush or destruction, shows what follows it.
 */
#include "emulator/api/file_object.h"

#include "emulator/core/api_call.h"
#include "emulator/core/thread.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emulator::api {

FileObject::FileObject(int fd, bool owned, std::string path)
    : fd_(fd), owned_(owned), path_(std::move(path)) {
    struct stat info {};
    // Regular files, directories and descriptors that fstat cannot read all stay Disk.
    if (::fstat(fd, &info) == 0) {
        if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
            type_ = Type::Pipe;
        else if (S_ISCHR(info.st_mode))
            type_ = Type::Character;
    }
    terminal_ = ::isatty(fd);
}

FileObject::~FileObject() {
    flush();
    if (owned_)
        ::close(fd_);
}

bool FileObject::readable() const {
    if (type_ == Type::Disk)
        return true;
    // A zero timeout makes poll only check, never wait.
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

std::size_t FileObject::read(ApiCall& call, void* buffer, std::size_t size) {
    if (size == 0)
        return 0;
    if (!readable()) {
        // The thread is blocked on this descriptor; the header says the whole call is repeated
        // once it is readable.
        call.thread().wait.readableFd = fd_;
        call.block();
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // Errors other than an interrupted read are reported as 0, the same as end of file.
        if (errno != EINTR)
            return 0;
    }
}

bool FileObject::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileObject::write(const void* buffer, std::size_t size) {
    const char* data = static_cast<const char*>(buffer);
    if (!consoleNewlines_)
        return writeAll(data, size);
    std::string out;
    out.reserve(size + 1);
    // Example: "a\r" then "\nb" writes "a" and holds the CR; the second call starts with LF, so
    // the CR is dropped and "\nb" is written. Had it started with "x", "\rx" would be written.
    if (heldCarriageReturn_ && (size == 0 || data[0] != '\n'))
        out.push_back('\r');
    heldCarriageReturn_ = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            if (i + 1 == size) {
                heldCarriageReturn_ = true; // decided by the next write
                break;
            }
            if (data[i + 1] == '\n')
                continue;
        }
        out.push_back(data[i]);
    }
    return writeAll(out.data(), out.size());
}

void FileObject::flush() {
    if (heldCarriageReturn_) {
        heldCarriageReturn_ = false;
        writeAll("\r", 1);
    }
}

} // namespace emulator::api
