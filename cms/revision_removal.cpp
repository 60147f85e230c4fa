/*
 * Validates and carries out the removal of revisions from an archive held in memory.
 * CheckRevisionRemoval only reads and throws on the first rule broken; RemoveRevisions expects
 * numbers that have passed it. RemoveRevisions keeps a copy of the archive and reads every text
 * from that copy through OriginalTexts, because the live archive's scripts are rewritten while it
 * works. It relinks each branch chain and then the trunk past the removed numbers. Only then does
 * it flag the removed deltas as deleted, report each one, and drop the names and a default branch
 * that point at them.
 */
#include "cms/revision_removal.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/diff_engine.h"
#include "cms/dotted_number.h"
#include "cms/locks.h"
#include "cms/revision_text.h"

#include <deque>
#include <map>
#include <set>

namespace scrib::cms {

namespace {

using Numbers = std::set<std::string, std::less<>>;

// The numbers of a chain linked by `next`: the trunk from the head, or a branch
// from its first revision (bounded: a broken chain cannot loop).
std::vector<std::string> chain(const Archive& archive, const std::string& first) {
    // The size check stops after one more entry than there are deltas, so a cycle in next ends the
    // loop.
    std::vector<std::string> numbers;
    for (const Delta* delta = archive.findDelta(first);
         delta && numbers.size() <= archive.deltas().size();
         delta = delta->next.empty() ? nullptr : archive.findDelta(delta->next))
        numbers.push_back(delta->number);
    return numbers;
}

// Removing a branch point is allowed only when every revision on each of its branches is removed
// with it.
bool branchStays(const Archive& archive, const std::string& first, const Numbers& removed) {
    for (const std::string& number : chain(archive, first))
        if (!removed.contains(number))
            return true;
    return false;
}

// Example: {"a","b"} with finalLineEnd false gives "a\nb". No lines give an empty text either way.
std::string joinLf(const std::vector<std::string_view>& lines, bool finalLineEnd) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    if (!finalLineEnd && !text.empty())
        text.pop_back();
    return text;
}

// Texts of the original revisions, built once each when asked for.
class OriginalTexts {
public:
    explicit OriginalTexts(const Archive& archive) : archive_(archive) {}
    const std::vector<std::string_view>& lines(const std::string& number) {
        return text(number).lines;
    }
    bool endsWithLineEnd(const std::string& number) { return text(number).endsWithLineEnd; }

private:
    struct Text {
        std::vector<std::string_view> lines;
        bool endsWithLineEnd;
    };

    // Each text is built at most once. RevisionLines throws for a number that is not in the
    // archive.
    const Text& text(const std::string& number) {
        auto found = texts_.find(number);
        if (found == texts_.end()) {
            const LineSequence& sequence = sequences_.emplace_back(RevisionLines(archive_, number));
            found =
                texts_.emplace(number, Text{sequence.lines(), sequence.endsWithLineEnd()}).first;
        }
        return found->second;
    }

    const Archive& archive_;
    // A deque keeps existing elements in place when new ones are appended, so each stored
    // LineSequence stays at its address while the views copied from it are in use.
    std::deque<LineSequence> sequences_;
    std::map<std::string, Text, std::less<>> texts_;
};

} // namespace

bool CheckRevisionRemoval(const Archive& archive, const std::vector<std::string>& numbers) {
    const Numbers removed(numbers.begin(), numbers.end());
    for (const std::string& number : numbers) {
        const Delta* delta = archive.findDelta(number);
        if (!delta)
            Fail(Msg::CmsRevisionNotFound, number);
        for (const std::string& first : delta->branches)
            if (branchStays(archive, first, removed))
                Fail(Msg::CmsCannotRemoveBranchPoint, number);
        if (LockOn(archive, number))
            Fail(Msg::CmsCannotRemoveLocked, number);
    }
    // Deleted deltas are not counted. The set drops duplicates in numbers, so duplicates cannot
    // inflate the count.
    std::size_t present = 0;
    for (const Delta& delta : archive.deltas())
        present += delta.deleted ? 0 : 1;
    return removed.size() == present;
}

void RemoveRevisions(Archive& archive, const std::vector<std::string>& numbers,
                     const std::function<void(const std::string&)>& removed) {
    const Numbers gone(numbers.begin(), numbers.end());
    // The copy must be taken before any change. Scripts in the archive are replaced during
    // relinking, while later texts are still decoded from the old scripts.
    const Archive original = archive;
    OriginalTexts texts(original);

    // Links the survivors of one chain and returns the first. `point` is what the
    // chain grows from (empty for the trunk); a survivor whose predecessor changed
    // gets a script from its new predecessor, or its whole text as the new head.
    auto relink = [&](const std::vector<std::string>& chainNumbers, const std::string& point) {
        // previousOriginal is the predecessor in the old chain and previousNew the predecessor
        // after removal; they differ only after a skip. Example with trunk 1.3, 1.2, 1.1: removing
        // 1.3 stores 1.2 whole as the new head, and removing 1.2 gives 1.1 a script from 1.3's
        // text.
        std::string previousOriginal = point, previousNew = point, first;
        Delta* last = nullptr;
        for (const std::string& number : chainNumbers) {
            if (gone.contains(number)) {
                previousOriginal = number;
                continue;
            }
            Delta& delta = *archive.findDelta(number);
            if (previousNew != previousOriginal)
                delta.text = EncodedText::fromPlain(
                    previousNew.empty()
                        ? joinLf(texts.lines(number), texts.endsWithLineEnd(number))
                        : MakeEditScript(
                              texts.lines(previousNew), texts.lines(number),
                              {texts.endsWithLineEnd(previousNew), texts.endsWithLineEnd(number)}));
            if (last)
                last->next = number;
            else
                first = number;
            last = &delta;
            previousOriginal = previousNew = number;
        }
        // The last survivor may have pointed at a removed revision, so its link is cut.
        if (last)
            last->next.clear();
        return first;
    };

    // Branch lists are rebuilt from the original. A branch whose revisions are all removed returns
    // an empty first and drops out.
    for (const Delta& delta : original.deltas()) {
        if (delta.deleted || delta.branches.empty())
            continue;
        std::vector<std::string> branches;
        for (const std::string& branch : delta.branches) {
            const std::string first = relink(chain(original, branch), delta.number);
            if (!first.empty())
                branches.push_back(first);
        }
        archive.findDelta(delta.number)->branches = std::move(branches);
    }
    // The trunk goes last. An empty result leaves the archive without a head.
    if (!original.head.empty())
        archive.head = relink(chain(original, original.head), "");

    // Removed deltas are flagged rather than erased, so their entries stay in the archive.
    for (const std::string& number : numbers) {
        Delta& delta = *archive.findDelta(number);
        delta.deleted = true;
        delta.next.clear();
        delta.branches.clear();
        removed(number);
    }
    std::erase_if(archive.revNames,
                  [&](const NamedNumber& name) { return gone.contains(name.number); });
    // Only an exact match with a removed number clears the default branch.
    if (gone.contains(archive.defaultBranch))
        archive.defaultBranch.clear();
}

} // namespace scrib::cms
