/*
 * Appends one line to the shared CMS log while holding the log's lock file, and builds the log
 * line for Put and Get. AppendCmsLog takes the lock with empty text and retries while it is busy.
 * Holding it, AppendCmsLog writes the line with appendLine and releases the lock whether or not
 * the write worked. The result tells the caller whether a stale lock had to be taken over.
 */
#include "cms/cms_log.h"

#include "base/messages.h"
#include "cms/archive_semaphore.h"
#include "cms/dotted_number.h"
#include "cms/lock_file.h"
#include "cms/revision_text.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace scrib::cms {

namespace {

// With 50 tries and a 20 ms pause between them, a busy lock is waited on for at most 49 pauses,
// about 980 ms.
constexpr int kLockTries = 50;
constexpr auto kLockPause = std::chrono::milliseconds(20);

std::string joinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool appendLine(const std::string& path, std::string_view line) {
    // Embedded CR and LF become blanks so the entry stays a single CR LF line.
    std::string text(line);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    text += "\r\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = true;
    std::string_view rest = text;
    // Loops until every byte is out, resuming after partial writes and retrying writes interrupted
    // by a signal. Any other error or a zero count stops the loop and reports failure.
    while (!rest.empty()) {
        const ssize_t count = ::write(fd, rest.data(), rest.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            written = false;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    // The descriptor is closed even after a failed write. A failed close also counts as failure.
    return ::close(fd) == 0 && written;
}

} // namespace

LogResult AppendCmsLog(const std::string& cmsDirectory, std::string_view line) {
    const std::string lockPath = joinPath(cmsDirectory, kLogLockName);
    LockFile lock;
    for (int attempt = 0;; ++attempt) {
        const LockFile::Result result = lock.take(lockPath, "", IsLockText);
        // Failed ends at once without retrying. Only Busy is retried.
        if (result.outcome == LockFile::Outcome::Failed)
            return LogResult::Failed;
        if (result.outcome != LockFile::Outcome::Busy) {
            const bool written = appendLine(joinPath(cmsDirectory, kLogFileName), line);
            // The lock is given back before the write result is checked, so a failed write does
            // not leave it held.
            lock.release();
            if (!written)
                return LogResult::Failed;
            return result.outcome == LockFile::Outcome::TakenOver ? LogResult::WrittenAfterTakeOver
                                                                  : LogResult::Written;
        }
        // After the last try the function gives up without sleeping again.
        if (attempt + 1 == kLockTries)
            return LogResult::Locked;
        std::this_thread::sleep_for(kLockPause);
    }
}

std::string OperationLogLine(std::string_view operation, const Archive& archive,
                             std::string_view revision, std::string_view now,
                             std::string_view user, std::string_view archiveName) {
    int trunk = 0, branch = 0;
    std::string date;
    // An unknown revision leaves the trunk and branch counts at zero and the date empty.
    if (const Delta* delta = archive.findDelta(revision)) {
        date = delta->date;
        for (const Delta* step : RevisionPath(archive, revision))
            ++(FieldCount(step->number) == 2 ? trunk : branch);
    }
    int total = 0;
    for (const Delta& delta : archive.deltas())
        total += delta.deleted ? 0 : 1;
    // "%10sr" right-aligns the revision in ten columns before the letter: "1.4" appears as seven
    // blanks, "1.4r".
    return Format("%s %10sr %3db %3df %3dt %sc %so %s %s", std::string(operation),
                  std::string(revision), trunk, branch, total,
                  date, std::string(now), std::string(user), std::string(archiveName));
}

} // namespace scrib::cms
