// The names of the files opened last, oldest first, for the open dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class RecentFiles {
public:
    static constexpr std::size_t kCapacity = 8;

    // A name already listed moves to the end; a new one is appended, pushing out
    // the oldest when the list is full.
    void record(std::string_view name);
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

} // namespace scrib
