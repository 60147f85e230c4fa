/*
 * Stores a working file as a new revision of its archive. CmsPut runs one PutOperation and turns
 * any CmsError into an error report and a 0 result. The operation checks the user and the symbolic
 * name and reads the working file before taking the archive's semaphore. Under the semaphore,
 * store reads the archive, places the revision and fills in the delta's date, log and texts. It
 * then updates names and locks, replaces the archive file and writes the log line. archive_,
 * place_ and newLines_ are set in store before revisionDate and storeTexts read them, so those two
 * must run only after placement.
 */
#include "cms/put.h"

#include "base/report.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/archive_scanner.h"
#include "cms/archive_semaphore.h"
#include "cms/cms_error.h"
#include "cms/cms_log.h"
#include "cms/cms_messages.h"
#include "cms/diff_engine.h"
#include "cms/locks.h"
#include "cms/operation_report.h"
#include "cms/operation_steps.h"
#include "cms/revision_placement.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "cms/uuencode.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace scrib::cms {

namespace {

// At most this many characters of the log are kept.
constexpr std::size_t kLogLimit = 4095;
// Seconds by which the clock may lag behind the base revision before the moved date is warned
// about.
constexpr std::time_t kClockBehindNoted = 60;

// Equal only when both texts end the same way and have the same lines, counts included, so "a\nb"
// differs from "a\nb\n".
bool sameText(const std::vector<std::string_view>& a, bool aEnds,
              const std::vector<std::string_view>& b, bool bEnds) {
    return aEnds == bEnds && std::equal(a.begin(), a.end(), b.begin(), b.end());
}

class PutOperation {
public:
    PutOperation(const CmsContext& context, const PutRequest& request,
                 const OperationReport& report)
        : context_(context), request_(request), report_(report) {}

    // The checks that need no archive come before the semaphore is taken, so a bad user, a bad
    // symbolic name or a missing working file leaves no trace. Fail does not return.
    bool run() {
        CheckUserName(context_.user);
        if (!request_.symbolicName.empty() && !IsArchiveIdentifier(request_.symbolicName))
            Fail(Msg::CmsBadSymbolicName, request_.symbolicName);
        archivePath_ = ArchivePathOf(context_.directory, request_.workingFile);
        std::optional<std::string> bytes = ReadFileBytes(request_.workingFile);
        if (!bytes)
            Fail(Msg::CmsFileNotFound, request_.workingFile);
        report_.show(MessageFormat(Msg::CmsBecomes, request_.workingFile, archivePath_));
        std::error_code ec;
        // An archive that does not exist yet needs the CMS directory; when that cannot be ensured,
        // the Put ends as not stored.
        if (!std::filesystem::exists(archivePath_, ec) && !EnsureCmsDirectory(context_.directory))
            return false;

        // Messages from the semaphore go out as warnings.
        ArchiveSemaphore semaphore(archivePath_, context_.user,
                                   [this](const std::string& text) { report_.warn(text); });
        const bool stored = store(*bytes);
        // A semaphore lost during the store is reported as an error, but the result of store
        // stands.
        if (!semaphore.release())
            report_.error(MessageFormat(Msg::CmsSemaphoreLost, archivePath_));
        return stored;
    }

private:
    // Everything that happens under the semaphore: the archive is read only now,
    // so that no Put that finished meanwhile is overlooked.
    bool store(const std::string& bytes) {
        std::error_code ec;
        // A missing archive leaves archive_ empty, with no head, and every later step reads that
        // as a first revision. An empty access list lets any user in.
        if (std::filesystem::exists(archivePath_, ec))
            archive_ = ReadArchiveFile(archivePath_);
        CheckAccess(archive_, context_.user);
        const bool binaryContent = IsBinaryWorkingFile(request_.workingFile, bytes);
        // Binary content may start an archive but may not join a text archive that already has
        // revisions. The kind is chosen only when there is no head, and an existing binary archive
        // encodes whatever it is given.
        if (!archive_.head.empty() && !archive_.binary && binaryContent)
            Fail(Msg::CmsBinaryInTextArchive, request_.workingFile, archivePath_);
        if (archive_.head.empty())
            archive_.binary = binaryContent ? 1 : 0;
        std::string encoded;
        std::string_view stored = bytes;
        if (archive_.binary) {
            encoded = EncodeBinaryWorkingFile(request_.workingFile, bytes);
            stored = encoded;
        }
        newLines_ = SplitLines(stored);
        // An empty file counts as ending with a line end.
        newEndsWithLineEnd_ = stored.empty() || stored.back() == '\n';

        // PlaceRevision gives the new number, the base it grows from (empty for the first
        // revision), whether it becomes the new head and whether a lock was used.
        place_ = PlaceRevision(archive_, request_.revision, context_.user);
        if (place_.base.empty())
            report_.show(MessageFormat(Msg::CmsInitialRevisionShown, place_.number));
        else
            report_.show(MessageFormat(Msg::CmsNewRevisionShown, place_.number, place_.base));

        Delta delta;
        delta.number = place_.number;
        delta.date = revisionDate();
        delta.author = context_.user;
        // Revisions 1.1 and 1.0 get the fixed initial-revision log; the request's log then becomes
        // the archive description when there is none.
        delta.log = place_.number == "1.1" || place_.number == "1.0"
                        ? std::string(MessageText(Msg::CmsInitialRevisionLog))
                        : request_.log.substr(0, kLogLimit);
        delta.hasText = true;
        // The delta is added only after storeTexts has rewritten the base or the old head, and
        // only when the file is stored at all.
        if (!storeTexts(delta))
            return false;
        archive_.addDelta(std::move(delta));
        updateNamesAndLocks();

        // ReplaceArchive signals failure with a CmsError, so the working file is erased only once
        // the new archive is in place.
        ReplaceArchive(archivePath_, archive_, context_);
        // The log line records the current time, even when the delta's date was moved on.
        report_.log(OperationLogLine("put", archive_, place_.number,
                                     FormatArchiveDate(context_.now()), context_.user,
                                     FileNameOf(archivePath_)));
        if (!(request_.flags & kPutKeepSource))
            eraseWorkingFile();
        return true;
    }

    // Now, or one second after the revision the new one grows from when the clock
    // does not run ahead of it (several Puts in one second, another machine's
    // clock, the hour repeated when summer time ends): revisions stay in order. A
    // clock more than a minute behind the archive is worth a warning; a quick
    // series of Puts is not.
    std::string revisionDate() const {
        // Example: a base dated 12:00:00 with now at 12:00:00 gives 12:00:01 silently. Now at
        // 11:58:00 also gives 12:00:01, with a warning, since the base is 120 seconds ahead. Only
        // the base revision is compared, not the head.
        const ArchiveDate now = context_.now();
        const Delta* base = place_.base.empty() ? nullptr : archive_.findDelta(place_.base);
        const std::optional<ArchiveDate> previous =
            base ? ParseArchiveDate(base->date) : std::nullopt;
        // Dates are compared in their formatted, dotted form. A base date that cannot be parsed
        // lets the current time stand.
        if (!previous || CompareDotted(FormatArchiveDate(now), FormatArchiveDate(*previous)) > 0)
            return FormatArchiveDate(now);
        const std::string moved = FormatArchiveDate(NextSecond(*previous));
        if (ArchiveDateTime(*previous) - ArchiveDateTime(now) > kClockBehindNoted)
            report_.warn(MessageFormat(Msg::CmsDateMovedOn, FormatArchiveDate(now), base->date,
                                       base->number, moved));
        return moved;
    }

    // The texts of the new revision and of the revision whose stored form changes.
    // False when the Put ends without storing (an unchanged file not saved).
    bool storeTexts(Delta& delta) {
        // For a first revision the whole text is stored and becomes the head.
        if (archive_.head.empty()) {
            delta.text = EncodedText::fromLines(newLines_, newEndsWithLineEnd_);
            archive_.head = delta.number;
            if (archive_.description.empty())
                archive_.description = request_.log;
            return true;
        }
        const LineSequence baseText = RevisionLines(archive_, place_.base);
        const std::vector<std::string_view> baseLines = baseText.lines();
        const bool baseEnds = baseText.endsWithLineEnd();
        // A new head is stored whole, and the old head keeps only a script that turns the new text
        // back into its own.
        if (place_.newHead) {
            // An identical text is stored only when saveUnchanged agrees; this comparison is made
            // for a new head only.
            if (sameText(newLines_, newEndsWithLineEnd_, baseLines, baseEnds) && !saveUnchanged())
                return false;
            Delta& oldHead = *archive_.findDelta(archive_.head);
            oldHead.text = EncodedText::fromPlain(
                MakeEditScript(newLines_, baseLines, {newEndsWithLineEnd_, baseEnds}));
            delta.text = EncodedText::fromLines(newLines_, newEndsWithLineEnd_);
            // The new head's next is the old head, so the trunk chain runs from the newest
            // revision down.
            delta.next = archive_.head;
            archive_.head = delta.number;
            return true;
        }
        delta.text = EncodedText::fromPlain(
            MakeEditScript(baseLines, newLines_, {baseEnds, newEndsWithLineEnd_}));
        Delta& base = *archive_.findDelta(place_.base);
        if (WithoutLastField(base.number) == WithoutLastField(delta.number))
            base.next = delta.number;
        else
            base.branches.push_back(delta.number);
        return true;
    }

    // The question about an unchanged file; true to store it all the same.
    bool saveUnchanged() {
        const std::string identical =
            MessageFormat(Msg::CmsIdentical, request_.workingFile, place_.base);
        // In quiet mode no question is asked: the identical file is only warned about and the Put
        // is abandoned.
        if (!report_.quiet() && AskYesNo(identical + std::string(MessageText(Msg::CmsSaveAnyway))))
            return true;
        if (report_.quiet())
            report_.warn(identical);
        // The abort message gets an addition when the working file is kept; otherwise the file is
        // erased, just as after a stored Put.
        const bool keep = request_.flags & kPutKeepSource;
        report_.show(
            MessageFormat(Msg::CmsPutAborted, request_.workingFile,
                          keep ? std::string(MessageText(Msg::CmsPutAbortedNot)) : std::string()));
        if (!keep)
            eraseWorkingFile();
        return false;
    }

    void updateNamesAndLocks() {
        // The base's lock is given up when the placement used it, and the new revision is locked
        // when the request asks for it.
        if (place_.usedLock)
            UnlockRevision(archive_, place_.base, context_.user);
        if (request_.flags & kPutLock)
            LockRevision(archive_, place_.number, context_.user);
        if (!request_.symbolicName.empty()) {
            // The symbolic name is removed wherever it pointed and put first in the list for the
            // new revision, so exactly one entry carries it.
            std::erase_if(archive_.revNames, [this](const NamedNumber& name) {
                return name.name == request_.symbolicName;
            });
            archive_.revNames.insert(archive_.revNames.begin(),
                                     NamedNumber{request_.symbolicName, place_.number});
        }
    }

    void eraseWorkingFile() const {
        std::error_code ec;
        // A failed removal, including a file that is already gone, is reported but does not change
        // the result.
        if (!std::filesystem::remove(request_.workingFile, ec))
            report_.error(MessageFormat(Msg::CmsCannotErase, request_.workingFile));
    }

    // References to the caller's objects; the operation must not outlive them, as in CmsPut, where
    // it is a temporary.
    const CmsContext& context_;
    const PutRequest& request_;
    const OperationReport& report_;
    std::string archivePath_;
    Archive archive_;
    Placement place_;
    // The new revision's lines, set in store and read by storeTexts.
    std::vector<std::string_view> newLines_;
    bool newEndsWithLineEnd_ = true;
};

} // namespace

int CmsPut(const CmsContext& context, const PutRequest& request) {
    const bool quiet = request.flags & kPutNoMessages;
    const OperationReport report(context, "put", quiet, !quiet);
    bool stored = false;
    try {
        stored = PutOperation(context, request, report).run();
    } catch (const CmsError& error) {
        report.error(error.what());
    }
    // The done message with 1 or 0 is shown in every case, thrown errors included.
    report.show(MessageFormat(Msg::CmsPutDone, stored ? 1 : 0));
    return stored ? 1 : 0;
}

} // namespace scrib::cms
