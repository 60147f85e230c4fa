// An open file, pipe or terminal behind a handle. The standard handles of the
// console write newlines as this platform's text files have them: the CR of each
// CR LF pair is dropped.
#pragma once

#include "emulator/core/kernel_object.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace emulator {
class ApiCall;
}

namespace emulator::api {

class FileObject : public KernelObject {
public:
    enum class Type { Disk = 1, Character = 2, Pipe = 3 }; // the GetFileType values

    FileObject(int fd, bool owned, std::string path = {});
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return fd_; }
    Type type() const { return type_; }
    const std::string& path() const { return path_; }
    bool isTerminal() const { return terminal_; }

    // Makes writes drop the CR of CR LF pairs (the console's standard handles).
    void setConsoleNewlines(bool value) { consoleNewlines_ = value; }

    // Reads what is there, up to `size` bytes; 0 at the end of the file. When a pipe
    // or terminal has nothing yet, blocks the calling thread (the call is repeated).
    std::size_t read(ApiCall& call, void* buffer, std::size_t size);
    // Whether a read would find data or the end now.
    bool readable() const;
    bool write(const void* buffer, std::size_t size);
    // Writes a CR held back at the end of the last write.
    void flush();

private:
    bool writeAll(const char* data, std::size_t size);

    int fd_;
    bool owned_;
    std::string path_;
    Type type_ = Type::Disk;
    bool terminal_ = false;
    bool consoleNewlines_ = false;
    bool heldCarriageReturn_ = false;
};

} // namespace emulator::api
