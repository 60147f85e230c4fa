// Where the archive of a working file lives, the text a Put stores for it, and
// the CMS directory.
#pragma once

#include <string>
#include <string_view>

namespace scrib::cms {

// The archive of `workingFile` (a name without path, in the current directory)
// in `cmsDirectory`. Throws CmsError when a name rule is broken: a path, a "$",
// a name the CMS keeps for its own files, or a CMS directory that is the
// current directory.
std::string ArchivePathOf(const std::string& cmsDirectory, const std::string& workingFile);

// The text a binary archive stores for a working file: its bytes uuencoded, the
// "begin" line naming the file with the extension "UUE". Made in memory: no
// temporary file, so two binary files that differ only in their extension never
// share one.
std::string EncodeBinaryWorkingFile(const std::string& workingFile, std::string_view bytes);

// Makes a missing CMS directory after asking "Cms directory does not exist.
// Create it?"; false when the user says No. Throws CmsError when it cannot be made.
bool EnsureCmsDirectory(const std::string& cmsDirectory);

} // namespace scrib::cms
