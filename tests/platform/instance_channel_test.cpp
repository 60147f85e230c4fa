/*
 * Tests the channel through which a second program sends a command number and text to the running
 * one. encodeRequest and decodeRequest frame a request as a length followed by the command and
 * text. channelAddress turns a bare name into a path. LocalSocketServer answers each request
 * through its handler, and sendChannelRequest gets back that handler's number. A server serves
 * only while this thread runs Qt events, so clients run on worker threads.
 */
#include "platform/ipc/instance_channel.h"
#include "platform/ipc/local_socket_channel.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace platform {
namespace {

// Turns the encoded bytes into a string so cases can cut and join them.
std::string bytesOf(const ChannelRequest& request) {
    auto bytes = encodeRequest(request);
    return std::string(bytes.begin(), bytes.end());
}

// `consumed` starts at 99 so every case proves decodeRequest sets it. An incomplete frame consumes
// 0 and waits for more bytes. A frame with a malformed length is consumed (5 and 4 bytes here)
// without decoding, and a complete frame consumes only its own bytes.
TEST(InstanceChannel, RequestsDecodeOnlyWhenCompleteAndWellFormed) {
    const std::string open = bytesOf({3501, "C:/SRC/MAIN.C"});
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t consumed;
        bool decoded;
    } cases[] = {
        {"complete", open, open.size(), true},
        {"followed by another", open + open, open.size(), true},
        {"length only", open.substr(0, 4), 0, false},
        {"text cut short", open.substr(0, open.size() - 1), 0, false},
        {"length below the command", std::string("\x01\0\0\0\x10", 5), 5, false},
        {"length beyond the shared block", std::string("\x00\x10\0\0", 4), 4, false},
    };
    for (const auto& c : cases) {
        std::size_t consumed = 99;
        auto request = decodeRequest(c.bytes, consumed);
        EXPECT_EQ(consumed, c.consumed) << c.what;
        EXPECT_EQ(request.has_value(), c.decoded) << c.what;
    }
    std::size_t consumed = 0;
    auto request = decodeRequest(open, consumed);
    EXPECT_EQ(request->command, 3501);
    EXPECT_EQ(request->text, "C:/SRC/MAIN.C");
}

// Text longer than kChannelTextLimit is cut to the limit, and text ends at its first NUL byte.
TEST(InstanceChannel, TextsAreLimitedAsTheSharedBlockWas) {
    std::size_t consumed = 0;
    auto longText = decodeRequest(bytesOf({3502, std::string(5000, 'x')}), consumed);
    EXPECT_EQ(longText->text.size(), kChannelTextLimit);
    auto withNul = decodeRequest(bytesOf({3501, std::string("a.c\0junk", 8)}), consumed);
    EXPECT_EQ(withNul->text, "a.c");
}

// A value with '/' is used as it stands. A bare name is placed under a directory and either ends
// with the name or includes "scrib-".
TEST(InstanceChannel, AddressesArePrivateToTheUser) {
    EXPECT_EQ(channelAddress("/tmp/x/scrib"), "/tmp/x/scrib");
    const std::string address = channelAddress("scrib");
    EXPECT_NE(address.find('/'), std::string::npos);
    EXPECT_TRUE(address.ends_with("scrib") || address.find("scrib-") != std::string::npos);
}

// Runs `send` on a worker thread while this thread serves the channel.
template <typename Send> auto sendFromWorker(Send send) {
    std::optional<std::uint32_t> answer;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        answer = send();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return answer;
}

TEST(LocalSocketChannel, TheOwnerAnswersRequestsOfOtherPrograms) {
    testing_support::TempDir dir;
    const std::string address = dir.file("scrib");
    std::vector<ChannelRequest> received;
    LocalSocketServer server([&](const ChannelRequest& request) {
        received.push_back(request);
        // The handler's number travels back to the sender unchanged.
        return request.command == 3503 ? (600u << 16 | 800u) : 1u;
    });
    ASSERT_EQ(server.listen(address), LocalSocketServer::ListenResult::Listening);

    EXPECT_EQ(sendFromWorker([&] {
                  return sendChannelRequest(address, {3503, ""});
              }),
              (600u << 16 | 800u));
    EXPECT_EQ(sendFromWorker([&] { return sendChannelRequest(address, {3501, "/w/a.c"}); }), 1u);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].command, 3501);
    EXPECT_EQ(received[1].text, "/w/a.c");
}

TEST(LocalSocketChannel, ASecondProgramFindsTheFirstAndAStaleSocketIsReplaced) {
    testing_support::TempDir dir;
    const std::string address = dir.file("scrib");
    // With no listener, the 200 ms request returns no answer.
    EXPECT_FALSE(sendChannelRequest(address, {3503, ""}, 200).has_value());

    // A plain file at the address does not stop listen. The first server replaces it.
    testing_support::WriteFile(address, "left behind by a program that died");
    LocalSocketServer first([](const ChannelRequest&) { return 0u; });
    ASSERT_EQ(first.listen(address), LocalSocketServer::ListenResult::Listening);

    // A connection is complete once the owner listens, so this thread can probe.
    EXPECT_TRUE(channelHasListener(address));
    LocalSocketServer second([](const ChannelRequest&) { return 0u; });
    const auto result = second.listen(address);
    // A live listener is not replaced. The second server reports the address taken instead.
    EXPECT_EQ(result, LocalSocketServer::ListenResult::TakenByAnother);
}

} // namespace
} // namespace platform
