/*
 * Buffers a FILE stream over a descriptor's FileObject, which is looked up by fd through the
 * run-time's CrtFiles on every operation. Reads fill input_ in chunks and are taken through a
 * Cursor, which moves a private position that only commit stores back; an operation cut short by a
 * blocking read therefore leaves the stream as it was and can start over. Writes collect in
 * output_ until flush. Reading flushes pending output first, and writing after reading first seeks
 * the descriptor back over unread input. tell and seek allow for both buffers, so the program sees
 * its own position rather than the descriptor's.
 */
#include "emulator/api/crt_stream.h"

#include "emulator/api/crt_files.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/file_object.h"
#include "emulator/core/process.h"

#include <unistd.h>

namespace emulator::api {

namespace {

// In text mode this byte ends the stream as end-of-file, whatever follows it.
constexpr char kControlZ = 0x1A;
constexpr std::size_t kReadChunk = 4096;
// The consumed part of input_ is erased only once the position passes this, so a small buffer is
// never shifted on each commit.
constexpr std::size_t kCompactAbove = 0x10000;

} // namespace

// A cursor starts at the committed position; nothing it takes is visible to the stream until
// commit.
Stream::Cursor::Cursor(Stream& stream, ApiCall& call)
    : stream_(stream), call_(call), position_(stream.inputPosition_), previous_(position_) {}

int Stream::Cursor::get() {
    // Set before anything else, so unget after a -1 leaves the position where it was.
    previous_ = position_;
    if (stream_.eof)
        return -1;
    std::string& input = stream_.input_;
    if (position_ >= input.size() && !stream_.fill(call_))
        return -1;
    const char c = input[position_];
    if (stream_.text) {
        if (c == kControlZ) {
            stream_.eof = true;
            return -1;
        }
        if (c == '\r') {
            // A CR as the last buffered byte needs the next byte to decide whether it starts a CR
            // LF pair, so more is read. If nothing more comes, fill has set eof, but the CR is
            // still returned.
            if (position_ + 1 >= input.size() && !stream_.fill(call_)) {
                stream_.eof = false; // the CR itself is still a character
                ++position_;
                return '\r';
            }
            if (input[position_ + 1] == '\n') {
                position_ += 2;
                return '\n';
            }
        }
    }
    ++position_;
    return static_cast<unsigned char>(c);
}

int Stream::Cursor::peek() {
    // get may still fill the buffer or set eof (on a Control-Z); only the two positions are put
    // back, so a later unget still refers to the character taken before the peek.
    const std::size_t saved = position_, savedPrevious = previous_;
    const int c = get();
    position_ = saved;
    previous_ = savedPrevious;
    return c;
}

void Stream::Cursor::unget() {
    // Steps back one character only: a second unget stays at the same place. In text mode one step
    // can cover two bytes (a CR LF).
    position_ = previous_;
}

void Stream::Cursor::commit() {
    stream_.inputPosition_ = position_;
    // Example: with 100000 bytes buffered and 70000 taken, 70000 is above the limit and 140000 >
    // 100000, so 70000 bytes are erased and the position becomes 0.
    if (stream_.inputPosition_ > kCompactAbove &&
        stream_.inputPosition_ * 2 > stream_.input_.size()) {
        stream_.input_.erase(0, stream_.inputPosition_);
        stream_.inputPosition_ = 0;
    }
}

bool Stream::fill(ApiCall& call) {
    // Output still buffered on the same descriptor goes out before reading.
    if (!output_.empty())
        flush(call);
    auto object = Crt(call.process()).files.file(call, fd);
    // A missing file sets the error indicator; a stream not opened for reading only reaches
    // end-of-file.
    if (!object || !canRead) {
        error = !object || error;
        eof = true;
        return false;
    }
    char chunk[kReadChunk];
    // This can block the thread on a pipe or terminal with no data yet; what is already in input_
    // stays for the repeated call.
    const std::size_t count = object->read(call, chunk, sizeof chunk);
    if (count == 0) {
        eof = true;
        return false;
    }
    input_.append(chunk, count);
    return true;
}

void Stream::pushBack(char c) {
    // In binary mode the byte just taken is overwritten in place. In text mode that byte may be
    // the LF of a CR LF pair returned as one character, so the character is inserted instead.
    if (inputPosition_ > 0 && !text)
        input_[--inputPosition_] = c;
    else
        input_.insert(inputPosition_, 1, c);
    eof = false;
}

void Stream::dropReadAhead(ApiCall& call) {
    if (inputPosition_ < input_.size()) {
        if (auto object = Crt(call.process()).files.file(call, fd))
            ::lseek(object->fd(), -static_cast<off_t>(input_.size() - inputPosition_), SEEK_CUR);
    }
    input_.clear();
    inputPosition_ = 0;
}

bool Stream::write(ApiCall& call, const char* data, std::size_t size) {
    if (!canWrite) {
        error = true;
        return false;
    }
    if (!input_.empty())
        dropReadAhead(call);
    if (text)
        output_ += ToTextModeOutput(data, size);
    else
        output_.append(data, size);
    // Line buffering looks at the bytes the program passed, before newline translation.
    const bool lineDone = buffering == Buffering::Line &&
                          std::string_view(data, size).find('\n') != std::string_view::npos;
    if (buffering == Buffering::None || lineDone || output_.size() >= bufferSize)
        return flush(call);
    return true;
}

bool Stream::flush(ApiCall& call) {
    // With nothing to write, an error from an earlier write is still reported.
    if (output_.empty())
        return !error;
    auto object = Crt(call.process()).files.file(call, fd);
    if (!object) {
        error = true;
        output_.clear();
        return false;
    }
    // An append stream goes to the end of the file before every flush, whatever seek has done
    // since.
    if (append)
        ::lseek(object->fd(), 0, SEEK_END);
    const bool written = object->write(output_.data(), output_.size());
    // The buffer is dropped even when the write fails.
    output_.clear();
    if (!written)
        error = true;
    return written;
}

std::int64_t Stream::tell(ApiCall& call) {
    auto object = Crt(call.process()).files.file(call, fd);
    if (!object)
        return -1;
    const off_t position = ::lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0)
        return -1;
    // Example: the descriptor is at 4096 after a 4096-byte fill and 100 bytes are taken, so 4096 -
    // 3996 = 100, plus any bytes waiting to be written. Text-mode input is counted in raw bytes.
    return position - static_cast<std::int64_t>(input_.size() - inputPosition_) +
           static_cast<std::int64_t>(output_.size());
}

bool Stream::seek(ApiCall& call, std::int64_t offset, int whence) {
    flush(call);
    auto object = Crt(call.process()).files.file(call, fd);
    if (!object)
        return false;
    // A relative seek counts from the program's position, which trails the descriptor by the
    // unread bytes. Example: 3996 unread and offset 10 give -3986 from 4096, so the result is 110.
    if (whence == SEEK_CUR)
        offset -= static_cast<std::int64_t>(input_.size() - inputPosition_);
    input_.clear();
    inputPosition_ = 0;
    if (::lseek(object->fd(), offset, whence) < 0)
        return false;
    // End-of-file is cleared only when the seek succeeds.
    eof = false;
    return true;
}

} // namespace emulator::api
