#include "platform/debugapi/runtime_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::debugapi {

std::optional<std::string> RuntimeDirectory(std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory = runtime && *runtime
                                      ? std::string(runtime) + "/scrib-winrun"
                                      : "/tmp/scrib-winrun-" + std::to_string(::getuid());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + directory + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        error = directory + " is not a private directory of this user";
        return std::nullopt;
    }
    return directory;
}

std::string AttachSocketPath(const std::string& directory, pid_t process) {
    return directory + "/" + std::to_string(process) + ".sock";
}

bool PeerIsSameUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

} // namespace platform::debugapi
