// Steps shared by the operations on one archive (Put, Get, administration).
#pragma once

#include "cms/archive.h"
#include "cms/cms_context.h"

#include <string>
#include <string_view>

namespace scrib::cms {

// The user name must be known and readable back from an archive; throws CmsError.
void CheckUserName(std::string_view user);

// When the archive's access list is not empty the user must be on it (without
// regard to case); throws CmsError "User %s not on the access list".
void CheckAccess(const Archive& archive, std::string_view user);

// Writes `archive` over the file at `path`: a complete new file, flushed to disk,
// renamed over the old one in one step, so that a crash at any moment leaves the
// old archive or the new one. Read-only afterwards when the context says so. Call
// it under the archive's semaphore: new files that killed writers left beside the
// archive are removed first.
// When the new file cannot be put in place its text is saved aside and the
// CmsError names both files.
void ReplaceArchive(const std::string& path, const Archive& archive, const CmsContext& context);

// Writes `bytes` to a new file named after `name` in `directory`, else in the
// system's temporary directory; its path, or empty when neither can be written.
std::string SaveAside(const std::string& directory, std::string_view name, std::string_view bytes);

// The file name of a path (what follows its last '/').
std::string_view FileNameOf(std::string_view path);

} // namespace scrib::cms
