#include "frame/recently_closed.h"

#include <algorithm>

namespace scrib {

void RecentlyClosed::add(std::string_view name) {
    // Removing the name first keeps each name at most once. The list is cut back to kCapacity
    // after the insert.
    remove(name);
    names_.insert(names_.begin(), std::string(name));
    if (names_.size() > kCapacity)
        names_.resize(kCapacity);
}

void RecentlyClosed::remove(std::string_view name) {
    std::erase(names_, name);
}

std::string RecentlyClosed::menuText(std::string_view name) {
    constexpr std::size_t kLongName = 35;
    if (name.size() <= kLongName)
        return std::string(name);
    // Any name longer than 35 characters whose last component is main.c becomes "/.../main.c". A
    // long name without a slash is kept whole after the prefix.
    const std::size_t slash = name.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return "/.../" + std::string(file);
}

} // namespace scrib
