// A FILE stream of the run-time: buffering over a descriptor's file, text-mode
// newlines, end-of-file and error indicators. Reading goes through a Cursor that
// takes characters only when the whole operation succeeds, so an operation that
// must wait for input can block the thread and be repeated from the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace emulator {
class ApiCall;
}

namespace emulator::api {

class Stream {
public:
    enum class Buffering { Full, Line, None };

    Stream(int fd, bool read, bool write, bool text, bool append)
        : fd(fd), canRead(read), canWrite(write), text(text), append(append) {}

    int fd;
    bool canRead;
    bool canWrite;
    bool text;
    bool append;
    Buffering buffering = Buffering::Full;
    std::size_t bufferSize = 4096;
    bool eof = false;
    bool error = false;
    std::string removeOnClose; // tmpfile's file

    class Cursor {
    public:
        Cursor(Stream& stream, ApiCall& call);
        // The next character (0 to 255), or -1 at the end.
        int get();
        int peek();
        // Gives back the last character taken.
        void unget();
        // Takes what was read from the stream.
        void commit();

    private:
        Stream& stream_;
        ApiCall& call_;
        std::size_t position_;
        std::size_t previous_;
    };

    // Writes, translating newlines in text mode, and flushes as the buffering says.
    bool write(ApiCall& call, const char* data, std::size_t size);
    bool flush(ApiCall& call);
    // Pushes a character back in front of what is still to be read.
    void pushBack(char c);
    // The file position as the program sees it, or -1.
    std::int64_t tell(ApiCall& call);
    bool seek(ApiCall& call, std::int64_t offset, int whence);
    // Whether anything is buffered for writing.
    bool hasPendingOutput() const { return !output_.empty(); }

private:
    // Reads more into the buffer; false at the end of the file.
    bool fill(ApiCall& call);
    // Before writing after reading: the file position goes back to what was read.
    void dropReadAhead(ApiCall& call);

    std::string input_;
    std::size_t inputPosition_ = 0;
    std::string output_;
};

} // namespace emulator::api
