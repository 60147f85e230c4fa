// Writing a whole buffer to a file descriptor.
// Cost: one write(2) per piece the system takes; EINTR is retried.
// Failure: false at the first error or a write that takes nothing; how much was
// written then is unknown to the caller.
#pragma once

#include <string_view>

namespace scrib {

bool WriteAll(int fd, std::string_view bytes);

} // namespace scrib
