/*
 * Finds or makes the per-user socket directory and refuses it unless this user alone can use it.
 * It also lists the winrun processes whose attach sockets sit there, and checks who is on the far
 * end of a socket. AttachableProcesses calls RuntimeDirectory first and reads only what passes its
 * checks.
 */
#include "platform/debugapi/runtime_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::debugapi {

std::optional<std::string> RuntimeDirectory(std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory = runtime && *runtime
                                      ? std::string(runtime) + "/scrib-winrun"
                                      : "/tmp/scrib-winrun-" + std::to_string(::getuid());
    // An existing path is accepted here; the checks below decide whether it can be used.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + directory + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link at the path fails S_ISDIR. Any group or
    // other permission bit (mode & 077) refuses the directory.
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

std::vector<AttachableProcess> AttachableProcesses() {
    namespace fs = std::filesystem;
    std::vector<AttachableProcess> processes;
    std::string error;
    const auto directory = RuntimeDirectory(error);
    // The error text is dropped; an unusable directory just gives an empty list.
    if (!directory)
        return processes;
    // With the error_code form, a directory that cannot be opened gives an end iterator instead of
    // throwing.
    std::error_code failure;
    for (const fs::directory_entry& entry : fs::directory_iterator(*directory, failure)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".sock")
            continue;
        const std::string stem = path.stem().string();
        // At most nine digits, so the largest stem, 999999999, fits in pid_t and std::stol below
        // cannot overflow.
        if (stem.empty() || stem.size() > 9 ||
            !std::ranges::all_of(stem, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // A socket left behind by a process that has ended names nobody.
        std::ifstream in("/proc/" + stem + "/cmdline", std::ios::binary);
        if (!in)
            continue;
        std::string arguments{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // cmdline holds NUL-separated arguments: winrun\0prog.exe\0-x\0 becomes prog.exe -x.
        const std::size_t first = arguments.find('\0'); // winrun's own path
        arguments = first == std::string::npos ? std::string() : arguments.substr(first + 1);
        // Trailing NULs are removed first so the joined line has no trailing blanks.
        while (!arguments.empty() && arguments.back() == '\0')
            arguments.pop_back();
        std::ranges::replace(arguments, '\0', ' ');
        processes.push_back({static_cast<pid_t>(std::stol(stem)), arguments});
    }
    std::ranges::sort(processes, {}, &AttachableProcess::id);
    return processes;
}

bool PeerIsSameUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A failed getsockopt counts as a different user.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

} // namespace platform::debugapi
