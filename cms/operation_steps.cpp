/*
 * Holds the checks and file steps of an archive operation: user-name and access-list checks, and
 * replacing an archive file. When a replace fails, the new archive text is saved under a fresh
 * name in the CMS directory or the temporary directory, so the error can name where it went.
 */
#include "cms/operation_steps.h"

#include "base/replacing_file_writer.h"
#include "cms/archive_scanner.h"
#include "cms/archive_writer.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/locks.h"
#include "cms/text_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib::cms {

namespace {

// Returns the created file's name, or empty on failure; a failed write or close removes the file.
std::string writeNew(const std::string& pattern, std::string_view bytes) {
    std::string name = pattern;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    bool written = true;
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the loop goes on with the rest.
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count <= 0) {
            written = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::close(fd) != 0 || !written) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

// The mode an archive is written with: its present one (a new archive the
// usual), without the write permissions when archives are read-only.
ReplaceOptions archiveOptions(const std::string& path, const CmsContext& context) {
    ReplaceOptions options = kReplaceReadOnly;
    if (!context.readOnlyArchives)
        return options;
    struct stat status {};
    // When the archive cannot be read, it gets 0444. Otherwise only the write bits are cleared, so
    // 0664 becomes 0444.
    mode_t mode = 0444;
    if (::stat(path.c_str(), &status) == 0)
        mode = status.st_mode & 07777;
    options.mode = mode & ~mode_t{0222};
    return options;
}

} // namespace

void CheckUserName(std::string_view user) {
    if (user.empty())
        Fail(Msg::CmsNoUserName);
    if (!IsArchiveIdentifier(user))
        Fail(Msg::CmsBadUserName, std::string(user));
}

void CheckAccess(const Archive& archive, std::string_view user) {
    // An empty access list admits every user.
    if (archive.accessList.empty())
        return;
    for (const std::string& entry : archive.accessList)
        if (SameUser(entry, user))
            return;
    Fail(Msg::CmsNotOnAccessList, std::string(user));
}

void ReplaceArchive(const std::string& path, const Archive& archive, const CmsContext& context) {
    // Under the semaphore no one else writes this archive: new files beside it
    // are what writers killed before their commit left.
    RemoveLeftoverTemporaries(path);
    if (WriteArchiveFile(path, archive, archiveOptions(path, context)))
        return;
    // The text is saved with CRLF line ends. When even this save fails, only the archive path is
    // reported.
    const std::string aside =
        SaveAside(context.directory, FileNameOf(path), ToCrLf(WriteArchiveText(archive)));
    if (aside.empty())
        Fail(Msg::CmsCannotWrite, path);
    Fail(Msg::CmsCannotReplaceArchive, path, aside);
}

std::string SaveAside(const std::string& directory, std::string_view name, std::string_view bytes) {
    const std::string suffix = "." + std::string(name) + ".XXXXXX";
    std::string saved = writeNew(directory + "/cms" + suffix, bytes);
    if (saved.empty()) {
        const char* temporary = std::getenv("TMPDIR");
        // The fallback is TMPDIR, or /tmp when that variable is unset or empty.
        saved = writeNew(std::string(temporary && *temporary ? temporary : "/tmp") + "/cms" + suffix,
                         bytes);
    }
    return saved;
}

std::string_view FileNameOf(std::string_view path) {
    // "a/b/c" gives "c", a path without a slash is returned whole, and "dir/" gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace scrib::cms
