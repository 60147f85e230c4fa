// Reading an archive file: signature, header, deltas, description and texts,
// each rule reporting its own message.
#pragma once

#include "cms/archive.h"

#include <string>
#include <string_view>

namespace scrib::cms {

inline constexpr std::string_view kArchiveSignature = "This is a CMS file. Do NOT edit!\n";

// Reads an archive from the bytes of its file (CR LF or LF line ends); `name`
// names the file in messages. Throws CmsError with the message of the rule broken.
Archive ReadArchive(std::string bytes, std::string_view name);
// "File %s not found!" when the file cannot be read.
Archive ReadArchiveFile(const std::string& path);

} // namespace scrib::cms
