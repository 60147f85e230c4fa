/*
 * Works out the number and the base of a revision that is about to be stored. It only reads the
 * archive and never changes it. PlaceRevision first turns a requested number or symbolic name into
 * a normalized number. It then takes one of three routes: firstRevision for an archive without a
 * head, requestedPlace for an explicit number, or after() following the user's lock or the
 * resolved default revision. Whatever the route, it then checks the locks and that the number is
 * not taken. after() increments the number at the head or at a branch's last revision, and
 * otherwise opens a new branch through newBranchFrom.
 */
#include "cms/revision_placement.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"
#include "cms/locks.h"
#include "cms/revision_text.h"

#include <algorithm>
#include <optional>

namespace scrib::cms {

namespace {

// The last field as a number; a field too big to count on fails.
long lastField(std::string_view number) {
    // Without a dot, the whole string is the field. The bound is tested before each multiply, so
    // the value stays below ten digits. An empty field gives 0, and "1.2.10" gives 10.
    const std::size_t dot = number.rfind('.');
    const std::string_view field = number.substr(dot == std::string_view::npos ? 0 : dot + 1);
    long value = 0;
    for (char c : field) {
        if (c < '0' || c > '9' || value > 99'999'999)
            Fail(Msg::CmsBadRevisionNumber, std::string(number));
        value = value * 10 + (c - '0');
    }
    return value;
}

// The latest revision of branch `branch` (odd fields), when the branch has any.
std::optional<std::string> latestOnBranch(const Archive& archive, std::string_view branch) {
    // ResolveRevision throws CmsError when the branch holds no revision yet. That case, and any
    // other CmsError it throws, becomes nullopt.
    try {
        return ResolveRevision(archive, branch);
    } catch (const CmsError&) {
        return std::nullopt;
    }
}

// The first revision of a new branch from `base`.
std::string newBranchFrom(const Delta& base) {
    long highest = 0;
    for (const std::string& first : base.branches)
        highest = std::max(highest, lastField(WithoutLastField(first)));
    return base.number + "." + std::to_string(highest + 1) + ".1";
}

Placement after(const Archive& archive, const std::string& base) {
    const Delta* delta = archive.findDelta(base);
    if (!delta)
        Fail(Msg::CmsRevisionNotFound, base);
    if (base == archive.head)
        return {NextNumber(base), base, true, false};
    // A revision with more than two fields and no next ends its branch, so the number is
    // incremented there. Any other non-head revision gets a new branch.
    if (FieldCount(base) > 2 && delta->next.empty())
        return {NextNumber(base), base, false, false};
    return {newBranchFrom(*delta), base, false, false};
}

std::string expandedRequest(const Archive& archive, std::string_view requested) {
    // Callers pass a non-empty request. A name is matched on its text up to the first dot, and the
    // rest is appended: with REL at 1.3, "REL.2" becomes 1.3.2. An unknown name fails as a bad
    // revision number.
    const char first = requested.front();
    if (first == '.' || (first >= '0' && first <= '9'))
        return NormalizeNumber(requested);
    const std::size_t dot = requested.find('.');
    for (const NamedNumber& symbol : archive.revNames)
        if (symbol.name == requested.substr(0, dot))
            return NormalizeNumber(symbol.number + std::string(dot == std::string_view::npos
                                                                   ? std::string_view()
                                                                   : requested.substr(dot)));
    Fail(Msg::CmsBadRevisionNumber, std::string(requested));
}

// With no revisions there is no branch point, so three or more fields cannot be placed. Every
// accepted case is stored whole as the new head.
Placement firstRevision(const std::string& requested) {
    switch (FieldCount(requested)) {
    case 0:
        return {"1.1", "", true, false};
    case 1:
        return {requested + ".1", "", true, false};
    case 2:
        return {requested, "", true, false};
    default:
        Fail(Msg::CmsBranchDoesNotExist, requested);
    }
}

Placement requestedPlace(const Archive& archive, const std::string& number) {
    const int fields = FieldCount(number);
    if (fields == 0)
        Fail(Msg::CmsBadRevisionNumber, number);
    // Example with head 1.5: "2" gives 2.1, a new head based on 1.5. "1" falls back to after the
    // head and gives 1.6.
    if (fields == 1) {
        if (CompareDotted(number, LeadingFields(archive.head, 1)) > 0)
            return {number + ".1", archive.head, true, false};
        return after(archive, archive.head);
    }
    // With head 1.5, a request for 1.7 is accepted and 1.4 fails.
    if (fields == 2) {
        if (CompareDotted(number, archive.head) <= 0)
            Fail(Msg::CmsNumberTooSmall, number, archive.head);
        return {number, archive.head, true, false};
    }
    // An odd field count names a branch and an even one a revision on a branch. In both cases the
    // branch point must exist.
    const bool branchGiven = fields % 2 == 1;
    const std::string branch(branchGiven ? std::string_view(number) : WithoutLastField(number));
    const std::string point(WithoutLastField(branch));
    if (!archive.findDelta(point))
        Fail(Msg::CmsBranchNotFound, branch);
    const std::optional<std::string> latest = latestOnBranch(archive, branch);
    if (branchGiven)
        return latest ? Placement{NextNumber(*latest), *latest, false, false}
                      : Placement{branch + ".1", point, false, false};
    // A requested branch revision must be above the branch's latest. When the branch has no
    // revisions, it grows from the branch point.
    if (latest && CompareDotted(number, *latest) <= 0)
        Fail(Msg::CmsBranchNumberTooLow, number);
    return {number, latest ? *latest : point, false, false};
}

} // namespace

std::string NextNumber(std::string_view number) {
    const std::string_view stem = WithoutLastField(number);
    const std::string next = std::to_string(lastField(number) + 1);
    return stem.empty() ? next : std::string(stem) + "." + next;
}

Placement PlaceRevision(const Archive& archive, std::string_view requested, std::string_view user) {
    const std::string number = requested.empty() ? std::string() : expandedRequest(archive, requested);
    if (archive.head.empty())
        return firstRevision(number);

    Placement place;
    if (!number.empty()) {
        place = requestedPlace(archive, number);
    } else if (const NamedNumber* lock = LockOf(archive, user)) {
        place = after(archive, lock->number);
    } else {
        place = after(archive, ResolveRevision(archive, ""));
    }
    // The lock counts as used only when it sits on the base itself, so a lock the user holds on
    // another revision is left in place.
    const NamedNumber* own = LockOf(archive, user);
    place.usedLock = own && own->number == place.base;
    if (const NamedNumber* holder = LockOn(archive, place.base); holder && !SameUser(holder->name, user))
        Fail(Msg::CmsLockedByOther, place.base, holder->name);
    // This check covers every route, including requested numbers that were compared above only
    // with the head or a branch's latest.
    if (archive.findDelta(place.number))
        Fail(Msg::CmsRevisionExists, place.number);
    return place;
}

} // namespace scrib::cms
