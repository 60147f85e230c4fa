// Lines numbered by equivalence: equal lines (under the white-space and case
// options) get the same number.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

class LineClasses {
public:
    // Sized for `expectedLines` lines in all.
    LineClasses(unsigned options, std::size_t expectedLines);

    // The class of `line`, a new one when no equal line was seen.
    int classify(std::string_view line);
    std::size_t classCount() const { return classes_.size(); }

    // h = c + (h rotated left by 7), over the bytes of the line.
    static std::uint32_t hash(std::string_view line);

private:
    struct Entry {
        std::uint32_t hash;
        int nextInBucket;
        std::string_view text;
    };
    std::string_view normalize(std::string_view line);

    unsigned options_;
    std::vector<int> buckets_;
    std::vector<Entry> classes_;
    // Normalised copies of lines, when an option changes them.
    std::deque<std::string> normalized_;
    std::string scratch_;
};

} // namespace scrib::cms
