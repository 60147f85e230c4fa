// Keeps the builds of one make directory apart, between processes (two
// `scrib --make` of one project, or the IDE and a script) and within one: two
// makes in one directory compile the same objects and link the same program at
// once, and each removes the other's diagnostics file.
//
// The lock is an advisory lock (flock) on the directory itself, so nothing is
// left behind when a holder dies. A file system that keeps no locks lets the
// build go on unlocked.
#pragma once

#include <functional>
#include <string>

namespace scrib {

class MakeDirectoryLock {
public:
    // Waits for the lock, asking `giveUp` every 100 ms whether to stop waiting.
    MakeDirectoryLock(const std::string& directory, const std::function<bool()>& giveUp);
    ~MakeDirectoryLock();
    MakeDirectoryLock(const MakeDirectoryLock&) = delete;
    MakeDirectoryLock& operator=(const MakeDirectoryLock&) = delete;

    // Whether the wait ended because `giveUp` said so; the lock is then not held.
    bool gaveUp() const { return gaveUp_; }

private:
    int fd_ = -1;
    bool gaveUp_ = false;
};

} // namespace scrib
