// Writing an archive: exactly the text of the archive format, LF in memory and
// CR LF on disk.
#pragma once

#include "cms/archive.h"

#include <string>

namespace scrib::cms {

// The archive's text with LF line ends; deleted deltas are left out.
std::string WriteArchiveText(const Archive& archive);

// Writes the archive (CR LF) through a new file renamed over `path`; on failure
// reports nothing, returns false and leaves any old file as it was.
bool WriteArchiveFile(const std::string& path, const Archive& archive);

} // namespace scrib::cms
