// The failure of a CMS operation, carrying the message the user sees.
#pragma once

#include "base/messages.h"

#include <stdexcept>
#include <string>

namespace scrib::cms {

class CmsError : public std::runtime_error {
public:
    explicit CmsError(const std::string& message) : std::runtime_error(message) {}
};

template <typename... Args> [[noreturn]] void Fail(MessageId id, const Args&... args) {
    throw CmsError(MessageFormat(id, args...));
}

} // namespace scrib::cms
