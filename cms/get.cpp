/*
 * CmsGet runs one GetOperation and turns any CmsError into a reported error and a result of 0.
 * Without kGetLock, run only checks the archive's semaphore before retrieve. With kGetLock it
 * holds the semaphore for the whole retrieve, which rewrites the archive. Within retrieve the
 * order is fixed: resolve and filter the revision, ask about the target, build the bytes, record
 * the lock in the archive, then write the target and log. A refusal or failure at any step leaves
 * the later steps undone.
 */
#include "cms/get.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/archive_semaphore.h"
#include "cms/cms_error.h"
#include "cms/cms_log.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"
#include "cms/locks.h"
#include "cms/operation_report.h"
#include "cms/operation_steps.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "cms/uuencode.h"

#include <filesystem>
#include <optional>

namespace scrib::cms {

namespace {

// The revisions a filter looks at, newest first: from `start` back along its
// branch (on the trunk, down to the first revision).
std::vector<const Delta*> branchBackwards(const Archive& archive, const std::string& start) {
    // Trunk numbers have two fields and follow `next` links from `start`. The size bound stops
    // after one more entry than there are deltas, so a cycle of links cannot loop forever.
    std::vector<const Delta*> result;
    if (FieldCount(start) == 2) {
        for (const Delta* delta = archive.findDelta(start);
             delta && result.size() <= archive.deltas().size();
             delta = delta->next.empty() ? nullptr : archive.findDelta(delta->next))
            result.push_back(delta);
        return result;
    }
    // Taken from its last element back, keeping revisions on start's branch and stopping at the
    // first revision that is not.
    const std::vector<const Delta*> path = RevisionPath(archive, start);
    const std::string_view branch = WithoutLastField(start);
    for (auto delta = path.rbegin();
         delta != path.rend() && WithoutLastField((*delta)->number) == branch; ++delta)
        result.push_back(*delta);
    return result;
}

std::string filteredRevision(const Archive& archive, const std::string& start,
                             const RevisionFilter& filter) {
    for (const Delta* delta : branchBackwards(archive, start)) {
        // Archive dates compare field by field, year first, so a revision dated after filter.date
        // is passed over.
        if (!filter.date.empty() && CompareDotted(delta->date, filter.date) > 0)
            continue;
        if (!filter.author.empty() && !SameUser(delta->author, filter.author))
            continue;
        if (!filter.state.empty() && delta->state != filter.state)
            continue;
        return delta->number;
    }
    // The message names the branch and each filter, with "any" (or the now text for the date)
    // standing for empty ones.
    const std::string any(MessageText(Msg::CmsAnyFilter));
    Fail(Msg::CmsRevisionFilterNotFound, std::string(WithoutLastField(start)),
         filter.date.empty() ? std::string(MessageText(Msg::CmsNowFilter)) : filter.date,
         filter.author.empty() ? any : filter.author, filter.state.empty() ? any : filter.state);
}

class GetOperation {
public:
    GetOperation(const CmsContext& context, const GetRequest& request,
                 const OperationReport& report)
        : context_(context), request_(request), report_(report),
          target_(request.outputFile.empty() ? request.workingFile : request.outputFile) {}

    bool run() {
        CheckUserName(context_.user);
        archivePath_ = ArchivePathOf(context_.directory, request_.workingFile);
        std::error_code ec;
        if (!std::filesystem::exists(archivePath_, ec))
            Fail(Msg::CmsFileNotFound, archivePath_);
        report_.show(MessageFormat(Msg::CmsBecomes, archivePath_, target_));
        const auto notice = [this](const std::string& text) { report_.warn(text); };
        // Without a lock the archive is not rewritten, so the semaphore is only checked. A lost
        // semaphore is reported but does not change the result.
        if (!(request_.flags & kGetLock)) {
            ArchiveSemaphore::check(archivePath_, notice);
            return retrieve();
        }
        ArchiveSemaphore semaphore(archivePath_, context_.user, notice);
        const bool done = retrieve();
        if (!semaphore.release())
            report_.error(MessageFormat(Msg::CmsSemaphoreLost, archivePath_));
        return done;
    }

private:
    bool retrieve() {
        Archive archive = ReadArchiveFile(archivePath_);
        CheckAccess(archive, context_.user);
        if (archive.head.empty())
            Fail(Msg::CmsNoRevisions);
        std::string number = ResolveRevision(archive, request_.revision);
        if (request_.filter.any())
            number = filteredRevision(archive, number, request_.filter);
        // Asked before the bytes are built or the lock is taken, so a refusal leaves the archive
        // untouched.
        if (!mayReplaceTarget())
            return false;
        const std::string bytes = revisionBytes(archive, number);

        const bool lock = request_.flags & kGetLock;
        // The lock is written into the archive before the working file, under the semaphore held
        // by run.
        if (lock) {
            LockRevision(archive, number, context_.user);
            ReplaceArchive(archivePath_, archive, context_);
        }
        report_.show(
            MessageFormat(Msg::CmsRevisionShown, number,
                          lock ? std::string(MessageText(Msg::CmsLockedSuffix)) : std::string()));
        if (!WriteFileReplacing(target_, bytes, kReplaceReadOnly)) {
            // If the target cannot be replaced, the bytes are saved under another name in the
            // current directory. The message points there, or to the archive when saving aside
            // also failed.
            const std::string aside = SaveAside(".", FileNameOf(target_), bytes);
            Fail(Msg::CmsCannotCreateWorkingFile, target_, aside.empty() ? archivePath_ : aside);
        }
        report_.log(OperationLogLine("get", archive, number, FormatArchiveDate(context_.now()),
                                     context_.user, FileNameOf(archivePath_)));
        return true;
    }

    // Asks before an existing file is replaced, unless the Get is forced.
    bool mayReplaceTarget() const {
        std::error_code ec;
        // No question is asked when the flag or the context forces the Get, or when the target is
        // absent. In quiet mode nobody can answer, so the Get fails.
        if ((request_.flags & kGetOverwrite) || context_.getOverwrites ||
            !std::filesystem::exists(target_, ec))
            return true;
        const std::string stopped = MessageFormat(Msg::CmsGetStopped, target_);
        if (report_.quiet())
            Fail(Msg::CmsGetStopped, target_);
        if (AskYesNo(MessageFormat(Msg::CmsFileExists, target_)))
            return true;
        report_.show(stopped);
        return false;
    }

    std::string revisionBytes(const Archive& archive, const std::string& number) const {
        const LineSequence text = RevisionLines(archive, number);
        // Passing endsWithLineEnd keeps whether the last line ended with a line end.
        const std::string joined = JoinCrLf(text.lines(), text.endsWithLineEnd());
        // Binary archives hold uuencoded text, which is decoded back to the file's bytes.
        if (!archive.binary)
            return joined;
        std::optional<std::string> bytes = Uudecode(joined);
        if (!bytes)
            Fail(Msg::CmsBadUuencoding, archivePath_);
        return std::move(*bytes);
    }

    const CmsContext& context_;
    const GetRequest& request_;
    const OperationReport& report_;
    std::string target_;
    std::string archivePath_;
};

} // namespace

int CmsGet(const CmsContext& context, const GetRequest& request) {
    const bool quiet = request.flags & kGetNoMessages;
    // Without kGetNoMessages both message kinds are on; with it both are off.
    const OperationReport report(context, "get", quiet, !quiet);
    bool done = false;
    try {
        done = GetOperation(context, request, report).run();
    } catch (const CmsError& error) {
        report.error(error.what());
    }
    report.show(MessageFormat(Msg::CmsGetDone, done ? 1 : 0));
    return done ? 1 : 0;
}

} // namespace scrib::cms
