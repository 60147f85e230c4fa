// The semaphore of an archive: the file "_NAME_" beside the archive NAME that
// marks it as being changed, so that users sharing a CMS directory never change
// one archive at the same time, and readers do not read it meanwhile.
//
// The file holds one line "USER|ARCHIVE|DATE\n". It is made with LockFile: taken
// atomically, and one left by an operation that stopped (its process is gone) is
// recognised and taken over, with a notice, instead of blocking the archive for
// good. Anything at the name that begins like an archive is never taken over.
#pragma once

#include "cms/lock_file.h"

#include <functional>
#include <string>
#include <string_view>

namespace scrib::cms {

// "_NAME_" in the archive's directory ("./" when the path has none). Names too
// long for that take the short form: the first 8 characters before the first dot,
// ".", the first 3 after it, each padded with "_", between the same "_".
std::string SemaphorePath(std::string_view archivePath);

class ArchiveSemaphore {
public:
    // Receives the notices of semaphores taken over.
    using Notice = std::function<void(const std::string&)>;

    // Throws CmsError "CMS file %s is in use" while a running operation holds the
    // semaphore of `archivePath`; removes one left by an operation that stopped.
    static void check(const std::string& archivePath, const Notice& notice);

    // Takes the semaphore for `user`; throws CmsError "CMS file %s is in use"
    // when another operation holds it, "Impossible to create the temporary CMS
    // file %s" when it cannot be made.
    ArchiveSemaphore(const std::string& archivePath, std::string_view user, const Notice& notice);
    // Releases it (a lost semaphore is not reported here: call release()).
    ~ArchiveSemaphore() = default;

    // Deletes the semaphore file; false when it had gone (someone removed it).
    bool release() { return file_.release(); }
    const std::string& path() const { return path_; }

private:
    std::string archivePath_;
    std::string path_;
    LockFile file_;
};

// True for a text that may stand in a semaphore or log lock file: anything but
// the beginning of an archive.
bool IsLockText(std::string_view text);

} // namespace scrib::cms
