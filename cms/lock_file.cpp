#include "cms/lock_file.h"

#include "base/write_all.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib::cms {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int take() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool sameFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// The private file, locked and filled, removed again when the object goes
// unless its descriptor was handed on.
class PrivateFile {
public:
    PrivateFile(const std::string& path, std::string_view text)
        : name_(path + ".XXXXXX"), fd_(::mkostemp(name_.data(), O_CLOEXEC)) {
        if (fd_.get() < 0) {
            error_ = errno;
            name_.clear();
            return;
        }
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd_.get(), text))
            error_ = errno ? errno : EIO;
    }
    ~PrivateFile() {
        if (!name_.empty())
            ::unlink(name_.c_str());
    }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    int error() const { return error_; }
    // Links the file under `path`; true when the name was free.
    bool linkAs(const std::string& path) {
        if (::link(name_.c_str(), path.c_str()) == 0)
            return true;
        error_ = errno;
        return false;
    }
    int handOn() { return fd_.take(); }

private:
    std::string name_;
    Descriptor fd_;
    int error_ = 0;
};

// Private files older than this were left by a process killed while taking the lock.
constexpr auto kPrivateFileAge = std::chrono::minutes(1);

void removeLeftPrivateFiles(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path lock = path;
    const std::string prefix = lock.filename().string() + ".";
    const auto oldest = fs::file_time_type::clock::now() - kPrivateFileAge;
    std::error_code ec;
    for (fs::directory_iterator entry(lock.parent_path().empty() ? "." : lock.parent_path(), ec),
         end;
         !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        std::error_code timeError;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            fs::last_write_time(entry->path(), timeError) < oldest && !timeError)
            fs::remove(entry->path(), timeError);
    }
}

} // namespace

LockFile::Result LockFile::take(const std::string& path, std::string_view text,
                                const Recognise& recognise) {
    release();
    PrivateFile mine(path, text);
    if (mine.error())
        return {Outcome::Failed, {}, mine.error()};
    // A few rounds: the file at the name may change under us while we look at it.
    for (int round = 0; round < 8; ++round) {
        if (mine.linkAs(path)) {
            fd_ = mine.handOn();
            path_ = path;
            return {Outcome::Taken, {}, 0};
        }
        if (mine.error() != EEXIST)
            return {Outcome::Failed, {}, mine.error()};
        Descriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (other.get() < 0) {
            if (errno == ENOENT)
                continue; // its holder released it meanwhile
            return {Outcome::Failed, {}, errno};
        }
        const std::string previous = readAll(other.get());
        if (::flock(other.get(), LOCK_EX | LOCK_NB) != 0)
            return {Outcome::Busy, previous, 0};
        // Locked by nobody: left by a process that is gone, unless it was
        // replaced since we opened it, or it is no file of ours.
        if (!sameFile(other.get(), path))
            continue;
        if (!recognise(previous))
            return {Outcome::Busy, previous, 0};
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return {Outcome::Failed, {}, errno};
        if (mine.linkAs(path)) {
            fd_ = mine.handOn();
            path_ = path;
            removeLeftPrivateFiles(path);
            return {Outcome::TakenOver, previous, 0};
        }
        if (mine.error() != EEXIST)
            return {Outcome::Failed, {}, mine.error()};
        // Another process took the name between our unlink and our link.
    }
    return {Outcome::Busy, {}, 0};
}

bool LockFile::release() {
    if (fd_ < 0)
        return true;
    const bool ours = sameFile(fd_, path_);
    const bool removed = ours && ::unlink(path_.c_str()) == 0;
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    return removed;
}

LockFile::State LockFile::probe(const std::string& path, const Recognise& recognise) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return errno == ENOENT ? State::Absent : State::Held;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
        return State::Held;
    return recognise(readAll(fd.get())) ? State::Left : State::Foreign;
}

} // namespace scrib::cms
