/*
 * Stores keywords in buckets chosen by a shift-and-XOR hash, so a lookup compares only the words
 * of one bucket.
 */
#include "editor/language/keyword_table.h"

#include <cstdint>
#include <cstdlib>

namespace scrib {

int KeywordTable::Bucket(std::string_view word) {
    std::uint32_t h = 0;
    for (char c : word)
        h = (h << 2) ^
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    // Example: "ab" gives h = 97, then (97 << 2) ^ 98 = 486, and 486 mod 13 = 5.
    return std::abs(static_cast<std::int32_t>(h) % kBuckets);
}

void KeywordTable::add(std::string_view word) {
    if (word.empty() || contains(word))
        return;
    buckets_[Bucket(word)].emplace_back(word);
    words_.emplace_back(word);
}

bool KeywordTable::contains(std::string_view word) const {
    if (word.empty())
        return false;
    for (const std::string& entry : buckets_[Bucket(word)])
        if (entry[0] == word[0] && entry == word)
            return true;
    return false;
}

} // namespace scrib
