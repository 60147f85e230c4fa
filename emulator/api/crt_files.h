// The run-time's low-level file descriptors (_open, _read, _write): each names a
// kernel32 handle and says whether it is in text mode, where CR LF reads as LF,
// LF writes as CR LF and Ctrl+Z ends the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emulator {
class ApiCall;
}

namespace emulator::api {

class FileObject;

class CrtFiles {
public:
    struct Entry {
        std::uint32_t handle = 0;
        bool open = false;
        bool text = true;
        bool append = false;
        bool sawEnd = false;     // a Ctrl+Z ended the text
        bool heldReturn = false; // a CR at the end of the last read, decided by the next
        std::string pending;     // bytes read but not yet translated
    };

    // The lowest free descriptor for the handle, or -1 when all are taken.
    int open(std::uint32_t handle, bool text, bool append = false);
    Entry* get(int fd);
    std::shared_ptr<FileObject> file(ApiCall& call, int fd);
    // Closes the descriptor and its handle; false for a descriptor not open.
    bool close(ApiCall& call, int fd);

    // Reads up to `size` bytes, translated in text mode: the count, 0 at the end, -1
    // for a bad descriptor. Blocks the thread on a pipe or terminal with nothing yet.
    int read(ApiCall& call, int fd, char* buffer, std::uint32_t size);
    // Writes all bytes (translated in text mode); the count given, or -1.
    int write(ApiCall& call, int fd, const char* buffer, std::uint32_t size);

    static constexpr int kMaxDescriptors = 512;

private:
    std::vector<Entry> entries_;
};

// Text-mode output: LF becomes CR LF.
std::string ToTextModeOutput(const char* data, std::size_t size);

} // namespace emulator::api
