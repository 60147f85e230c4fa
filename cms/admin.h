// The administration of one archive: locks, the access list, the default branch,
// the description, and deleting revisions.
#pragma once

#include "cms/cms_context.h"

#include <string>
#include <vector>

namespace scrib::cms {

enum class AdminAction { Lock, Unlock, SetAccessList, SetDefaultBranch, SetDescription, Delete };

struct AdminRequest {
    std::string workingFile;
    AdminAction action = AdminAction::Lock;
    // Lock: the revision (empty: the default one); Unlock: the revision (empty: the
    // user's lock); SetDefaultBranch: the revision (empty or the head: none).
    std::string revision;
    // SetAccessList: the users; Delete: the revisions.
    std::vector<std::string> names;
    // SetDescription: the new description.
    std::string text;
    bool quiet = false;
    // Empties and expands the messages window first (the commands of the Locks dialog).
    bool clearWindow = false;
};

// Changes the archive under its semaphore and replaces it in one step; the lock
// operations are logged. Deleting every revision asks first. Every failure is
// reported and changes nothing. Returns 1 for success, 0 otherwise.
int CmsAdmin(const CmsContext& context, const AdminRequest& request);

} // namespace scrib::cms
