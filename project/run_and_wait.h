// The shared way of running a tool and waiting for it.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

// Starts the command line (split as Windows splits it, never through a shell) in
// `workingDirectory` (empty: the current one) and waits for it without a time
// limit. Its exit code, or -1 when it cannot be started.
int RunAndWait(std::string_view commandLine, const std::string& workingDirectory = {});

} // namespace scrib
