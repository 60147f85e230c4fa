// Where a Put stores its new revision: its number and the revision it grows from.
#pragma once

#include "cms/archive.h"

#include <string>
#include <string_view>

namespace scrib::cms {

struct Placement {
    std::string number;
    // The revision whose text the new one changes; empty for the first revision.
    std::string base;
    // The new revision becomes the head of the trunk (stored whole, the old head
    // becoming a script); otherwise it is stored as a script from `base`.
    bool newHead = false;
    // The user's lock chose the place; the Put removes that lock.
    bool usedLock = false;
};

// The place of the revision `user` puts, with `requested` (a number, a symbolic
// name, or empty for automatic):
// - an archive without revisions: the requested number or 1.1 (n becomes n.1);
// - automatic: after the user's locked revision, else after the default branch's
//   latest revision, else after the head; after the head or a branch's last
//   revision the number is incremented, after any other revision a new branch
//   starts there (its first revision BASE.k.1 with the next free k);
// - a requested number: two fields above the head; one field n: n.1 when n is
//   above the head's first field, else after the head; more: a branch or a
//   revision on a branch whose branch point exists.
// A base revision locked by another user refuses the Put ("Version %s locked by
// %s"): storing on top of someone else's reserved revision would silently fork
// their work. Throws CmsError with the message of the rule broken.
Placement PlaceRevision(const Archive& archive, std::string_view requested, std::string_view user);

// The number with its last field incremented ("1.2.1.4" gives "1.2.1.5").
std::string NextNumber(std::string_view number);

} // namespace scrib::cms
