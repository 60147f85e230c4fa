// Put: stores a working file as a new revision of its archive.
#pragma once

#include "cms/cms_context.h"

#include <string>

namespace scrib::cms {

struct PutRequest {
    // A name without path, in the current directory.
    std::string workingFile;
    // The revision number or symbolic name asked for; empty: automatic.
    std::string revision;
    // A name given to the new revision (moved there when it names another one).
    std::string symbolicName;
    // The description of the modifications (at most 4,095 characters are kept).
    std::string log;
    unsigned flags = 0; // PutFlag
};

// Stores the working file under the archive's semaphore: the new revision's
// number (PlaceRevision), its date (later than the revision it grows from: when
// the clock is not, one second after that revision, with a warning), the texts
// (the new head whole and the old head as a script, or a branch script), the
// archive replaced in one step, the log line, and unless kPutKeepSource the
// working file deleted. Every failure is reported (error box, log) and leaves
// the archive as it was. Returns 1 for success, 0 otherwise.
int CmsPut(const CmsContext& context, const PutRequest& request);

} // namespace scrib::cms
