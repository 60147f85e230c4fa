// Deleting revisions from an archive in memory: the remaining revisions keep
// their numbers and texts, and every stored script that referred to a deleted
// revision is made again against its new neighbour.
#pragma once

#include "cms/archive.h"

#include <functional>
#include <string>
#include <vector>

namespace scrib::cms {

// Checks `numbers` (each must exist, be no branch point of a revision that stays,
// and be unlocked) and throws CmsError with the first rule broken, changing nothing.
// Returns true when they are all the revisions of the archive.
bool CheckRevisionRemoval(const Archive& archive, const std::vector<std::string>& numbers);

// Removes `numbers` (checked above). The new head is stored whole; a script whose
// neighbour went is made again from the full texts of its new neighbours; symbolic
// names and a default branch naming a removed revision go too. `removed` hears
// each number as it is taken out.
void RemoveRevisions(Archive& archive, const std::vector<std::string>& numbers,
                     const std::function<void(const std::string&)>& removed);

} // namespace scrib::cms
