/*
 * Takes an exclusive flock on the directory's own descriptor, retrying without blocking so that
 * giveUp can be asked between tries; a directory that cannot be opened or locked leaves fd_ at -1
 * and no lock held.
 */
#include "project/build/make_directory_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace scrib {

MakeDirectoryLock::MakeDirectoryLock(const std::string& directory,
                                     const std::function<bool()>& giveUp) {
    using namespace std::chrono_literals;
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder and EINTR is retried; any other error stops locking and
        // lets the build go on unlocked, with gaveUp_ still false.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (giveUp()) {
            gaveUp_ = true;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(100ms);
    }
}

MakeDirectoryLock::~MakeDirectoryLock() {
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

} // namespace scrib
