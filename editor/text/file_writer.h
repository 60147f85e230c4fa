// Writes a file so that a failure never damages the old one: the text goes to a
// new file beside it, which replaces the old one only when everything was
// written. Where no file can be made beside it (a read-only directory, a device),
// the file itself is truncated and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace scrib {

class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False when the file cannot be written. A new file takes `mode` when given
    // (else the mode of the file it replaces, or the default).
    bool open(const std::string& path, std::optional<mode_t> mode = std::nullopt);
    // Buffered; false once a write has failed (the disk is full).
    bool write(std::string_view bytes);
    // Writes what is buffered and puts the new file in place.
    bool commit();

private:
    bool flush();
    void abandon();

    int fd_ = -1;
    std::string target_;
    std::string temporary_; // empty when writing the target itself
    std::vector<char> buffer_;
    bool failed_ = false;
};

} // namespace scrib
