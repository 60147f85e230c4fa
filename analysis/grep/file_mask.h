// File masks of find in files, compared ignoring case: '?' matches any one
// character, '*' a run of characters. A '*' followed by more mask goes on at
// the mask's next '.' and the name's last '.' (a name without '.' does not
// match); a '*' that ends the mask matches the rest of the name. So "*.c" does
// not match "x.cpp", "*.c*" does, and "*.*" matches every name with a dot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

bool MatchFileMask(std::string_view mask, std::string_view name);

// The blank-separated masks of a mask text; "*.c *.h" when it holds none.
std::vector<std::string> SplitFileMasks(std::string_view masks);

} // namespace scrib
