// Writing an archive: exactly the text of the archive format, LF in memory and
// CR LF on disk.
//
// Cost: the archive is written in one pass. On disk, the texts read from an
// archive file that already has CR LF line ends go out as they lie in the
// mapped file, without a copy in between; only new texts are converted.
#pragma once

#include "base/replacing_file_writer.h"
#include "cms/archive.h"

#include <functional>
#include <string>
#include <string_view>

namespace scrib::cms {

// The archive's text with LF line ends; deleted deltas are left out.
std::string WriteArchiveText(const Archive& archive);

// The archive's text with CR LF line ends, handed to `sink` piece by piece;
// stops and returns false when the sink does.
bool WriteArchiveCrLf(const Archive& archive, const std::function<bool(std::string_view)>& sink);

// Writes the archive (CR LF) through a new file renamed over `path`; on failure
// reports nothing, returns false and leaves any old file as it was.
bool WriteArchiveFile(const std::string& path, const Archive& archive,
                      const ReplaceOptions& options = kReplaceReadOnly);

} // namespace scrib::cms
