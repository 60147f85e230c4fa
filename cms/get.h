// Get: writes a revision of an archive into the working file.
#pragma once

#include "cms/cms_context.h"

#include <string>

namespace scrib::cms {

// Filters of the revision taken (releases, Get all): the latest revision on the
// branch, at or before the one asked for, that matches every given field.
struct RevisionFilter {
    std::string date;   // the latest date allowed, an archive date; empty: now
    std::string author; // empty: any
    std::string state;  // empty: any
    bool any() const { return !date.empty() || !author.empty() || !state.empty(); }
};

struct GetRequest {
    // A name without path, in the current directory.
    std::string workingFile;
    // A number, a branch, a symbolic name; empty: the default branch's latest
    // revision, else the head.
    std::string revision;
    // Where the text goes instead of the working file; empty: the working file.
    std::string outputFile;
    unsigned flags = 0; // GetFlag
    RevisionFilter filter;
};

// Builds the revision's text, asks before replacing an existing working file
// (unless forced), locks the revision with kGetLock (under the archive's
// semaphore, and only after the answer), then replaces the working file in one
// step (the old one stays whole until the new one is complete) and logs "get".
// Every failure is reported and changes nothing. Returns 1 for success, 0 otherwise.
int CmsGet(const CmsContext& context, const GetRequest& request);

} // namespace scrib::cms
