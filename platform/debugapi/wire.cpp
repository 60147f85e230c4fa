/*
 * Serializes messages for the debug socket. Writer appends fixed-width values in host byte order
 * and length-prefixed strings, and Reader reads them back with a failure flag that stays set. Send
 * frames a message behind a 12-byte header and passes descriptors as SCM_RIGHTS, while Receiver
 * buffers stream data until a whole frame is available. Events, hellos and replies have fixed
 * payload layouts, so each encoder and its decoder must list fields in the same order.
 */
#include "platform/debugapi/wire.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::debugapi::wire {

namespace {

// Length (of everything after it), type, descriptor count, id.
constexpr std::size_t kHeaderSize = 12;
// receive rejects frames whose length field exceeds 64 MiB (64 << 20).
constexpr std::uint32_t kMaxMessage = 64u << 20;
// The control buffers of sendmsg and recvmsg have room for four descriptors.
constexpr int kMaxFds = 4;

// Copies the value's bytes as they lie in memory, so the layout is the host's byte order, which
// both ends must share.
template <typename T> void put(std::vector<std::uint8_t>& out, T value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// memcpy avoids unaligned or type-punned reads from the byte buffer.
template <typename T> T get(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Every element of exceptionInformation is written, regardless of numberParameters.
void writeRecord(Writer& out, const ExceptionRecord& record) {
    out.u32(record.exceptionCode).u32(record.exceptionFlags).u32(record.exceptionRecord);
    out.u32(record.exceptionAddress).u32(record.numberParameters);
    for (std::uint32_t value : record.exceptionInformation)
        out.u32(value);
}

void readRecord(Reader& in, ExceptionRecord& record) {
    record.exceptionCode = in.u32();
    record.exceptionFlags = in.u32();
    record.exceptionRecord = in.u32();
    record.exceptionAddress = in.u32();
    record.numberParameters = in.u32();
    for (std::uint32_t& value : record.exceptionInformation)
        value = in.u32();
}

} // namespace

Writer& Writer::u8(std::uint8_t value) {
    put(bytes_, value);
    return *this;
}

Writer& Writer::u16(std::uint16_t value) {
    put(bytes_, value);
    return *this;
}

Writer& Writer::u32(std::uint32_t value) {
    put(bytes_, value);
    return *this;
}

Writer& Writer::bytes(const void* data, std::size_t size) {
    const auto* start = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), start, start + size);
    return *this;
}

// A u32 length, then the bytes with no terminator; e.g. "ab" becomes 02 00 00 00 61 62 on a
// little-endian host.
Writer& Writer::text(const std::string& value) {
    u32(static_cast<std::uint32_t>(value.size()));
    return bytes(value.data(), value.size());
}

std::uint8_t Reader::u8() {
    std::uint8_t value = 0;
    bytes(&value, 1);
    return value;
}

std::uint16_t Reader::u16() {
    std::uint16_t value = 0;
    bytes(&value, 2);
    return value;
}

std::uint32_t Reader::u32() {
    std::uint32_t value = 0;
    bytes(&value, 4);
    return value;
}

// Once a read runs short the reader stays failed: every later read returns zeros and false. A
// caller can therefore read several fields and check ok() once.
bool Reader::bytes(void* out, std::size_t size) {
    if (!ok_ || bytes_.size() - position_ < size) {
        ok_ = false;
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, bytes_.data() + position_, size);
    position_ += size;
    return true;
}

// Takes all unread bytes and leaves the reader at the end.
std::vector<std::uint8_t> Reader::rest() {
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                                  bytes_.end());
    position_ = bytes_.size();
    return out;
}

// The length is checked against the unread bytes before copying, so an oversized length marks the
// reader failed and yields an empty string.
std::string Reader::text() {
    const std::uint32_t size = u32();
    if (!ok_ || bytes_.size() - position_ < size) {
        ok_ = false;
        return {};
    }
    std::string value(reinterpret_cast<const char*>(bytes_.data() + position_), size);
    position_ += size;
    return value;
}

// The length field counts the 8 header bytes after it plus the payload; e.g. a 5-byte payload
// gives 13. A partial write is resumed until the whole frame is sent, EINTR retries, and any other
// error fails. MSG_NOSIGNAL makes a closed peer an error instead of a SIGPIPE.
bool Send(int socket, const Message& message) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kHeaderSize + message.payload.size());
    put(frame, static_cast<std::uint32_t>(kHeaderSize - 4 + message.payload.size()));
    put(frame, static_cast<std::uint16_t>(message.type));
    put(frame, static_cast<std::uint16_t>(message.fds.size()));
    put(frame, message.id);
    frame.insert(frame.end(), message.payload.begin(), message.payload.end());

    std::size_t sent = 0;
    while (sent < frame.size()) {
        iovec part{frame.data() + sent, frame.size() - sent};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        // The descriptors travel with the first byte.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)] = {};
        // Only the first sendmsg attaches the descriptors, so resuming after a partial write does
        // not pass them twice.
        if (sent == 0 && !message.fds.empty()) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * message.fds.size());
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int) * message.fds.size());
            std::memcpy(CMSG_DATA(rights), message.fds.data(), sizeof(int) * message.fds.size());
        }
        const ssize_t n = ::sendmsg(socket, &header, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Descriptors received but never handed out in a message are closed along with the receiver.
Receiver::~Receiver() {
    for (int fd : fds_)
        ::close(fd);
}

// Makes one read of up to 64 KiB, appending the bytes and any SCM_RIGHTS descriptors to the
// pending queues. MSG_CMSG_CLOEXEC marks the descriptors close-on-exec. End of stream or an error
// returns false.
bool Receiver::fill() {
    std::uint8_t chunk[65536];
    iovec part{chunk, sizeof chunk};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = ::recvmsg(socket_, &header, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            // The count comes from the control length; e.g. two descriptors give CMSG_LEN(8) -
            // CMSG_LEN(0) = 8 bytes, so count 2.
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i)
                fds_.push_back(get<int>(CMSG_DATA(c) + i * sizeof(int)));
        }
    }
    buffer_.insert(buffer_.end(), chunk, chunk + n);
    return true;
}

// Returns nothing at end of stream, for a length outside 8 to 64 MiB, or when the header claims
// more descriptors than have arrived. Descriptors are handed out in arrival order, so each frame
// takes the oldest ones queued.
std::optional<Message> Receiver::receive() {
    while (buffer_.size() < kHeaderSize) {
        if (!fill())
            return std::nullopt;
    }
    const std::uint32_t length = get<std::uint32_t>(buffer_.data());
    // A length below 8 could not hold the rest of the header.
    if (length < kHeaderSize - 4 || length > kMaxMessage)
        return std::nullopt;
    while (buffer_.size() < 4 + length) {
        if (!fill())
            return std::nullopt;
    }
    Message message;
    message.type = static_cast<MessageType>(get<std::uint16_t>(buffer_.data() + 4));
    const std::uint16_t fdCount = get<std::uint16_t>(buffer_.data() + 6);
    message.id = get<std::uint32_t>(buffer_.data() + 8);
    message.payload.assign(buffer_.begin() + kHeaderSize, buffer_.begin() + 4 + length);
    buffer_.erase(buffer_.begin(), buffer_.begin() + 4 + length);
    // The frame has already been removed from the buffer when this check fails.
    if (fdCount > fds_.size())
        return std::nullopt;
    message.fds.assign(fds_.begin(), fds_.begin() + fdCount);
    fds_.erase(fds_.begin(), fds_.begin() + fdCount);
    return message;
}

// Writes the code, process id and thread id, then the fields of that event kind. fd gets the image
// file's descriptor via get() for CreateProcess and LoadDll, and -1 otherwise, for the caller to
// attach.
void EncodeEvent(const DebugEvent& event, Writer& out, int& fd) {
    fd = -1;
    out.u32(static_cast<std::uint32_t>(event.code)).u32(event.processId).u32(event.threadId);
    switch (event.code) {
    case DebugEventCode::Exception:
        writeRecord(out, event.exception.exceptionRecord);
        out.u32(event.exception.firstChance);
        break;
    case DebugEventCode::CreateThread:
        out.u32(event.createThread.threadLocalBase).u32(event.createThread.startAddress);
        break;
    case DebugEventCode::CreateProcess: {
        const CreateProcessDebugInfo& info = event.createProcessInfo;
        fd = info.file.get();
        out.u32(info.baseOfImage).u32(info.debugInfoFileOffset).u32(info.debugInfoSize);
        out.u32(info.threadLocalBase).u32(info.startAddress).u32(info.imageName).u16(info.unicode);
        break;
    }
    case DebugEventCode::ExitThread:
        out.u32(event.exitThread.exitCode);
        break;
    case DebugEventCode::ExitProcess:
        out.u32(event.exitProcess.exitCode);
        break;
    case DebugEventCode::LoadDll: {
        const LoadDllDebugInfo& info = event.loadDll;
        fd = info.file.get();
        out.u32(info.baseOfDll).u32(info.debugInfoFileOffset).u32(info.debugInfoSize);
        out.u32(info.imageName).u16(info.unicode);
        break;
    }
    case DebugEventCode::UnloadDll:
        out.u32(event.unloadDll.baseOfDll);
        break;
    case DebugEventCode::OutputDebugString:
        out.u32(event.debugString.debugStringData).u16(event.debugString.unicode);
        out.u16(event.debugString.debugStringLength);
        break;
    case DebugEventCode::Rip:
        out.u32(event.ripInfo.error).u32(event.ripInfo.type);
        break;
    }
}

// Mirrors EncodeEvent field by field. The first received descriptor, if any, becomes the event's
// file handle. An unknown code or a short payload returns false.
bool DecodeEvent(const Message& message, DebugEvent& event) {
    Reader in(message.payload);
    event = DebugEvent();
    event.code = static_cast<DebugEventCode>(in.u32());
    event.processId = in.u32();
    event.threadId = in.u32();
    const auto file = [&] {
        return message.fds.empty() ? FileHandle() : FileHandle(message.fds.front());
    };
    switch (event.code) {
    case DebugEventCode::Exception:
        readRecord(in, event.exception.exceptionRecord);
        event.exception.firstChance = in.u32();
        break;
    case DebugEventCode::CreateThread:
        event.createThread.threadLocalBase = in.u32();
        event.createThread.startAddress = in.u32();
        break;
    case DebugEventCode::CreateProcess: {
        CreateProcessDebugInfo& info = event.createProcessInfo;
        info.file = file();
        info.baseOfImage = in.u32();
        info.debugInfoFileOffset = in.u32();
        info.debugInfoSize = in.u32();
        info.threadLocalBase = in.u32();
        info.startAddress = in.u32();
        info.imageName = in.u32();
        info.unicode = in.u16();
        break;
    }
    case DebugEventCode::ExitThread:
        event.exitThread.exitCode = in.u32();
        break;
    case DebugEventCode::ExitProcess:
        event.exitProcess.exitCode = in.u32();
        break;
    case DebugEventCode::LoadDll: {
        LoadDllDebugInfo& info = event.loadDll;
        info.file = file();
        info.baseOfDll = in.u32();
        info.debugInfoFileOffset = in.u32();
        info.debugInfoSize = in.u32();
        info.imageName = in.u32();
        info.unicode = in.u16();
        break;
    }
    case DebugEventCode::UnloadDll:
        event.unloadDll.baseOfDll = in.u32();
        break;
    case DebugEventCode::OutputDebugString:
        event.debugString.debugStringData = in.u32();
        event.debugString.unicode = in.u16();
        event.debugString.debugStringLength = in.u16();
        break;
    case DebugEventCode::Rip:
        event.ripInfo.error = in.u32();
        event.ripInfo.type = in.u32();
        break;
    default:
        return false;
    }
    return in.ok();
}

// Payload is the ok byte, error, text, process id and main thread id, the order DecodeHello reads.
Message Hello(bool ok, std::uint32_t error, const std::string& text, ProcessId process,
              ThreadId mainThread) {
    Writer out;
    out.u8(ok ? 1 : 0).u32(error).text(text).u32(process).u32(mainThread);
    Message message;
    message.type = MessageType::Hello;
    message.payload = out.take();
    return message;
}

// A message of another type is refused before any decoding.
bool DecodeHello(const Message& message, HelloInfo& hello) {
    if (message.type != MessageType::Hello)
        return false;
    Reader in(message.payload);
    hello.ok = in.u8() != 0;
    hello.error = in.u32();
    hello.text = in.text();
    hello.process = in.u32();
    hello.mainThread = in.u32();
    return in.ok();
}

// Status byte and error code, then the data as raw bytes; replyOk and the request methods read
// this layout.
Message Reply(std::uint32_t id, bool ok, std::uint32_t error, std::vector<std::uint8_t> data) {
    Writer out;
    out.u8(ok ? 1 : 0).u32(error).bytes(data.data(), data.size());
    Message message;
    message.type = MessageType::Reply;
    message.id = id;
    message.payload = out.take();
    return message;
}

} // namespace platform::debugapi::wire
