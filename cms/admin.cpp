/*
 * Applies one administrative change to the archive of a working file. CmsAdmin builds a report
 * named after the action and runs an AdminOperation. That operation checks the user, finds the
 * archive and takes its semaphore. While holding it, the operation reads the archive, checks
 * access, applies the lock, unlock, access list, default branch, description or delete change,
 * writes the archive back and logs lock and unlock lines. A CmsError is reported at CmsAdmin, and
 * the result is 1 only when the change was written.
 */
#include "cms/admin.h"

#include "base/report.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/archive_scanner.h"
#include "cms/archive_semaphore.h"
#include "cms/cms_error.h"
#include "cms/cms_log.h"
#include "cms/cms_messages.h"
#include "cms/locks.h"
#include "cms/operation_report.h"
#include "cms/operation_steps.h"
#include "cms/revision_removal.h"
#include "cms/revision_text.h"

#include <filesystem>

namespace scrib::cms {

namespace {

const char* commandName(AdminAction action) {
    switch (action) {
    case AdminAction::Lock:
        return "lock";
    case AdminAction::Unlock:
        return "unlock";
    case AdminAction::SetAccessList:
        return "access";
    case AdminAction::SetDefaultBranch:
        return "default";
    case AdminAction::SetDescription:
        return "description";
    case AdminAction::Delete:
        return "erase";
    }
    // Reached only by a value outside the listed actions.
    return "";
}

class AdminOperation {
public:
    AdminOperation(const CmsContext& context, const AdminRequest& request,
                   const OperationReport& report)
        : context_(context), request_(request), report_(report) {}

    // The semaphore is taken before change() reads the archive, so the read, modify and replace
    // happen while it is held. Release is checked after every change, whatever that change
    // returned.
    bool run() {
        CheckUserName(context_.user);
        archivePath_ = ArchivePathOf(context_.directory, request_.workingFile);
        std::error_code ec;
        // The error_code overload makes a filesystem error count as not found instead of throwing.
        if (!std::filesystem::exists(archivePath_, ec))
            Fail(Msg::CmsFileNotFound, archivePath_);
        report_.show(MessageFormat(Msg::CmsArchiveShown, archivePath_));
        ArchiveSemaphore semaphore(archivePath_, context_.user,
                                   [this](const std::string& text) { report_.warn(text); });
        const bool done = change();
        if (!semaphore.release())
            report_.error(MessageFormat(Msg::CmsSemaphoreLost, archivePath_));
        return done;
    }

private:
    // The archive is read fresh after the semaphore is taken. It is replaced for every action
    // except a declined delete, and only lock and unlock produce a log line.
    bool change() {
        archive_ = ReadArchiveFile(archivePath_);
        CheckAccess(archive_, context_.user);
        std::string logged;
        switch (request_.action) {
        case AdminAction::Lock: {
            const std::string number = LockRevision(archive_, request_.revision, context_.user);
            report_.show(MessageFormat(Msg::CmsLockedShown, number));
            // A lock with no revision named uses the standard operation line. A named revision
            // logs "lock", the number, date, user and file name instead.
            logged = request_.revision.empty()
                         ? operationLine("lock", number)
                         : Format("lock %s %s %s %s", number, now(), context_.user,
                                  std::string(FileNameOf(archivePath_)));
            break;
        }
        case AdminAction::Unlock: {
            const std::string number = UnlockRevision(archive_, request_.revision, context_.user);
            report_.show(MessageFormat(Msg::CmsUnlockedShown, number));
            logged = operationLine("unlock", number);
            break;
        }
        case AdminAction::SetAccessList:
            setAccessList();
            break;
        case AdminAction::SetDefaultBranch:
            setDefaultBranch();
            break;
        case AdminAction::SetDescription:
            archive_.description = request_.text;
            report_.show(MessageText(Msg::CmsDescriptionSet));
            break;
        case AdminAction::Delete:
            if (!deleteRevisions())
                return false;
            break;
        }
        ReplaceArchive(archivePath_, archive_, context_);
        if (!logged.empty())
            report_.log(logged);
        return true;
    }

    void setAccessList() {
        std::string shown;
        for (const std::string& user : request_.names) {
            if (!IsArchiveIdentifier(user))
                Fail(Msg::CmsBadAccessName, user);
            shown += " " + user;
        }
        archive_.accessList = request_.names;
        report_.show(MessageFormat(Msg::CmsAccessListSet, shown));
    }

    void setDefaultBranch() {
        // An empty revision means the head, and naming the head clears the default branch rather
        // than storing it.
        const std::string number =
            request_.revision.empty() ? archive_.head : ResolveRevision(archive_, request_.revision);
        if (number == archive_.head) {
            archive_.defaultBranch.clear();
            report_.show(MessageText(Msg::CmsDefaultBranchCleared));
        } else {
            archive_.defaultBranch = number;
            report_.show(MessageFormat(Msg::CmsDefaultBranchSet, number));
        }
    }

    bool deleteRevisions() {
        // The yes/no question is asked only when CheckRevisionRemoval returns true. Declining
        // returns false before anything is removed or written.
        if (CheckRevisionRemoval(archive_, request_.names) &&
            !AskYesNo(MessageText(Msg::CmsDeleteAllQuestion))) {
            report_.show(MessageText(Msg::CmsNoRevisionDeleted));
            return false;
        }
        RemoveRevisions(archive_, request_.names, [this](const std::string& number) {
            report_.show(MessageFormat(Msg::CmsDeletingRevision, number));
        });
        return true;
    }

    std::string now() const { return FormatArchiveDate(context_.now()); }
    std::string operationLine(std::string_view operation, const std::string& number) const {
        return OperationLogLine(operation, archive_, number, now(), context_.user,
                                FileNameOf(archivePath_));
    }

    const CmsContext& context_;
    const AdminRequest& request_;
    const OperationReport& report_;
    std::string archivePath_;
    Archive archive_;
};

} // namespace

// Returns 1 when the operation completed and 0 on a declined delete or a reported CmsError.
int CmsAdmin(const CmsContext& context, const AdminRequest& request) {
    const OperationReport report(context, commandName(request.action), request.quiet,
                                 request.clearWindow);
    bool done = false;
    try {
        done = AdminOperation(context, request, report).run();
    } catch (const CmsError& error) {
        report.error(error.what());
    }
    return done ? 1 : 0;
}

} // namespace scrib::cms
