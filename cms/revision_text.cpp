/*
 * Turns revision designations into numbers and rebuilds revision texts from the stored deltas.
 * ResolveRevision expands names and picks the latest revision of a trunk series or a branch.
 * RevisionPath collects the deltas from the head down the trunk and then along each branch level.
 * RevisionLines starts from the first delta's whole text and applies each later script in path
 * order. Every walk along next is bounded by the delta count.
 */
#include "cms/revision_text.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"

namespace scrib::cms {

namespace {

const Delta& existing(const Archive& archive, std::string_view number) {
    const Delta* delta = archive.findDelta(number);
    if (!delta)
        Fail(Msg::CmsRevisionNotFound, std::string(number));
    return *delta;
}

// The branch starting at `from` whose numbers begin with `branch`.
const Delta* branchStart(const Archive& archive, const Delta& from, std::string_view branch) {
    for (const std::string& first : from.branches)
        if (WithoutLastField(first) == branch)
            return archive.findDelta(first);
    return nullptr;
}

// Follows `next` from `delta` (a bounded walk: a broken chain cannot loop).
template <typename Visit>
const Delta* walk(const Archive& archive, const Delta* delta, Visit visit) {
    // The walk takes at most one more step than there are deltas, so a cycle ends it with null.
    for (std::size_t steps = 0; delta && steps <= archive.deltas().size(); ++steps) {
        if (visit(*delta))
            return delta;
        delta = delta->next.empty() ? nullptr : archive.findDelta(delta->next);
    }
    return nullptr;
}

std::string expandSymbol(const Archive& archive, std::string_view revision) {
    const std::size_t dot = revision.find('.');
    const std::string_view name = revision.substr(0, dot);
    for (const NamedNumber& symbol : archive.revNames)
        if (symbol.name == name)
            return symbol.number +
                   std::string(dot == std::string_view::npos ? "" : revision.substr(dot));
    Fail(Msg::CmsRevisionNotFound, std::string(revision));
}

} // namespace

std::string ResolveRevision(const Archive& archive, std::string_view revision) {
    if (archive.head.empty())
        Fail(Msg::CmsNoRevisions);
    std::string number;
    // An empty designation uses the default branch, whose odd field count sends it through the
    // branch search below.
    if (revision.empty())
        number = archive.defaultBranch.empty() ? archive.head : archive.defaultBranch;
    else if (revision.front() == '.' || (revision.front() >= '0' && revision.front() <= '9'))
        number = NormalizeNumber(revision);
    else
        number = NormalizeNumber(expandSymbol(archive, revision));

    const int fields = FieldCount(number);
    if (fields == 0)
        Fail(Msg::CmsBadRevisionNumber, std::string(revision));
    // An even count is a revision number and must exist exactly.
    if (fields % 2 == 0)
        return existing(archive, number).number;

    const Delta* latest = nullptr;
    if (fields == 1) {
        // The trunk is walked from the head, and the first revision of series n that is met counts
        // as the latest. With trunk 2.3, 2.2, 1.9, "1" gives 1.9 and "2" gives 2.3.
        walk(archive, archive.findDelta(archive.head), [&](const Delta& delta) {
            if (LeadingFields(delta.number, 1) != number)
                return false;
            latest = &delta;
            return true;
        });
    } else {
        const Delta& from = existing(archive, WithoutLastField(number));
        // The visitor never stops the walk, so latest ends as the branch's last revision. A branch
        // without revisions leaves latest null.
        walk(archive, branchStart(archive, from, number), [&](const Delta& delta) {
            latest = &delta;
            return false;
        });
    }
    if (!latest)
        Fail(Msg::CmsRevisionNotFound, number);
    return latest->number;
}

std::vector<const Delta*> RevisionPath(const Archive& archive, std::string_view number) {
    const int fields = FieldCount(number);
    if (fields == 0 || fields % 2 != 0 || archive.head.empty())
        Fail(Msg::CmsRevisionNotFound, std::string(number));
    std::vector<const Delta*> path;
    auto collectUntil = [&](const Delta* start, std::string_view stop) {
        const Delta* reached = walk(archive, start, [&](const Delta& delta) {
            path.push_back(&delta);
            return delta.number == stop;
        });
        if (!reached)
            Fail(Msg::CmsRevisionNotFound, std::string(number));
        return reached;
    };
    const Delta* current = collectUntil(archive.findDelta(archive.head), LeadingFields(number, 2));
    for (int prefix = 4; prefix <= fields; prefix += 2) {
        const Delta* start = branchStart(archive, *current, LeadingFields(number, prefix - 1));
        current = collectUntil(start, LeadingFields(number, prefix));
    }
    return path;
}

LineSequence RevisionLines(const Archive& archive, std::string_view number) {
    const std::vector<const Delta*> path = RevisionPath(archive, number);
    LineSequence text;
    bool first = true;
    for (const Delta* delta : path) {
        // The first delta on the path is the head, decoded whole. Each later delta is a script
        // applied to the text built so far.
        if (!delta->hasText)
            Fail(Msg::CmsMissingText, delta->number);
        if (first)
            text = LineSequence::fromEncoded(delta->text);
        else
            text.apply(delta->text);
        first = false;
    }
    return text;
}

} // namespace scrib::cms
