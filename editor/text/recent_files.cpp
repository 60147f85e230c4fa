/*
 * Maintains the recent-file list: a repeated name keeps a single entry and moves to the newest
 * end, and a full list drops its front entry.
 */
#include "editor/text/recent_files.h"

#include <algorithm>

namespace scrib {

void RecentFiles::record(std::string_view name) {
    auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end()) {
        std::rotate(found, found + 1, names_.end());
        return;
    }
    if (names_.size() == kCapacity)
        names_.erase(names_.begin());
    names_.emplace_back(name);
}

} // namespace scrib
