/*
 * Creates uniquely named temporary files and directories under the system temporary directory and
 * removes them in the destructor. An empty path marks a failed creation, which the destructors
 * skip.
 */
#include "toolchain/support/temp_file.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace toolchain {

TempFile::TempFile(std::string_view suffix) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mox-XXXXXX").string();
    pattern += suffix;
    // The last suffix.size() characters stay fixed so that mkstemps replaces only the X's. The
    // descriptor is closed at once because only the name is used.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) {
        ::close(fd);
        path_ = pattern;
    }
}

TempFile::~TempFile() {
    if (!path_.empty())
        std::remove(path_.c_str());
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) {
    // Emptied so that the moved-from destructor removes nothing.
    other.path_.clear();
}

} // namespace toolchain

namespace toolchain {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mox-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

} // namespace toolchain
