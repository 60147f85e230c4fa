// The login name the CMS uses when nothing else names the user.
#pragma once

#include <string>

namespace scrib::cms {

inline constexpr std::size_t kUserNameLimit = 49;

// The system's name for the user running the program (the password database,
// else LOGNAME or USER), upper-cased as CMS user lists are, and cut to 49
// characters; empty when the system knows none.
std::string SystemUserName();

} // namespace scrib::cms
