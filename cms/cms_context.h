// What every CMS operation works with: the CMS directory, the user and the
// project's options that change how operations behave.
#pragma once

#include "cms/dotted_number.h"

#include <functional>
#include <string>

namespace scrib::cms {

struct CmsContext {
    // The directory of the archives, the log and its lock file.
    std::string directory;
    // The CMS user name; operations stop without one.
    std::string user;
    // Archives are made read-only after they are written.
    bool readOnlyArchives = false;
    // Every Get replaces an existing working file without asking.
    bool getOverwrites = false;
    // The current local time; tests set their own clock.
    std::function<ArchiveDate()> now = CurrentArchiveDate;
};

// The flags of a request.
enum PutFlag : unsigned {
    kPutKeepSource = 0x04,
    kPutNoMessages = 0x08,
    kPutLock = 0x20,
};
enum GetFlag : unsigned {
    kGetOverwrite = 0x01,
    kGetLock = 0x02,
    kGetNoMessages = 0x08,
    kGetRevisionGiven = 0x10,
};

} // namespace scrib::cms
