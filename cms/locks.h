// Revision locks of an archive: at most one per user and one per revision. A lock
// reserves a revision against other users' locks and decides where its owner's
// next Put goes; it never stops anyone from reading.
#pragma once

#include "cms/archive.h"

#include <string>
#include <string_view>

namespace scrib::cms {

// User names compare without regard to case.
bool SameUser(std::string_view a, std::string_view b);

// The lock `user` holds in `archive`, or null.
const NamedNumber* LockOf(const Archive& archive, std::string_view user);
// The user holding a lock on `number`, or null.
const NamedNumber* LockOn(const Archive& archive, std::string_view number);

// Locks `revision` (a number, a branch for its latest revision, a symbolic name;
// empty for the default revision) for `user`, in front of the lock list, and
// returns the number locked. A lock the user already holds on it is kept.
// Throws CmsError: "Can't lock nonexisting revision %s", "Version %s locked by
// %s", "you already locked revision %s; ...".
std::string LockRevision(Archive& archive, std::string_view revision, std::string_view user);

// Removes a lock and returns the number unlocked: without `revision` the user's
// own (when the user has none, the first of the list is tried); never another
// user's. Throws CmsError: "Can't unlock an empty tree", "There are no locks
// set.", "Can't unlock nonexisting revision %s", "no lock set on revision %s",
// "%s still locked by %s".
std::string UnlockRevision(Archive& archive, std::string_view revision, std::string_view user);

} // namespace scrib::cms
