/*
 * Keeps the recent-file list in the application's profile. load() reads the slots, and add() and
 * remove() change the list in memory and then write every slot back through store().
 */
#include "yarn/framework/recent_files.h"

#include "yarn/framework/app.h"

#include <algorithm>

namespace yarn::fw {

namespace {

constexpr const char* kSection = "Recent File List";

std::string entryName(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

void RecentFileList::load() {
    paths_.clear();
    for (std::size_t index = 0; index < size_; ++index) {
        const std::string path = app_.profileString(kSection, entryName(index), "");
        // Empty slots are skipped, so gaps close up: a file in slot File3 with File2 empty becomes
        // the second entry.
        if (!path.empty())
            paths_.push_back(path);
    }
}

void RecentFileList::add(const std::string& path) {
    // A path already on the list moves to the front. With size 4 and [a,b,c,d], adding c gives
    // [c,a,b,d], and then adding e gives [e,c,a,b].
    std::erase(paths_, path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > size_)
        paths_.resize(size_);
    store();
}

void RecentFileList::remove(std::size_t index) {
    if (index < paths_.size())
        paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
    // An index out of range changes nothing, but the list is still stored.
    store();
}

void RecentFileList::store() const {
    for (std::size_t index = 0; index < size_; ++index)
        app_.writeProfileString(kSection, entryName(index),
                                index < paths_.size() ? paths_[index] : std::string());
}

} // namespace yarn::fw
