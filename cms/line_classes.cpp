/*
 * Gives equal lines one class index, after optional collapsing of blank runs and case folding,
 * through a chained hash table. buckets_ holds each chain's head and each entry its next index,
 * all indices into classes_, with -1 ending a chain. An entry keeps a view either of the caller's
 * line or of a copy of its normalized text.
 */
#include "cms/line_classes.h"

#include "cms/diff_engine.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scrib::cms {

namespace {

// Bucket table sizes: the first one at least a third of the lines is taken.
constexpr std::array<std::uint32_t, 24> kPrimes = {
    31,      61,      127,     251,      509,      1021,     2039,      4093,
    8191,    16381,   32749,   65521,    131071,   262139,   524287,    1048573,
    2097143, 4194301, 8388593, 16777213, 33554393, 67108859, 134217689, 268435399};

// Bytes 0xE0 to 0xFE, except 0xF7, map 0x20 lower, like ASCII letters.
char upper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII and the accented letters of the single-byte code page.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 0x20);
    return c;
}

} // namespace

LineClasses::LineClasses(unsigned options, std::size_t expectedLines) : options_(options) {
    // The first prime at least a third of the expected lines: 3000 lines gives 1000, hence 1021.
    // Beyond the table, the largest prime is used.
    std::uint32_t size = kPrimes.back();
    for (std::uint32_t prime : kPrimes)
        if (prime >= expectedLines / 3) {
            size = prime;
            break;
        }
    buckets_.assign(size, -1);
    classes_.reserve(expectedLines / 2 + 16);
}

std::uint32_t LineClasses::hash(std::string_view line) {
    std::uint32_t h = 0;
    for (char c : line)
        h = static_cast<unsigned char>(c) + ((h << 7) | (h >> 25));
    return h;
}

// A run of blanks and tabs counts as one blank; letters count in upper case.
std::string_view LineClasses::normalize(std::string_view line) {
    if (!(options_ & (kDiffIgnoreWhiteSpace | kDiffIgnoreCase)))
        return line;
    scratch_.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if ((options_ & kDiffIgnoreWhiteSpace) && (c == ' ' || c == '\t')) {
            while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t'))
                ++i;
            scratch_ += ' ';
        } else {
            scratch_ += (options_ & kDiffIgnoreCase) ? upper(c) : c;
        }
    }
    return scratch_;
}

int LineClasses::classify(std::string_view line) {
    const std::string_view text = normalize(line);
    const std::uint32_t h = hash(text);
    int& head = buckets_[h % buckets_.size()];
    for (int index = head; index >= 0;
         index = classes_[static_cast<std::size_t>(index)].nextInBucket) {
        const Entry& entry = classes_[static_cast<std::size_t>(index)];
        if (entry.hash == h && entry.text.size() == text.size() &&
            std::memcmp(entry.text.data(), text.data(), text.size()) == 0)
            return index;
    }
    std::string_view kept = line;
    // Normalized text lives in scratch_, which the next call overwrites, so it is copied; an
    // unchanged line keeps its view of the caller's text.
    if (text.data() != line.data())
        kept = normalized_.emplace_back(text);
    // The new entry is put at the front of its bucket's chain.
    classes_.push_back({h, head, kept});
    head = static_cast<int>(classes_.size() - 1);
    return head;
}

} // namespace scrib::cms
