// The name sets of the analysis records. `NameSet` keeps names in 13 buckets by
// the keyword hash, each name once; `NameList` keeps distinct names newest first.
// Both are small: lookups walk one bucket (or the list) comparing texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace scrib {

class NameSet {
public:
    static constexpr int kBuckets = 13;

    // True when the name was not there yet.
    bool add(std::string_view name);
    bool contains(std::string_view name) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Every name, bucket by bucket, each bucket in the order added.
    std::vector<std::string> names() const;

private:
    std::array<std::vector<std::string>, kBuckets> buckets_;
    std::size_t size_ = 0;
};

class NameList {
public:
    // 1 when the name was added (at the head), 0 when it was there already.
    int add(std::string_view name);
    bool contains(std::string_view name) const { return index_.contains(name); }
    // Newest first.
    std::vector<std::string> names() const { return {added_.rbegin(), added_.rend()}; }
    std::size_t size() const { return added_.size(); }
    void clear();

private:
    // Looked up by views, so that a name already there costs no allocation.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::vector<std::string> added_; // oldest first
    std::unordered_set<std::string, Hash, std::equal_to<>> index_;
};

} // namespace scrib
