// The files whose editor windows were closed last, newest first; the File menu
// offers the first four.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class RecentlyClosed {
public:
    static constexpr std::size_t kCapacity = 10;
    static constexpr std::size_t kShownInMenu = 4;

    // To the front; a name already listed moves there, the oldest drops out.
    void add(std::string_view name);
    void remove(std::string_view name);
    const std::vector<std::string>& names() const { return names_; }

    // A menu text: names longer than 35 characters become "/.../file.c".
    static std::string menuText(std::string_view name);

private:
    std::vector<std::string> names_;
};

} // namespace scrib
