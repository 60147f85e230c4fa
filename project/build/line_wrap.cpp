/*
 * Splits a line using the caller's fits test: the length shrinks one character at a time until the
 * prefix fits, and a nearby blank or '(' is preferred as the break.
 */
#include "project/build/line_wrap.h"

#include "project/build/diagnostic_parser.h"

namespace scrib {

namespace {

constexpr std::size_t kShortest = 30;
constexpr std::size_t kLongestBreakDistance = 14;

} // namespace

std::vector<std::string> WrapLine(std::string_view line,
                                  const std::function<bool(std::string_view)>& fits) {
    std::vector<std::string> entries;
    std::string rest(line);
    for (;;) {
        if (fits(rest)) {
            entries.push_back(std::move(rest));
            return entries;
        }
        std::size_t length = rest.size();
        while (length > kShortest && !fits(std::string_view(rest).substr(0, length)))
            --length;
        if (length <= kShortest) {
            entries.push_back(std::move(rest));
            return entries;
        }
        std::size_t breakAt = length;
        // E.g. if 50 characters fit and the nearest blank at or below 50 is at 40, the break is at
        // 40, since 50 minus 40 is at most 14.
        for (std::size_t i = length; i > kShortest; --i) {
            if (rest[i] == ' ' || rest[i] == '(') {
                if (length - i <= kLongestBreakDistance)
                    breakAt = i;
                break;
            }
        }
        entries.push_back(rest.substr(0, breakAt));
        // The break character stays after the prefix at the start of the continuation, and a
        // continuation that still does not fit is split again on the next round.
        rest = std::string(kContinuation) + rest.substr(breakAt);
    }
}

} // namespace scrib
