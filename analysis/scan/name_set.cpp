/*
 * Implements the two name containers. NameSet finds a name by hashing it to one of its buckets
 * with the keyword hash and comparing within that bucket. NameList pairs an insertion-ordered
 * vector with a hash set used only for membership.
 */
#include "analysis/scan/name_set.h"

#include "editor/language/keyword_table.h"

#include <algorithm>

namespace scrib {

// A given text always hashes to the same bucket, so checking that one bucket is enough to keep
// each name once.
bool NameSet::add(std::string_view name) {
    std::vector<std::string>& bucket = buckets_[KeywordTable::Bucket(name)];
    if (std::ranges::find(bucket, name) != bucket.end())
        return false;
    bucket.emplace_back(name);
    ++size_;
    return true;
}

bool NameSet::contains(std::string_view name) const {
    const std::vector<std::string>& bucket = buckets_[KeywordTable::Bucket(name)];
    return std::ranges::find(bucket, name) != bucket.end();
}

void NameSet::clear() {
    for (auto& bucket : buckets_)
        bucket.clear();
    size_ = 0;
}

// reserve(size_) fits every name in one allocation, since size_ counts the distinct names across
// all buckets.
std::vector<std::string> NameSet::names() const {
    std::vector<std::string> all;
    all.reserve(size_);
    for (const auto& bucket : buckets_)
        all.insert(all.end(), bucket.begin(), bucket.end());
    return all;
}

// The transparent hash lets contains() test the view without building a string; only a new name is
// copied, once into each container.
int NameList::add(std::string_view name) {
    if (index_.contains(name))
        return 0;
    index_.emplace(name);
    added_.emplace_back(name);
    return 1;
}

void NameList::clear() {
    added_.clear();
    index_.clear();
}

} // namespace scrib
