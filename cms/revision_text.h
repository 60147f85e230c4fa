// Finding a revision in an archive and building its text from the stored head
// and edit scripts.
#pragma once

#include "cms/archive.h"
#include "cms/line_sequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

// The revision number that `revision` stands for: a revision number, a branch
// (its latest revision), a single trunk field ("2": the latest 2.x), or a
// symbolic name, alone or followed by more fields ("REL" or "REL.1"). Empty means
// the default branch's latest revision, else the head. Throws CmsError.
std::string ResolveRevision(const Archive& archive, std::string_view revision);

// The deltas from the head to `number`, head first.
std::vector<const Delta*> RevisionPath(const Archive& archive, std::string_view number);

// The text of revision `number` (already resolved): the head text with the
// scripts along the path applied in one pass. Throws CmsError.
LineSequence RevisionLines(const Archive& archive, std::string_view number);

} // namespace scrib::cms
