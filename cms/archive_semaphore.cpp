/*
 * Works out where an archive's semaphore file lies and takes it, checks it or clears a stale one
 * through LockFile, with IsLockText as the test that keeps archive-like files from being taken
 * over. SemaphorePath maps an archive path to its semaphore path, and check and the constructor
 * both start from that path. check only probes and, for a stale file, takes it and gives it back
 * at once. The constructor takes it for good, writing the holder's line. Take-overs in either path
 * reach the caller through the optional notice.
 */
#include "cms/archive_semaphore.h"

#include "cms/archive_reader.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"

#include <cstring>

namespace scrib::cms {

namespace {

// The longest file name the system takes.
constexpr std::size_t kNameLimit = 255;

// Cuts `text` to `width` and pads it with '_' up to `width`: padded("ab", 3) is "ab_", and
// padded("abcdefghij", 8) is "abcdefgh".
std::string padded(std::string_view text, std::size_t width) {
    std::string result(text.substr(0, width));
    result.resize(width, '_');
    return result;
}

std::string semaphoreName(std::string_view name) {
    // The two added '_' must still fit the limit: a 253-character name gives a 255-character
    // semaphore name, and a 254-character one takes the short form.
    if (name.size() + 2 <= kNameLimit)
        return "_" + std::string(name) + "_";
    // Splits at the first dot. Without a dot the stem is the whole name and the extension is
    // empty, padded to "___".
    const std::size_t dot = name.find('.');
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    return "_" + padded(stem, 8) + "." + padded(extension, 3) + "_";
}

void reportTakeOver(const LockFile::Result& result, const std::string& path,
                    const ArchiveSemaphore::Notice& notice) {
    // Only a take-over is reported, and only when a receiver was given (an empty std::function
    // tests false).
    if (result.outcome != LockFile::Outcome::TakenOver || !notice)
        return;
    std::string previous = result.previousText;
    // Trailing CR and LF of the previous holder's line are stripped so the notice does not carry a
    // line break.
    while (!previous.empty() && (previous.back() == '\n' || previous.back() == '\r'))
        previous.pop_back();
    notice(MessageFormat(Msg::CmsSemaphoreTakenOver, path, previous));
}

} // namespace

bool IsLockText(std::string_view text) {
    // The comparison uses the signature without its last character. Any text whose start differs
    // counts as lock text, and so does an empty text, whose empty prefix never equals the
    // signature.
    const std::string_view signature = kArchiveSignature.substr(0, kArchiveSignature.size() - 1);
    return text.substr(0, signature.size()) != signature;
}

std::string SemaphorePath(std::string_view archivePath) {
    // "dir/a.cms" gives "dir/_a.cms_", and a bare "a.cms" gives "./_a.cms_".
    const std::size_t slash = archivePath.rfind('/');
    if (slash == std::string_view::npos)
        return "./" + semaphoreName(archivePath);
    return std::string(archivePath.substr(0, slash + 1)) +
           semaphoreName(archivePath.substr(slash + 1));
}

void ArchiveSemaphore::check(const std::string& archivePath, const Notice& notice) {
    const std::string path = SemaphorePath(archivePath);
    switch (LockFile::probe(path, IsLockText)) {
    case LockFile::State::Absent:
        return;
    // A live holder and a file that reads like an archive both count as in use. Fail never
    // returns, so these cases do not fall into the next one.
    case LockFile::State::Held:
    case LockFile::State::Foreign:
        Fail(Msg::CmsInUse, archivePath);
    case LockFile::State::Left: {
        // Taken over and given back, so that it does not stay behind.
        LockFile file;
        // Taken with empty text. Busy here means another process took the stale file first.
        const LockFile::Result result = file.take(path, "", IsLockText);
        if (result.outcome == LockFile::Outcome::Busy)
            Fail(Msg::CmsInUse, archivePath);
        reportTakeOver(result, path, notice);
        // The file is released right after the notice, so check leaves no semaphore behind.
        file.release();
        return;
    }
    }
}

ArchiveSemaphore::ArchiveSemaphore(const std::string& archivePath, std::string_view user,
                                   const Notice& notice)
    : archivePath_(archivePath), path_(SemaphorePath(archivePath)) {
    // The holder's line, for example "USER|dir/a.cms|DATE\n". It is the text a later take-over
    // reports as previous.
    const std::string line = std::string(user) + "|" + archivePath + "|" +
                             FormatArchiveDate(CurrentArchiveDate()) + "\n";
    const LockFile::Result result = file_.take(path_, line, IsLockText);
    switch (result.outcome) {
    case LockFile::Outcome::Taken:
        return;
    case LockFile::Outcome::TakenOver:
        // A stale semaphore was taken over. It is now held by this object, and the notice tells
        // the caller.
        reportTakeOver(result, path_, notice);
        return;
    case LockFile::Outcome::Busy:
        Fail(Msg::CmsInUse, archivePath);
    case LockFile::Outcome::Failed:
        // This failure names the semaphore path, not the archive path.
        Fail(Msg::CmsCannotCreateSemaphore, path_);
    }
}

} // namespace scrib::cms
