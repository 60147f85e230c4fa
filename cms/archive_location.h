// Where the archive of a working file lives, and opening it for a Get or a Put.
#pragma once

#include "cms/archive.h"

#include <optional>
#include <string>

namespace scrib::cms {

enum ArchiveStatus { kArchiveFailed = 0, kArchiveExisting = 1, kArchiveNew = 255 };

struct OpenedArchive {
    int status = kArchiveFailed;
    std::string archivePath;
    // The file whose text a Put stores: the working file, or for a binary one its
    // uuencoded copy (the name with the extension "UUE"), which the caller removes.
    std::string storedFile;
    bool binary = false;
    std::optional<Archive> archive; // for an existing archive
};

// Opens the archive of `workingFile` (a name without path in the current
// directory) in `cmsDirectory`. For a Put a binary working file is encoded first
// and a missing archive is a new one; a missing CMS directory is then created
// after asking "Cms directory does not exist. Create it?" (No gives
// kArchiveFailed without a message). Broken rules and unreadable or damaged
// archives throw CmsError with their message; nothing on disk is changed then.
OpenedArchive OpenArchive(const std::string& cmsDirectory, const std::string& workingFile,
                          bool forGet, bool forPut);

} // namespace scrib::cms
