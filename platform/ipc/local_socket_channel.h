// The instance channel over a Qt local socket. The owner listens; other
// programs connect, send requests and wait for the 32-bit answers.
#pragma once

#include "platform/ipc/instance_channel.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <unordered_map>

class QLocalServer;
class QLocalSocket;

namespace platform {

class LocalSocketServer : public QObject {
    Q_OBJECT
public:
    enum class ListenResult { Listening, TakenByAnother, Failed };

    explicit LocalSocketServer(ChannelHandler handler, QObject* parent = nullptr);
    ~LocalSocketServer() override;

    // Takes the channel at `address`. TakenByAnother when a live program already
    // holds it; a socket file left behind by a program that died is replaced.
    ListenResult listen(const std::string& address);
    bool isListening() const;
    const std::string& errorText() const { return error_; }

private:
    void acceptConnections();
    void serve(QLocalSocket* socket);

    // Bytes received and not yet decoded; busy while a handler runs, since a
    // handler may run a nested event loop that delivers more bytes.
    struct Connection {
        QByteArray pending;
        bool busy = false;
    };

    ChannelHandler handler_;
    std::unordered_map<QLocalSocket*, Connection> connections_;
    std::unique_ptr<QLocalServer> server_;
    std::string error_;
};

// Sends one request and waits for the answer; none when nobody listens at
// `address` or no answer comes within the timeout.
std::optional<std::uint32_t>
sendChannelRequest(const std::string& address, const ChannelRequest& request, int timeoutMs = 5000);
// True when a program listens at `address`.
bool channelHasListener(const std::string& address, int timeoutMs = 1000);

} // namespace platform
