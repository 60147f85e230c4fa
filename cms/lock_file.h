// A file whose presence marks something as taken by one process (an archive being
// changed, the CMS log being written), made so that two processes never both take
// it and a process that dies never leaves it taken for good.
//
// Contract: `take` writes the text into a private file beside the name, locks it
// (flock) and links it under the name; the link fails when the name exists, so
// taking is atomic, and the file appears already locked. The taker keeps the lock
// until `release` or its death, so a file at the name whose lock can be had was
// left by a process that is gone: `take` replaces it, provided `recognise`
// accepts its text (a file of some other kind that happens to have the name is
// never touched), and answers TakenOver with the old text; private files that a
// killed process left beside the name (more than a minute old) go then too.
// `release` removes the name only while it still names the file this object made.
//
// Cost: a handful of system calls; nothing is flushed to disk.
// Failure: never throws; Failed carries the errno of the step that failed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace scrib::cms {

class LockFile {
public:
    enum class Outcome { Taken, TakenOver, Busy, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // TakenOver: the text the stopped process had left; Busy: the holder's text.
        std::string previousText;
        int error = 0;
    };
    using Recognise = std::function<bool(std::string_view text)>;

    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    Result take(const std::string& path, std::string_view text, const Recognise& recognise);
    bool held() const { return fd_ >= 0; }
    // Removes the file and drops the lock; false when the name no longer named
    // this object's file (someone removed or replaced it). True when nothing was held.
    bool release();

    // What lies at `path` now, without taking it.
    enum class State { Absent, Held, Left, Foreign };
    static State probe(const std::string& path, const Recognise& recognise);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace scrib::cms
