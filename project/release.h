// A CMS release of the project: a named set of file revisions.
#pragma once

#include <string>
#include <vector>

namespace scrib {

struct Release {
    std::string name;
    std::string author; // CMS user name
    std::string description;
    std::string date;
    // Each entry is the file name as in the project, a comma and the revision number.
    std::vector<std::string> files;

    bool operator==(const Release&) const = default;
};

} // namespace scrib
