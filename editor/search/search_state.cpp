/*
 * Keeps the direction flags exclusive and records patterns: a pattern is cut to the limit, stored
 * and added to the history.
 */
#include "editor/search/search_state.h"

#include <algorithm>

namespace scrib {

void SearchState::setDirection(std::uint16_t direction) {
    flags = static_cast<std::uint16_t>((flags & ~find_flag::Directions) | direction);
    if (direction == find_flag::Wrap)
        flags =
            static_cast<std::uint16_t>((flags & ~find_flag::AllWindows) | find_flag::CurrentWindow);
}

void SearchState::setPattern(std::string text) {
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    pattern = std::move(text);
    remember(pattern);
}

void SearchState::remember(const std::string& text) {
    // Only unseen, non-empty text goes in, at the front; a repeated pattern keeps its old place.
    if (!text.empty() && std::find(history.begin(), history.end(), text) == history.end())
        history.insert(history.begin(), text);
}

} // namespace scrib
