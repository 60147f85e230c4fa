// A map from strings that keeps its entries in the order they were first set,
// so a settings file read and written again comes out byte for byte the same.
// Lookups cost one hash probe; erasing costs a pass over the entries.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace yarn {

template <typename Value> class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    const Value* find(std::string_view key) const {
        auto found = index_.find(std::string(key));
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Replaces the value of a known key in place; a new key goes to the end.
    void set(std::string_view key, Value value) {
        auto [found, inserted] = index_.try_emplace(std::string(key), entries_.size());
        if (inserted)
            entries_.emplace_back(std::string(key), std::move(value));
        else
            entries_[found->second].second = std::move(value);
    }

    bool erase(std::string_view key) {
        auto found = index_.find(std::string(key));
        if (found == index_.end())
            return false;
        const std::size_t position = found->second;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        index_.erase(found);
        for (auto& [name, at] : index_)
            if (at > position)
                --at;
        assert(index_.size() == entries_.size());
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace yarn
