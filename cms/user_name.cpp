/*
 * Takes the effective user's password entry as the user name, falling back to LOGNAME and then
 * USER while the name is still empty. The result is upper-cased and cut to kUserNameLimit
 * characters.
 */
#include "cms/user_name.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace scrib::cms {

std::string SystemUserName() {
    std::string name;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        name = entry->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (!name.empty())
            break;
        if (const char* value = std::getenv(variable))
            name = value;
    }
    return NormalisedUserName(std::move(name));
}

std::string NormalisedUserName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name.size() > kUserNameLimit)
        name.resize(kUserNameLimit);
    return name;
}

} // namespace scrib::cms
