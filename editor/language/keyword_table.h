// A language's keywords in 13 hash buckets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class KeywordTable {
public:
    static constexpr int kBuckets = 13;

    // h = (h << 2) XOR c over the characters taken as signed bytes, in 32-bit
    // arithmetic; the bucket is |h mod 13| with the remainder signed like h.
    static int Bucket(std::string_view word);

    // Adds a word once.
    void add(std::string_view word);
    bool contains(std::string_view word) const;
    // Every word in the order added.
    const std::vector<std::string>& words() const { return words_; }

private:
    std::array<std::vector<std::string>, kBuckets> buckets_;
    std::vector<std::string> words_;
};

} // namespace scrib
