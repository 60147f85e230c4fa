// A temporary file name of our own, removed with the object.
#pragma once

#include <string>
#include <string_view>

namespace toolchain {

class TempFile {
public:
    explicit TempFile(std::string_view suffix = {});
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    bool isValid() const { return !path_.empty(); }

private:
    std::string path_;
};

} // namespace toolchain

namespace toolchain {

// A temporary directory, removed with everything in it.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    bool isValid() const { return !path_.empty(); }

private:
    std::string path_;
};

} // namespace toolchain
