/*
 * Finds, adds and removes revision locks in an archive's lock list, comparing user names without
 * regard to case. Revision names are resolved through ResolveRevision, and every refusal is thrown
 * through Fail with a CMS message. attachLocks is called after each change to the list.
 */
#include "cms/locks.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/revision_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace scrib::cms {

namespace {

// The revision `revision` names, or nothing when there is none.
std::optional<std::string> existingRevision(const Archive& archive, std::string_view revision) {
    // A resolution error becomes nullopt, so callers can throw their own lock-specific message.
    try {
        return ResolveRevision(archive, revision);
    } catch (const CmsError&) {
        return std::nullopt;
    }
}

void removeLock(Archive& archive, const NamedNumber* lock) {
    // `lock` must point into archive.locks; its index is computed from the vector's data pointer.
    archive.locks.erase(archive.locks.begin() + (lock - archive.locks.data()));
    archive.attachLocks();
}

} // namespace

bool SameUser(std::string_view a, std::string_view b) {
    // Both ranges are passed, so names of different length are never equal. Bytes are cast to
    // unsigned char before toupper because a negative char is outside its domain.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

const NamedNumber* LockOf(const Archive& archive, std::string_view user) {
    for (const NamedNumber& lock : archive.locks)
        if (SameUser(lock.name, user))
            return &lock;
    return nullptr;
}

const NamedNumber* LockOn(const Archive& archive, std::string_view number) {
    for (const NamedNumber& lock : archive.locks)
        if (lock.number == number)
            return &lock;
    return nullptr;
}

std::string LockRevision(Archive& archive, std::string_view revision, std::string_view user) {
    const std::optional<std::string> number = existingRevision(archive, revision);
    if (!number)
        Fail(Msg::CmsLockNonexisting, std::string(revision.empty() ? archive.head : revision));
    // A lock by another user on this revision is checked before the user's own lock elsewhere.
    if (const NamedNumber* holder = LockOn(archive, *number)) {
        if (!SameUser(holder->name, user))
            Fail(Msg::CmsLockedByOther, *number, holder->name);
        return *number;
    }
    if (const NamedNumber* own = LockOf(archive, user))
        Fail(Msg::CmsAlreadyLockedOther, own->number);
    archive.locks.insert(archive.locks.begin(), NamedNumber{std::string(user), *number});
    archive.attachLocks();
    return *number;
}

std::string UnlockRevision(Archive& archive, std::string_view revision, std::string_view user) {
    if (archive.head.empty())
        Fail(Msg::CmsUnlockEmptyTree);
    const NamedNumber* lock = nullptr;
    if (revision.empty()) {
        if (archive.locks.empty())
            Fail(Msg::CmsNoLocks);
        lock = LockOf(archive, user);
        // When the user has no lock, the front lock is chosen. The check below then refuses it
        // unless it is the user's own.
        if (!lock)
            lock = &archive.locks.front();
    } else {
        const std::optional<std::string> number = existingRevision(archive, revision);
        if (!number)
            Fail(Msg::CmsUnlockNonexisting, std::string(revision));
        if (archive.locks.empty())
            Fail(Msg::CmsNoLocks);
        lock = LockOn(archive, *number);
        if (!lock)
            Fail(Msg::CmsNoLockOnRevision, *number);
    }
    if (!SameUser(lock->name, user))
        Fail(Msg::CmsStillLockedBy, lock->number, lock->name);
    // The number is copied first: erasing the entry invalidates `lock`.
    const std::string number = lock->number;
    removeLock(archive, lock);
    return number;
}

} // namespace scrib::cms
