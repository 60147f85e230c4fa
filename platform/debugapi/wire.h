// The messages between a debugger's client and a winrun host over a local
// socket: length-prefixed records with little-endian fields, and the open files
// of debug events passed alongside as descriptors.
#pragma once

#include "platform/debugapi/debug_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::debugapi::wire {

enum class MessageType : std::uint16_t {
    Hello = 1, // host: the answer to a start or an attach
    Event = 2, // host: a debug event
    Reply = 3, // host: the answer to a request
    Attach = 10,
    Continue,
    ReadMemory,
    WriteMemory,
    GetContext,
    SetContext,
    Protect,
    Query,
    Suspend,
    Resume,
    Terminate,
};

struct Message {
    MessageType type = MessageType::Reply;
    std::uint32_t id = 0;
    std::vector<std::uint8_t> payload;
    std::vector<int> fds; // owned by the message's user once received
};

class Writer {
public:
    Writer& u8(std::uint8_t value);
    Writer& u16(std::uint16_t value);
    Writer& u32(std::uint32_t value);
    Writer& bytes(const void* data, std::size_t size);
    Writer& text(const std::string& value);
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields in order; a field past the end reads as zero and makes ok() false.
class Reader {
public:
    explicit Reader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    bool bytes(void* out, std::size_t size);
    std::vector<std::uint8_t> rest();
    std::string text();
    bool ok() const { return ok_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// Sends one message whole; false when the connection is gone. Not thread-safe:
// callers that share a socket serialize their sends.
bool Send(int socket, const Message& message);

// Receives the messages of one connection, in order.
class Receiver {
public:
    explicit Receiver(int socket) : socket_(socket) {}
    ~Receiver();
    // The next message; nullopt when the connection ends or breaks the format.
    std::optional<Message> receive();

private:
    bool fill();

    int socket_;
    std::vector<std::uint8_t> buffer_;
    std::vector<int> fds_;
};

// A debug event without its handles (the client gives those); `fd` is the
// descriptor of its file, -1 for none, and is not closed.
void EncodeEvent(const DebugEvent& event, Writer& out, int& fd);
// Decodes an event; its file takes the descriptor received with it.
bool DecodeEvent(const Message& message, DebugEvent& event);

// The host's answer to a start or an attach: whether the program runs, and its
// ids, or the error and a text saying why not.
Message Hello(bool ok, std::uint32_t error, const std::string& text, ProcessId process,
              ThreadId mainThread);
struct HelloInfo {
    bool ok = false;
    std::uint32_t error = 0;
    std::string text;
    ProcessId process = 0;
    ThreadId mainThread = 0;
};
bool DecodeHello(const Message& message, HelloInfo& hello);

// The replies: status, last error, then what the request asked for.
Message Reply(std::uint32_t id, bool ok, std::uint32_t error, std::vector<std::uint8_t> data = {});

} // namespace platform::debugapi::wire
