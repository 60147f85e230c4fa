// msvcrt: FILE streams: opening and closing, formatted and unformatted reading
// and writing, positions, indicators, buffering, temporary files.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_format.h"
#include "emulator/api/crt_scan.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/file_object.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/guest_strings.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace emulator::api {

namespace {

constexpr std::uint32_t kEof = 0xFFFFFFFF;
// kFileFlag and kFileDescriptor are byte offsets within the guest FILE structure, where the flags
// and the descriptor are kept.
constexpr std::uint32_t kFileFlag = 12;
constexpr std::uint32_t kFileDescriptor = 16;
constexpr std::uint32_t kFlagRead = 0x01;
constexpr std::uint32_t kFlagWrite = 0x02;
constexpr std::uint32_t kFlagEof = 0x10;
constexpr std::uint32_t kFlagError = 0x20;
constexpr std::uint32_t kFlagReadWrite = 0x80;
// This bit in _fmode makes binary the default mode for fopen, _fdopen and freopen.
constexpr std::uint32_t kBinaryMode = 0x8000;

CrtState& crt(ApiCall& call) {
    return Crt(call.process());
}

std::uint32_t stdoutFile(ApiCall& call) {
    // _iob entry 0 is stdin and entry 1 is stdout; entry 2 is used as stderr elsewhere.
    return crt(call).iob + kFileSize;
}

std::uint32_t stdinFile(ApiCall& call) {
    return crt(call).iob;
}

// Keeps the FILE's flags in step with the stream, for code that reads them.
void syncFlags(ApiCall& call, std::uint32_t file, const Stream& stream) {
    // A read-write stream gets kFlagReadWrite alone, not the read and write bits. For example, a
    // read-only stream at end of file stores 0x11.
    std::uint32_t flags = stream.canRead && stream.canWrite ? kFlagReadWrite
                          : stream.canRead                  ? kFlagRead
                                                            : kFlagWrite;
    if (stream.eof)
        flags |= kFlagEof;
    if (stream.error)
        flags |= kFlagError;
    call.memory().poke32(file + kFileFlag, flags);
}

Stream* streamArg(ApiCall& call, std::uint32_t file) {
    Stream* stream = StreamOf(call, file);
    // errno is set to EINVAL whenever the address is not a FILE with a registered stream.
    if (!stream)
        SetErrno(call, kCrtEinval);
    return stream;
}

// Writes text to a stream: its length, or EOF.
std::uint32_t put(ApiCall& call, std::uint32_t file, const std::string& text) {
    Stream* stream = streamArg(call, file);
    if (!stream)
        return kEof;
    const bool written = stream->write(call, text.data(), text.size());
    // The flags are synced even when the write fails, so a new error indicator becomes visible in
    // the FILE.
    syncFlags(call, file, *stream);
    return written ? static_cast<std::uint32_t>(text.size()) : kEof;
}

std::string formatted(ApiCall& call, unsigned formatIndex, std::uint32_t arguments) {
    // `arguments` is the guest address where the variadic values start. The printf forms pass the
    // address of their first variadic slot, and the v forms pass the va_list value itself.
    VarArgs args(call.memory(), arguments);
    return FormatCrt(call.memory(), call.stringArg(formatIndex), args);
}

// --- formatted output

void printf_(ApiCall& call) {
    call.setResult(put(call, stdoutFile(call), formatted(call, 0, call.argAddress(1))));
}

void vprintf_(ApiCall& call) {
    call.setResult(put(call, stdoutFile(call), formatted(call, 0, call.arg(1))));
}

void fprintf_(ApiCall& call) {
    call.setResult(put(call, call.arg(0), formatted(call, 1, call.argAddress(2))));
}

void vfprintf_(ApiCall& call) {
    call.setResult(put(call, call.arg(0), formatted(call, 1, call.arg(2))));
}

void sprintf_(ApiCall& call) {
    const std::string text = formatted(call, 1, call.argAddress(2));
    // The result is the text's length in bytes.
    call.memory().writeString(call.arg(0), text);
    call.setResult(static_cast<std::uint32_t>(text.size()));
}

void vsprintf_(ApiCall& call) {
    const std::string text = formatted(call, 1, call.arg(2));
    call.memory().writeString(call.arg(0), text);
    call.setResult(static_cast<std::uint32_t>(text.size()));
}

// _snprintf: -1 when the text does not fit, and then no NUL.
void storeLimited(ApiCall& call, const std::string& text) {
    const std::uint32_t buffer = call.arg(0), size = call.arg(1);
    // Example with size 5: "hi" is stored with writeString and returns 2. "hello" copies 5 bytes
    // and returns 5. "hello!" copies 5 bytes and returns -1.
    if (text.size() < size) {
        call.memory().writeString(buffer, text);
        call.setResult(static_cast<std::uint32_t>(text.size()));
        return;
    }
    call.memory().write(buffer, text.data(), size);
    call.setResult(text.size() == size ? size : 0xFFFFFFFF);
}

void snprintfMs(ApiCall& call) {
    storeLimited(call, formatted(call, 2, call.argAddress(3)));
}

void vsnprintfMs(ApiCall& call) {
    storeLimited(call, formatted(call, 2, call.arg(3)));
}

// snprintf: always terminated when the size allows, and the full length back.
void storeC99(ApiCall& call, const std::string& text) {
    const std::uint32_t buffer = call.arg(0), size = call.arg(1);
    // With size 0 nothing is written, but the full length is still returned.
    if (size > 0) {
        // Example: size 4 and "hello" write "hel" plus a NUL and return 5.
        const std::uint32_t count =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(text.size()), size - 1);
        call.memory().write(buffer, text.data(), count);
        call.memory().write8(buffer + count, 0);
    }
    call.setResult(static_cast<std::uint32_t>(text.size()));
}

void snprintfC99(ApiCall& call) {
    storeC99(call, formatted(call, 2, call.argAddress(3)));
}

void vsnprintfC99(ApiCall& call) {
    storeC99(call, formatted(call, 2, call.arg(3)));
}

void scprintf(ApiCall& call) {
    // Formats only to measure; nothing is written anywhere.
    call.setResult(static_cast<std::uint32_t>(formatted(call, 0, call.argAddress(1)).size()));
}

void vscprintf(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(formatted(call, 0, call.arg(1)).size()));
}

// --- unformatted output

void fputc_(ApiCall& call) {
    const char c = static_cast<char>(call.arg(0));
    // Only the low byte is written and returned, so an argument of 0x1FF writes byte 0xFF and
    // returns 255.
    call.setResult(
        put(call, call.arg(1), std::string(1, c)) == kEof ? kEof : static_cast<unsigned char>(c));
}

void putchar_(ApiCall& call) {
    const char c = static_cast<char>(call.arg(0));
    call.setResult(put(call, stdoutFile(call), std::string(1, c)) == kEof
                       ? kEof
                       : static_cast<unsigned char>(c));
}

void fputs_(ApiCall& call) {
    call.setResult(put(call, call.arg(1), call.stringArg(0)) == kEof ? kEof : 0);
}

void puts_(ApiCall& call) {
    // puts adds the newline itself and returns 0 on success rather than a count.
    call.setResult(put(call, stdoutFile(call), call.stringArg(0) + "\n") == kEof ? kEof : 0);
}

void fwrite_(ApiCall& call) {
    // The product is taken in 64 bits so that size times count cannot wrap. A zero product or one
    // above 0x7FFFFFFF writes nothing and returns 0.
    const std::uint64_t total = std::uint64_t{call.arg(1)} * call.arg(2);
    if (total == 0 || total > 0x7FFFFFFF) {
        call.setResult(0);
        return;
    }
    std::string data(static_cast<std::size_t>(total), '\0');
    call.memory().read(call.arg(0), data.data(), static_cast<std::uint32_t>(total));
    // The write is all or nothing, so the result is either the full count or 0.
    call.setResult(put(call, call.arg(3), data) == kEof ? 0 : call.arg(2));
}

// --- input

// The characters of a stream for scanf, taken only when the scan ends.
class StreamInput : public ScanInput {
public:
    // Characters read through the cursor are only looked at until commit consumes them. A scan can
    // therefore push back a character it does not want.
    StreamInput(Stream& stream, ApiCall& call) : cursor_(stream, call) {}
    int get() override { return cursor_.get(); }
    void unget() override { cursor_.unget(); }
    void commit() { cursor_.commit(); }

private:
    Stream::Cursor cursor_;
};

class StringInput : public ScanInput {
public:
    explicit StringInput(std::string text) : text_(std::move(text)) {}
    // Only one step of unget is remembered. At end of text, previous_ equals position_, so unget
    // changes nothing.
    int get() override {
        previous_ = position_;
        return position_ < text_.size() ? static_cast<unsigned char>(text_[position_++]) : -1;
    }
    void unget() override { position_ = previous_; }

private:
    std::string text_;
    std::size_t position_ = 0;
    std::size_t previous_ = 0;
};

void scanStream(ApiCall& call, std::uint32_t file, unsigned formatIndex, std::uint32_t arguments) {
    Stream* stream = streamArg(call, file);
    if (!stream) {
        call.setResult(kEof);
        return;
    }
    StreamInput input(*stream, call);
    VarArgs args(call.memory(), arguments);
    const int count = ScanCrt(call.memory(), call.stringArg(formatIndex), input, args);
    // The commit comes after ScanCrt, so characters the scan pushed back stay in the stream for
    // the next read.
    input.commit();
    syncFlags(call, file, *stream);
    // ScanCrt's count is returned as is; a negative count becomes its 32-bit two's-complement
    // value.
    call.setResult(static_cast<std::uint32_t>(count));
}

void scanf_(ApiCall& call) {
    scanStream(call, stdinFile(call), 0, call.argAddress(1));
}

void fscanf_(ApiCall& call) {
    scanStream(call, call.arg(0), 1, call.argAddress(2));
}

void sscanf_(ApiCall& call) {
    StringInput input(call.stringArg(0));
    VarArgs args(call.memory(), call.argAddress(2));
    // Nothing needs committing here, because the string is a copy of the guest's text.
    call.setResult(
        static_cast<std::uint32_t>(ScanCrt(call.memory(), call.stringArg(1), input, args)));
}

std::uint32_t getFrom(ApiCall& call, std::uint32_t file) {
    Stream* stream = streamArg(call, file);
    if (!stream)
        return kEof;
    Stream::Cursor cursor(*stream, call);
    // Exactly one character is consumed; a negative value from the cursor means end of input or
    // error and is returned as EOF.
    const int c = cursor.get();
    cursor.commit();
    syncFlags(call, file, *stream);
    return c < 0 ? kEof : static_cast<std::uint32_t>(c);
}

void fgetc_(ApiCall& call) {
    call.setResult(getFrom(call, call.arg(0)));
}

void getchar_(ApiCall& call) {
    call.setResult(getFrom(call, stdinFile(call)));
}

void ungetc_(ApiCall& call) {
    const std::uint32_t c = call.arg(0);
    Stream* stream = streamArg(call, call.arg(1));
    // EOF itself is never pushed back.
    if (!stream || c == kEof) {
        call.setResult(kEof);
        return;
    }
    stream->pushBack(static_cast<char>(c));
    syncFlags(call, call.arg(1), *stream);
    // The result is the byte pushed back, as an unsigned value.
    call.setResult(c & 0xFF);
}

// Reads a line into `line` (with its newline, unless `keepNewline` is false);
// false when nothing could be read.
bool readLine(ApiCall& call, std::uint32_t file, std::size_t most, bool keepNewline,
              std::string& line) {
    Stream* stream = streamArg(call, file);
    if (!stream)
        return false;
    Stream::Cursor cursor(*stream, call);
    int c = 0;
    // `most` caps the characters stored, newline included. The loop also stops at end of input and
    // after a newline.
    while (line.size() < most && (c = cursor.get()) >= 0) {
        if (c == '\n') {
            if (keepNewline)
                line.push_back('\n');
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    cursor.commit();
    syncFlags(call, file, *stream);
    // Fails only when nothing was stored and the stream ended. With most 0 the loop never reads, c
    // stays 0, and the result is true with an empty line.
    return !(line.empty() && c < 0);
}

void fgets_(ApiCall& call) {
    const std::uint32_t buffer = call.arg(0);
    const auto size = static_cast<std::int32_t>(call.arg(1));
    std::string line;
    // size-1 leaves room for the terminator. A size of 1 stores an empty string and still returns
    // the buffer.
    if (size <= 0 || !readLine(call, call.arg(2), static_cast<std::size_t>(size - 1), true, line)) {
        call.setResult(0);
        return;
    }
    call.memory().writeString(buffer, line);
    call.setResult(buffer);
}

void gets_(ApiCall& call) {
    std::string line;
    // gets has no limit and drops the newline.
    if (!readLine(call, stdinFile(call), std::string::npos, false, line)) {
        call.setResult(0);
        return;
    }
    call.memory().writeString(call.arg(0), line);
    call.setResult(call.arg(0));
}

void fread_(ApiCall& call) {
    const std::uint32_t buffer = call.arg(0), size = call.arg(1), count = call.arg(2),
                        file = call.arg(3);
    Stream* stream = streamArg(call, file);
    const std::uint64_t total = std::uint64_t{size} * count;
    if (!stream || total == 0 || total > 0x7FFFFFFF) {
        call.setResult(0);
        return;
    }
    Stream::Cursor cursor(*stream, call);
    std::string data;
    data.reserve(static_cast<std::size_t>(total));
    int c;
    // Reads byte by byte until `total` bytes are stored or the stream ends.
    while (data.size() < total && (c = cursor.get()) >= 0)
        data.push_back(static_cast<char>(c));
    cursor.commit();
    // Only whole items count; a partial one is stored all the same.
    call.memory().write(buffer, data.data(), static_cast<std::uint32_t>(data.size()));
    syncFlags(call, file, *stream);
    // Example: size 4, count 3 and 10 bytes available store all 10 bytes and return 2. A zero size
    // never reaches the division, because total is then 0.
    call.setResult(static_cast<std::uint32_t>(data.size() / size));
}

// --- opening and closing

struct OpenMode {
    bool read = false, write = false, append = false, truncate = false, create = false;
    bool text = true;
};

// The first character must be r, w or a. After it, '+' adds both directions, 'b' and 't' set the
// mode (the last one wins), and any other character is ignored. For example, "rb+" gives read,
// write and binary; "x" fails.
bool parseMode(const std::string& mode, bool defaultText, OpenMode& out) {
    if (mode.empty())
        return false;
    out.text = defaultText;
    switch (mode[0]) {
    case 'r':
        out.read = true;
        break;
    case 'w':
        out.write = out.truncate = out.create = true;
        break;
    case 'a':
        out.write = out.append = out.create = true;
        break;
    default:
        return false;
    }
    for (char c : mode.substr(1)) {
        if (c == '+')
            out.read = out.write = true;
        else if (c == 'b')
            out.text = false;
        else if (c == 't')
            out.text = true;
    }
    return true;
}

std::uint32_t newFile(ApiCall& call, int fd, const OpenMode& mode) {
    CrtState& state = crt(call);
    // The FILE lives on the run-time's heap. Its guest address is the key under which the stream
    // is registered in CrtState.streams.
    const std::uint32_t file = state.heap->allocate(kFileSize, true);
    if (!file)
        return 0;
    call.memory().write32(file + kFileDescriptor, static_cast<std::uint32_t>(fd));
    auto stream = std::make_unique<Stream>(fd, mode.read, mode.write, mode.text, mode.append);
    // Streams on a terminal start unbuffered, so output appears at once.
    if (auto object = state.files.file(call, fd); object && object->isTerminal())
        stream->buffering = Stream::Buffering::None;
    syncFlags(call, file, *stream);
    state.streams[file] = std::move(stream);
    return file;
}

int openDescriptor(ApiCall& call, const std::string& path, const OpenMode& mode) {
    int flags = O_CLOEXEC;
    // Append is not turned into a host open flag; it is passed to the run-time's descriptor table
    // and to the Stream.
    flags |= mode.read && mode.write ? O_RDWR : mode.write ? O_WRONLY : O_RDONLY;
    if (mode.create)
        flags |= O_CREAT;
    if (mode.truncate)
        flags |= O_TRUNC;
    const int hostFd = ::open(HostPath(path).c_str(), flags, 0666);
    if (hostFd < 0) {
        // A host open failure sets errno to the run-time's equivalent of the host errno.
        SetErrno(call, CrtErrno(errno));
        return -1;
    }
    const std::uint32_t handle =
        call.process().handles().add(std::make_shared<FileObject>(hostFd, true, path));
    const int fd = crt(call).files.open(handle, mode.text, mode.append);
    if (fd < 0) {
        // When the run-time's descriptor table has no room, the new handle is closed again so it
        // is not left open, and errno becomes EMFILE. -1 is returned as for a host failure.
        call.process().handles().close(handle);
        SetErrno(call, kCrtEmfile);
    }
    return fd;
}

bool defaultText(ApiCall& call) {
    return !(call.memory().read32(crt(call).fmode) & kBinaryMode);
}

void fopen_(ApiCall& call) {
    OpenMode mode;
    if (!parseMode(call.stringArg(1), defaultText(call), mode)) {
        SetErrno(call, kCrtEinval);
        call.setResult(0);
        return;
    }
    const int fd = openDescriptor(call, call.stringArg(0), mode);
    call.setResult(fd < 0 ? 0 : newFile(call, fd, mode));
}

void fdopen(ApiCall& call) {
    OpenMode mode;
    const int fd = call.intArg(0);
    // The descriptor must already exist in the run-time's table. The new FILE then uses that
    // descriptor.
    if (!parseMode(call.stringArg(1), defaultText(call), mode) || !crt(call).files.get(fd)) {
        SetErrno(call, kCrtEinval);
        call.setResult(0);
        return;
    }
    call.setResult(newFile(call, fd, mode));
}

bool closeStream(ApiCall& call, std::uint32_t file) {
    CrtState& state = crt(call);
    auto it = state.streams.find(file);
    if (it == state.streams.end())
        return false;
    Stream& stream = *it->second;
    // The stream is flushed before its descriptor is closed, and the result reports only whether
    // the flush succeeded.
    const bool flushed = stream.flush(call);
    state.files.close(call, stream.fd);
    // FILE structures inside _iob belong to that array and are not freed; those from newFile go
    // back to the heap.
    const bool standard = file >= state.iob && file < state.iob + kIobEntries * kFileSize;
    state.streams.erase(it);
    if (!standard)
        state.heap->free(file);
    return flushed;
}

void fclose_(ApiCall& call) {
    if (!StreamOf(call, call.arg(0))) {
        SetErrno(call, kCrtEinval);
        call.setResult(kEof);
        return;
    }
    call.setResult(closeStream(call, call.arg(0)) ? 0 : kEof);
}

void freopen_(ApiCall& call) {
    const std::uint32_t file = call.arg(2);
    Stream* stream = StreamOf(call, file);
    OpenMode mode;
    if (!stream || !parseMode(call.stringArg(1), defaultText(call), mode)) {
        SetErrno(call, kCrtEinval);
        call.setResult(0);
        return;
    }
    const int oldFd = stream->fd;
    stream->flush(call);
    // The new file is opened before the old descriptor is closed, but the old one is closed either
    // way. On failure the FILE loses its stream and NULL is returned.
    const int fd = openDescriptor(call, call.stringArg(0), mode);
    crt(call).files.close(call, oldFd);
    if (fd < 0) {
        crt(call).streams.erase(file);
        call.setResult(0);
        return;
    }
    auto replacement = std::make_unique<Stream>(fd, mode.read, mode.write, mode.text, mode.append);
    // The same FILE address is reused, with its descriptor field and flags rewritten for the new
    // stream.
    call.memory().write32(file + kFileDescriptor, static_cast<std::uint32_t>(fd));
    syncFlags(call, file, *replacement);
    crt(call).streams[file] = std::move(replacement);
    call.setResult(file);
}

int flushAll(ApiCall& call) {
    int count = 0;
    // Every registered stream is counted, whether or not its flush succeeded.
    for (auto& [file, stream] : crt(call).streams) {
        stream->flush(call);
        ++count;
    }
    return count;
}

void fflush_(ApiCall& call) {
    // fflush(NULL) flushes every stream and always returns 0.
    if (call.arg(0) == 0) {
        flushAll(call);
        call.setResult(0);
        return;
    }
    Stream* stream = streamArg(call, call.arg(0));
    call.setResult(stream && stream->flush(call) ? 0 : kEof);
}

void flushall(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(flushAll(call)));
}

void fcloseall(ApiCall& call) {
    std::vector<std::uint32_t> files;
    for (const auto& [file, stream] : crt(call).streams) {
        // The first three _iob entries are skipped, so stdin, stdout and stderr stay open.
        if (file >= crt(call).iob + 3 * kFileSize || file < crt(call).iob)
            files.push_back(file);
    }
    // The addresses are collected first because closeStream erases from the map being walked.
    for (std::uint32_t file : files)
        closeStream(call, file);
    call.setResult(static_cast<std::uint32_t>(files.size()));
}

// --- positions and indicators

void fseek_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    const int whence = call.intArg(2);
    // Any whence outside 0-2, or a failed seek, gives EINVAL and -1. The offset is taken as a
    // signed 32-bit value.
    if (!stream || whence < 0 || whence > 2 ||
        !stream->seek(call, static_cast<std::int32_t>(call.arg(1)), whence)) {
        SetErrno(call, kCrtEinval);
        call.setResult(0xFFFFFFFF);
        return;
    }
    syncFlags(call, call.arg(0), *stream);
    call.setResult(0);
}

void ftell_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    const std::int64_t position = stream ? stream->tell(call) : -1;
    // A missing stream or a failed tell gives 0xFFFFFFFF.
    call.setResult(static_cast<std::uint32_t>(position));
}

void rewind_(ApiCall& call) {
    if (Stream* stream = streamArg(call, call.arg(0))) {
        // The result of the seek is not checked. The error indicator is then cleared here, and the
        // flags are synced.
        stream->seek(call, 0, SEEK_SET);
        stream->error = false;
        syncFlags(call, call.arg(0), *stream);
    }
}

void fgetpos_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    const std::int64_t position = stream ? stream->tell(call) : -1;
    if (position < 0) {
        call.setResult(0xFFFFFFFF);
        return;
    }
    // The position is stored as a 64-bit value, which fsetpos reads back.
    call.memory().write64(call.arg(1), static_cast<std::uint64_t>(position));
    call.setResult(0);
}

void fsetpos_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    if (!stream || !stream->seek(call, static_cast<std::int64_t>(call.memory().read64(call.arg(1))),
                                 SEEK_SET)) {
        call.setResult(0xFFFFFFFF);
        return;
    }
    syncFlags(call, call.arg(0), *stream);
    call.setResult(0);
}

void feof_(ApiCall& call) {
    Stream* stream = StreamOf(call, call.arg(0));
    // The result is the flag bit itself, 0x10, not 1; ferror likewise returns 0x20.
    call.setResult(stream && stream->eof ? kFlagEof : 0);
}

void ferror_(ApiCall& call) {
    Stream* stream = StreamOf(call, call.arg(0));
    call.setResult(stream && stream->error ? kFlagError : 0);
}

void clearerr_(ApiCall& call) {
    if (Stream* stream = StreamOf(call, call.arg(0))) {
        stream->eof = stream->error = false;
        syncFlags(call, call.arg(0), *stream);
    }
}

void fileno_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    // Returns -1 when the address is not a registered stream.
    call.setResult(stream ? static_cast<std::uint32_t>(stream->fd) : 0xFFFFFFFF);
}

// setvbuf(file, buffer, mode, size): _IOFBF 0, _IOLBF 0x40, _IONBF 4.
void setvbuf_(ApiCall& call) {
    Stream* stream = streamArg(call, call.arg(0));
    const std::uint32_t mode = call.arg(2), size = call.arg(3);
    // Any other mode returns -1 and leaves the stream unchanged.
    if (!stream || (mode != 0 && mode != 0x40 && mode != 4)) {
        call.setResult(0xFFFFFFFF);
        return;
    }
    // Pending output is flushed under the old buffering before the new mode takes effect.
    stream->flush(call);
    stream->buffering = mode == 4      ? Stream::Buffering::None
                        : mode == 0x40 ? Stream::Buffering::Line
                                       : Stream::Buffering::Full;
    // A size below 2 keeps the current buffer size.
    if (size >= 2)
        stream->bufferSize = size;
    call.setResult(0);
}

void setbuf_(ApiCall& call) {
    if (Stream* stream = streamArg(call, call.arg(0))) {
        stream->flush(call);
        // A non-null buffer argument selects full buffering, and null makes the stream unbuffered.
        stream->buffering = call.arg(1) ? Stream::Buffering::Full : Stream::Buffering::None;
    }
}

// --- files by name

void remove_(ApiCall& call) {
    if (::unlink(HostPath(call.stringArg(0)).c_str()) != 0) {
        SetErrno(call, CrtErrno(errno));
        call.setResult(0xFFFFFFFF);
        return;
    }
    call.setResult(0);
}

void rename_(ApiCall& call) {
    const std::string target = HostPath(call.stringArg(1));
    // The platform's rename does not replace an existing file.
    if (::access(target.c_str(), F_OK) == 0) {
        SetErrno(call, kCrtEacces);
        call.setResult(0xFFFFFFFF);
        return;
    }
    if (::rename(HostPath(call.stringArg(0)).c_str(), target.c_str()) != 0) {
        SetErrno(call, CrtErrno(errno));
        call.setResult(0xFFFFFFFF);
        return;
    }
    call.setResult(0);
}

std::string temporaryDirectory() {
    const char* directory = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return directory && *directory ? directory : "/tmp";
}

void tmpfile_(ApiCall& call) {
    std::string name = temporaryDirectory() + "/winrunXXXXXX";
    // mkstemp replaces the XXXXXX in place, so `name` holds the created path afterwards.
    const int hostFd = ::mkstemp(name.data());
    if (hostFd < 0) {
        SetErrno(call, CrtErrno(errno));
        call.setResult(0);
        return;
    }
    ::unlink(name.c_str()); // gone with the last descriptor
    const std::uint32_t handle =
        call.process().handles().add(std::make_shared<FileObject>(hostFd, true, name));
    OpenMode mode;
    mode.read = mode.write = true;
    mode.text = false;
    // The run-time descriptor is opened in binary mode to match the OpenMode below.
    const int fd = crt(call).files.open(handle, false);
    call.setResult(fd < 0 ? 0 : newFile(call, fd, mode));
}

void tmpnam_(ApiCall& call) {
    struct Names {
        std::uint32_t buffer = 0;
        unsigned next = 0;
    };
    // The counter and the fallback buffer are kept per process across calls.
    auto& names = call.process().extension<Names>();
    std::string name;
    do {
        // Example: in process 42, the third name tried is "/tmp/winrun42.3". Names already taken
        // by an existing file are skipped.
        name = temporaryDirectory() + "/winrun" + std::to_string(call.process().id()) + "." +
               std::to_string(++names.next);
    } while (::access(name.c_str(), F_OK) == 0);
    std::uint32_t buffer = call.arg(0);
    if (!buffer) {
        // With a null argument every call returns the same 260-byte heap buffer, allocated on
        // first use, so each call overwrites the previous name.
        if (!names.buffer)
            names.buffer = crt(call).heap->allocate(260);
        buffer = names.buffer;
    }
    call.memory().writeString(buffer, name);
    call.setResult(buffer);
}

void perror_(ApiCall& call) {
    // The guest errno is mapped to the host's number so that strerror can give the text; a mapping
    // to 0 prints "Unknown error".
    const int host = HostErrno(Errno(call));
    std::string message = host ? std::strerror(host) : "Unknown error";
    // The prefix and ": " are added only when the pointer is non-null and the string non-empty.
    if (call.arg(0)) {
        const std::string prefix = call.stringArg(0);
        if (!prefix.empty())
            message = prefix + ": " + message;
    }
    put(call, crt(call).iob + 2 * kFileSize, message + "\n");
}

// The buffer primitives that getc and putc macros fall back on.
void filbuf(ApiCall& call) {
    // _filbuf and _flsbuf go through the same paths as fgetc and fputc.
    call.setResult(getFrom(call, call.arg(0)));
}

void flsbuf(ApiCall& call) {
    const char c = static_cast<char>(call.arg(0));
    call.setResult(
        put(call, call.arg(1), std::string(1, c)) == kEof ? kEof : static_cast<unsigned char>(c));
}

} // namespace

void AddCrtStdioFunctions(SystemLibrary& m) {
    m.cdecl("printf", printf_);
    m.cdecl("vprintf", vprintf_);
    m.cdecl("fprintf", fprintf_);
    m.cdecl("vfprintf", vfprintf_);
    m.cdecl("sprintf", sprintf_);
    m.cdecl("vsprintf", vsprintf_);
    m.cdecl("_snprintf", snprintfMs);
    m.cdecl("_vsnprintf", vsnprintfMs);
    m.cdecl("snprintf", snprintfC99);
    m.cdecl("vsnprintf", vsnprintfC99);
    m.cdecl("_scprintf", scprintf);
    m.cdecl("_vscprintf", vscprintf);
    m.cdecl("fputc", fputc_);
    // putc and getc are served by fputc and fgetc.
    m.cdecl("putc", fputc_);
    m.cdecl("putchar", putchar_);
    m.cdecl("_fputchar", putchar_);
    m.cdecl("fputs", fputs_);
    m.cdecl("puts", puts_);
    m.cdecl("fwrite", fwrite_);
    m.cdecl("scanf", scanf_);
    m.cdecl("fscanf", fscanf_);
    m.cdecl("sscanf", sscanf_);
    m.cdecl("fgetc", fgetc_);
    m.cdecl("getc", fgetc_);
    m.cdecl("getchar", getchar_);
    m.cdecl("_fgetchar", getchar_);
    m.cdecl("ungetc", ungetc_);
    m.cdecl("fgets", fgets_);
    m.cdecl("gets", gets_);
    m.cdecl("fread", fread_);
    m.cdecl("fopen", fopen_);
    m.cdecl("_fdopen", fdopen);
    m.cdecl("freopen", freopen_);
    m.cdecl("fclose", fclose_);
    m.cdecl("fflush", fflush_);
    m.cdecl("_flushall", flushall);
    m.cdecl("_fcloseall", fcloseall);
    m.cdecl("fseek", fseek_);
    m.cdecl("ftell", ftell_);
    m.cdecl("rewind", rewind_);
    m.cdecl("fgetpos", fgetpos_);
    m.cdecl("fsetpos", fsetpos_);
    m.cdecl("feof", feof_);
    m.cdecl("ferror", ferror_);
    m.cdecl("clearerr", clearerr_);
    m.cdecl("_fileno", fileno_);
    m.cdecl("setvbuf", setvbuf_);
    m.cdecl("setbuf", setbuf_);
    m.cdecl("remove", remove_);
    m.cdecl("rename", rename_);
    m.cdecl("tmpfile", tmpfile_);
    m.cdecl("tmpnam", tmpnam_);
    m.cdecl("perror", perror_);
    m.cdecl("_filbuf", filbuf);
    m.cdecl("_flsbuf", flsbuf);
}

} // namespace emulator::api
