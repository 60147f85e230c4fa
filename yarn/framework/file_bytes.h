// Whole files in and out as bytes. A file is replaced by writing a temporary
// file beside it and renaming it over the old one, so a failed write never
// leaves half a file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yarn::fw {

struct FileError {
    // Opening (or creating) the file, or moving the bytes.
    enum class Stage { Open, Transfer } stage = Stage::Open;
    int code = 0; // errno
    std::string text() const;
};

// The file's bytes, or the reason it could not be read.
std::optional<std::string> ReadFileBytes(const std::string& path, FileError& error);
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileError& error);

} // namespace yarn::fw
