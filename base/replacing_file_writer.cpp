#include "base/replacing_file_writer.h"

#include "base/write_all.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

constexpr std::size_t kOutputBufferSize = 150000;
// Names already taken (by a writer that was killed) are skipped this many times.
constexpr int kTemporaryNameTries = 100;

namespace fs = std::filesystem;

// The names of new files beside `target` begin with this.
std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".scrib-";
}

// A new file ".<name>.scrib-<pid>-<n>" beside `target`, or -1 with errno set.
int createTemporary(const fs::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        name = (target.parent_path() / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++)))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The errors after which the target is written in place: no file can be made
// beside it, but the target itself may still be writable.
bool noFileBeside(int error) {
    return error == EACCES || error == EPERM || error == ENAMETOOLONG;
}

bool isRegularFile(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// A failure here leaves the renamed file in place; only its surviving a power
// cut is in doubt, so it is not reported.
void syncDirectoryOf(const std::string& path) {
    const std::string directory = fs::path(path).parent_path().string();
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ReplacingFileWriter::~ReplacingFileWriter() {
    abandon();
}

bool ReplacingFileWriter::open(const std::string& path, const ReplaceOptions& options) {
    abandon();
    failed_ = false;
    buffer_.clear();
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec))
        target = fs::weakly_canonical(target, ec);
    target_ = target.string();

    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return false;
    // Renaming over a read-only file would succeed where writing it would not.
    if (exists && !options.replaceReadOnly && ::access(target_.c_str(), W_OK) != 0)
        return false;

    if (!exists || S_ISREG(existing.st_mode)) {
        fd_ = createTemporary(target, temporary_);
        if (fd_ < 0) {
            temporary_.clear();
            if (!noFileBeside(errno))
                return false;
        } else if (exists) {
            // Giving the file away needs privileges; the mode is kept either way.
            [[maybe_unused]] const int ignored = ::fchown(fd_, existing.st_uid, existing.st_gid);
            ::fchmod(fd_, options.mode.value_or(existing.st_mode & 07777));
        } else if (options.mode) {
            ::fchmod(fd_, *options.mode);
        }
    }
    if (fd_ < 0)
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                     options.mode.value_or(0666));
    if (fd_ < 0)
        return false;
    buffer_.reserve(kOutputBufferSize);
    return true;
}

bool ReplacingFileWriter::write(std::string_view bytes) {
    if (fd_ < 0 || failed_)
        return false;
    if (buffer_.size() + bytes.size() > kOutputBufferSize && !flush())
        return false;
    // Big pieces go out from the caller's memory, without a copy.
    if (bytes.size() > kOutputBufferSize)
        return writeOut(bytes);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool ReplacingFileWriter::flush() {
    if (!writeOut({buffer_.data(), buffer_.size()}))
        return false;
    buffer_.clear();
    return true;
}

bool ReplacingFileWriter::writeOut(std::string_view bytes) {
    if (!WriteAll(fd_, bytes))
        failed_ = true;
    return !failed_;
}

bool ReplacingFileWriter::commit() {
    if (fd_ < 0 || failed_ || !flush())
        return false;
    // Devices and FIFOs have nothing to flush to disk.
    if (isRegularFile(fd_) && ::fsync(fd_) != 0)
        failed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        failed_ = true;
    if (failed_ || temporary_.empty())
        return !failed_;
    if (beforeRenameForTesting)
        beforeRenameForTesting();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        return false;
    }
    temporary_.clear();
    syncDirectoryOf(target_);
    return true;
}

void ReplacingFileWriter::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

int RemoveLeftoverTemporaries(const std::string& path) {
    const fs::path target = path;
    const std::string prefix = temporaryPrefix(target);
    const fs::path directory = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator entry(directory, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(prefix) && fs::remove(entry->path(), ec))
            ++removed;
    }
    return removed;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        const ReplaceOptions& options) {
    ReplacingFileWriter writer;
    return writer.open(path, options) && writer.write(bytes) && writer.commit();
}

} // namespace scrib
