// The per-user directory of the sockets between debuggers and winrun hosts:
// $XDG_RUNTIME_DIR/scrib-winrun, or /tmp/scrib-winrun-<uid>. It must belong to the
// user and be closed to everyone else; a directory that is not is refused.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::debugapi {

// The directory, made when missing; nullopt with `error` set when it is unsafe or
// cannot be made.
std::optional<std::string> RuntimeDirectory(std::string& error);

// Where a winrun process listens for debuggers that attach to it.
std::string AttachSocketPath(const std::string& directory, pid_t process);

// A winrun process of this user that listens for a debugger.
struct AttachableProcess {
    pid_t id = 0;
    std::string commandLine; // winrun's arguments: the program and its own
};

// The processes whose attach sockets are in the directory and still run, by
// id. Reads the directory and /proc; empty when the directory is unusable.
std::vector<AttachableProcess> AttachableProcesses();

// Whether the peer of a connected local socket runs as this user.
bool PeerIsSameUser(int socket);

} // namespace platform::debugapi
