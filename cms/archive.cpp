/*
 * Holds texts in their archive form and the revision tree in memory. A text is either plain or in
 * archive form, where each "@" is doubled. EncodedText keeps a view plus the storage that owns its
 * bytes, so a text read from a file is not copied until encodedLf or decoded is called. Archive
 * keeps its deltas in a deque with a number-to-position index, and findDelta, addDelta, treeOrder
 * and attachLocks all go through that index.
 */
#include "cms/archive.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/text_file.h"

#include <unordered_set>

namespace scrib::cms {

// Doubles each "@", so "a@b" becomes "a@@b". The reserve leaves room for a few doublings.
std::string EncodeAt(std::string_view plain) {
    std::string result;
    result.reserve(plain.size() + 8);
    for (char c : plain) {
        if (c == '@')
            result += '@';
        result += c;
    }
    return result;
}

std::string DecodeAt(std::string_view encoded) {
    std::string result;
    result.reserve(encoded.size());
    // Copies each byte and skips the second byte of a "@@" pair, so "a@@b" gives "a@b". A lone "@"
    // is kept as it is.
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        result += encoded[i];
        if (encoded[i] == '@' && i + 1 < encoded.size() && encoded[i + 1] == '@')
            ++i;
    }
    return result;
}

EncodedText EncodedText::fromPlain(std::string_view plain) {
    auto storage = std::make_shared<const std::string>(EncodeAt(plain));
    // The view points into the string the shared pointer owns, so moving the pointer into the text
    // leaves the view valid.
    const std::string_view view = *storage;
    return EncodedText(std::move(storage), view, false);
}

EncodedText EncodedText::fromLines(const std::vector<std::string_view>& lines, bool finalLineEnd) {
    std::size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 1;
    auto storage = std::make_shared<std::string>();
    // The extra 1/64 is room for doubled "@" signs.
    storage->reserve(size + size / 64);
    for (std::string_view line : lines) {
        // Lines without "@" are appended directly, which skips the temporary string EncodeAt
        // builds.
        if (line.find('@') == std::string_view::npos)
            *storage += line;
        else
            *storage += EncodeAt(line);
        *storage += '\n';
    }
    // Drops the last LF when finalLineEnd is false. With no lines there is nothing to drop.
    if (!finalLineEnd && !storage->empty())
        storage->pop_back();
    const std::string_view view = *storage;
    return EncodedText(std::move(storage), view, false);
}

std::string EncodedText::encodedLf() const {
    // Only a text viewed in its file can hold CR LF, so only such a text goes through FromCrLf. A
    // text made in memory is copied unchanged.
    return fromFile_ ? FromCrLf(encoded_) : std::string(encoded_);
}

std::string EncodedText::decoded() const {
    return DecodeAt(encodedLf());
}

const Delta* Archive::findDelta(std::string_view number) const {
    // The key is built as a std::string for the map lookup. The returned pointer stays valid as
    // more deltas are added, because push_back on a deque does not move existing elements.
    const auto found = index_.find(std::string(number));
    return found == index_.end() ? nullptr : &deltas_[found->second];
}

Delta* Archive::findDelta(std::string_view number) {
    const auto found = index_.find(std::string(number));
    return found == index_.end() ? nullptr : &deltas_[found->second];
}

bool Archive::addDelta(Delta delta) {
    // The index entry is tried first, so on a duplicate number nothing changes. Otherwise the
    // current size is the position the new delta takes.
    if (!index_.emplace(delta.number, deltas_.size()).second)
        return false;
    deltas_.push_back(std::move(delta));
    return true;
}

std::vector<const Delta*> Archive::treeOrder() const {
    std::vector<const Delta*> order;
    order.reserve(deltas_.size());
    std::unordered_set<const Delta*> seen;
    auto lookup = [this](const std::string& number) {
        const Delta* delta = findDelta(number);
        if (!delta)
            Fail(Msg::CmsNoDeltaForRevision, number);
        return delta;
    };
    // Explicit stack: archives may hold chains of many thousands of revisions.
    std::vector<const Delta*> pending;
    if (!head.empty())
        pending.push_back(lookup(head));
    while (!pending.empty()) {
        const Delta* delta = pending.back();
        pending.pop_back();
        // A delta reached a second time fails, whether through a loop or through two references to
        // it.
        if (!seen.insert(delta).second)
            Fail(Msg::CmsTreeLoop, delta->number);
        order.push_back(delta);
        for (auto branch = delta->branches.rbegin(); branch != delta->branches.rend(); ++branch)
            pending.push_back(lookup(*branch));
        if (!delta->next.empty())
            pending.push_back(lookup(delta->next));
    }
    // Deltas that no reference reaches are appended in the deque's order.
    for (const Delta& delta : deltas_)
        if (!seen.count(&delta))
            order.push_back(&delta);
    return order;
}

void Archive::attachLocks() {
    // Clearing first drops lockers set by an earlier call. A lock naming no delta is skipped, and
    // of two locks on one revision the later one wins.
    for (Delta& delta : deltas_)
        delta.lockedBy.clear();
    for (const NamedNumber& lock : locks)
        if (Delta* delta = findDelta(lock.number))
            delta->lockedBy = lock.name;
}

} // namespace scrib::cms
