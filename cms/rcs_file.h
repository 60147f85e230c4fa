// Conversion between CMS archives and RCS files (",v"), so that history moves in
// and out of the CMS. Texts and edit scripts have the same form in both; names,
// dates (RCS: UTC, CMS: local time) and the surrounding syntax are translated.
#pragma once

#include "cms/archive.h"

#include <string>
#include <string_view>

namespace scrib::cms {

// The archive holding the history of an RCS file (its bytes; `name` for
// messages). Throws CmsError when the file is not a well-formed RCS file or
// holds something an archive cannot: a binary file, or a name that is not an
// archive identifier.
Archive ImportRcs(std::string bytes, std::string_view name);

// The RCS file (LF line ends) of an archive. Throws CmsError for a broken tree.
std::string ExportRcs(const Archive& archive);

} // namespace scrib::cms
