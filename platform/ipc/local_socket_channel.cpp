/*
 * Serves the instance channel through QLocalServer. listen claims the address unless a live owner
 * answers. acceptConnections drops peers of other users and tracks each accepted socket in
 * connections_. serve decodes buffered requests one at a time, calls the handler and writes back
 * its u32 answer. The client side opens one socket per request and blocks until the four answer
 * bytes arrive or the timeout passes.
 */
#include "platform/ipc/local_socket_channel.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Only programs of the same user may drive the IDE.
bool peerIsSameUser(const QLocalSocket& socket) {
    // SO_PEERCRED gives the uid of the process at the other end; if it cannot be read, the peer is
    // refused.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// The answer is four bytes, least significant first, matching how sendChannelRequest reassembles
// it.
QByteArray answerBytes(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

LocalSocketServer::LocalSocketServer(ChannelHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

LocalSocketServer::~LocalSocketServer() = default;

LocalSocketServer::ListenResult LocalSocketServer::listen(const std::string& address) {
    const QString name = QString::fromStdString(address);
    // Listening with user-only access replaces whatever is at the address, so
    // look for a live owner first; what is left is a socket of a program that died.
    if (channelHasListener(address))
        return ListenResult::TakenByAnother;
    // Removing the socket file left by a dead owner lets the listen call below take its path.
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        error_ = server_->errorString().toStdString();
        return ListenResult::Failed;
    }
    connect(server_.get(), &QLocalServer::newConnection, this,
            &LocalSocketServer::acceptConnections);
    return ListenResult::Listening;
}

bool LocalSocketServer::isListening() const {
    return server_ && server_->isListening();
}

void LocalSocketServer::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each accepted socket deletes itself once it disconnects, and its destroyed signal
        // removes its entry from connections_.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connections_.emplace(socket, Connection{});
        connect(socket, &QObject::destroyed, this, [this, socket] { connections_.erase(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // Bytes that arrived before readyRead was connected would otherwise wait for a later
        // signal.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

void LocalSocketServer::serve(QLocalSocket* socket) {
    // Bytes are appended even while busy, so the loop of the call already running finds them.
    connections_[socket].pending += socket->readAll();
    if (connections_[socket].busy)
        return; // the running handler takes the rest when it returns
    connections_[socket].busy = true;
    // The handler may run an event loop in which the socket is deleted; the QPointer then turns
    // null and the loop stops before touching the socket.
    QPointer<QLocalSocket> alive(socket);
    for (;;) {
        // pending may have grown while the handler ran, so it is read anew on each pass.
        QByteArray& pending = connections_[socket].pending;
        std::size_t consumed = 0;
        auto request =
            decodeRequest(std::string_view(pending.constData(), pending.size()), consumed);
        // The bytes of an incomplete request stay in pending until the next readyRead.
        if (consumed == 0)
            break;
        pending.remove(0, static_cast<qsizetype>(consumed));
        // A bad length has already dropped the whole buffer, and the connection is cut.
        if (!request) {
            socket->abort();
            return;
        }
        // Without a handler, every request is answered with 0.
        const std::uint32_t answer = handler_ ? handler_(*request) : 0;
        if (!alive || socket->state() != QLocalSocket::ConnectedState)
            return;
        socket->write(answerBytes(answer));
        socket->flush();
    }
    connections_[socket].busy = false;
}

std::optional<std::uint32_t> sendChannelRequest(const std::string& address,
                                                const ChannelRequest& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(address));
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    const std::vector<char> bytes = encodeRequest(request);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    QByteArray answer;
    // The answer may arrive in pieces; each read asks only for the bytes still missing.
    while (answer.size() < 4) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
        answer += socket.read(4 - answer.size());
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(answer[i])) << (8 * i);
    return value;
}

bool channelHasListener(const std::string& address, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(address));
    const bool connected = socket.waitForConnected(timeoutMs);
    // Only reachability matters, so the connection is dropped at once.
    socket.abort();
    return connected;
}

} // namespace platform
