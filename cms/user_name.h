// The login name the CMS uses when nothing else names the user.
#pragma once

#include <string>

namespace scrib::cms {

inline constexpr std::size_t kUserNameLimit = 49;

// The system's name for the user running the program (the password database,
// else LOGNAME or USER), normalised; empty when the system knows none.
std::string SystemUserName();

// A name as CMS user lists hold it: upper-cased and cut to 49 characters.
std::string NormalisedUserName(std::string name);

} // namespace scrib::cms
