/*
 * Writes a file's new contents through a buffer and puts them in place only on commit. open
 * chooses between a hidden file beside the target and the target itself. write and flush move the
 * bytes to the descriptor, and commit closes the file and renames it into place. The destructor's
 * abandon closes and deletes whatever commit did not finish. Once a write fails, every later write
 * and the commit fail too.
 */
#include "editor/text/file_writer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

constexpr std::size_t kOutputBufferSize = 150000;

namespace fs = std::filesystem;

// The name stays in the target's directory so the rename stays on one file system, and the process
// id and counter keep names apart, e.g. "/src/.main.c.scrib-4242-0".
std::string temporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return (target.parent_path() / ("." + target.filename().string() + ".scrib-" +
                                    std::to_string(::getpid()) + "-" + std::to_string(counter++)))
        .string();
}

} // namespace

FileWriter::~FileWriter() {
    abandon();
}

bool FileWriter::open(const std::string& path, std::optional<mode_t> mode) {
    std::error_code ec;
    fs::path target = path;
    // A symbolic link is followed so that the rename replaces the file it points to and leaves the
    // link itself in place.
    if (fs::is_symlink(target, ec))
        target = fs::weakly_canonical(target, ec);
    target_ = target.string();

    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return false;
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return false;

    if (!exists || S_ISREG(existing.st_mode)) {
        temporary_ = temporaryNameFor(target);
        // O_EXCL never opens a file that already exists. An existing device or other special file
        // skips this step and is truncated and written in place.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            if (exists) {
                ::fchmod(fd_, mode.value_or(existing.st_mode & 07777));
                // Permission bits, including setuid and sticky, are copied, and the owner where
                // allowed. A failed fchown is ignored.
                [[maybe_unused]] int ignored = ::fchown(fd_, existing.st_uid, existing.st_gid);
            } else if (mode) {
                ::fchmod(fd_, *mode);
            }
        } else {
            // With no temporary name, commit and abandon deal with the target alone.
            temporary_.clear();
        }
    }
    if (fd_ < 0)
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return false;
    buffer_.reserve(kOutputBufferSize);
    return true;
}

bool FileWriter::write(std::string_view bytes) {
    if (failed_)
        return false;
    // With 149,990 bytes buffered, a 20-byte write flushes first. A write larger than the whole
    // buffer is flushed at once on its own.
    if (buffer_.size() + bytes.size() > kOutputBufferSize && !flush())
        return false;
    if (bytes.size() > kOutputBufferSize) {
        buffer_.assign(bytes.begin(), bytes.end());
        return flush();
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool FileWriter::flush() {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        // Partial writes go on from where they stopped and interrupted calls are retried. A zero
        // or negative result fails for good.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
    return true;
}

bool FileWriter::commit() {
    if (fd_ < 0 || failed_ || !flush())
        return false;
    const int fd = fd_;
    // fd_ is cleared before close so that abandon never closes the same descriptor again.
    fd_ = -1;
    if (::close(fd) != 0) {
        failed_ = true;
        return false;
    }
    if (!temporary_.empty()) {
        // On failure temporary_ is kept, so the destructor's abandon deletes the half-finished
        // file.
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            failed_ = true;
            return false;
        }
        temporary_.clear();
    }
    return true;
}

void FileWriter::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace scrib
