// One breakpoint of the project kept between debugging runs.
#pragma once

#include <string>

namespace scrib {

struct SavedBreakpoint {
    std::string fileName;
    int line = 0; // from 1

    bool operator==(const SavedBreakpoint&) const = default;
};

} // namespace scrib
