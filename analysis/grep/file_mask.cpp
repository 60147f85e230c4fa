/*
 * Matches one file name against one mask by walking both from the left, and splits a mask text
 * into masks. Each '*' that does not end the mask jumps both positions to the dots that follow it,
 * so characters are compared one by one only between stars.
 */
#include "analysis/grep/file_mask.h"

#include <cctype>

namespace scrib {

namespace {

bool sameIgnoringCase(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

} // namespace

bool MatchFileMask(std::string_view mask, std::string_view name) {
    std::size_t m = 0;
    std::size_t n = 0;
    while (m < mask.size()) {
        const char c = mask[m];
        if (c == '*') {
            if (m + 1 == mask.size())
                return true;
            const std::size_t maskDot = mask.find('.', m + 1);
            const std::size_t nameDot = name.rfind('.');
            if (nameDot == std::string_view::npos || nameDot < n)
                return false;
            // A mask without a further '.' goes on right after the '*'.
            m = maskDot == std::string_view::npos ? m + 1 : maskDot;
            // With no further '.', the rest of the mask is matched against what follows the name's
            // last dot: "a*b" matches "aq.b" but not "aqb", which has no dot.
            n = maskDot == std::string_view::npos ? nameDot + 1 : nameDot;
            continue;
        }
        if (n == name.size() || (c != '?' && !sameIgnoringCase(c, name[n])))
            return false;
        ++m;
        ++n;
    }
    return n == name.size();
}

std::vector<std::string> SplitFileMasks(std::string_view masks) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < masks.size()) {
        while (i < masks.size() && (masks[i] == ' ' || masks[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < masks.size() && masks[i] != ' ' && masks[i] != '\t')
            ++i;
        if (i > start)
            parts.emplace_back(masks.substr(start, i - start));
    }
    if (parts.empty())
        parts = {"*.c", "*.h"};
    return parts;
}

} // namespace scrib
