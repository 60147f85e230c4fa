// The output window's hit list as the usage searches and find in files fill
// it: a heading, then one entry a hit; a double click on an entry opens its
// file at its line. The last list is kept, so the Search tab shows it again.
#pragma once

#include <string>
#include <vector>

namespace scrib {

struct HitPlace {
    std::string file;
    int line = 0;
};

// Empties the list, expands the panel, shows the heading and the entries, and
// sets the double-click handler (tag Search). `places` parallels `entries`;
// entries after the places (notes) open nothing.
void ShowHits(std::string heading, std::vector<std::string> entries, std::vector<HitPlace> places);

// Lets the Search tab of the output window show the last hits again.
void InstallSearchTab();

} // namespace scrib
