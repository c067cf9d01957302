/*
 * Bytes arriving on a connection go through read, which appends them to one buffer, cuts off each
 * complete frame and adds the parsed event to received. Outgoing events pass through frame and
 * lengthPrefix to the socket accepted last. The framing is written in lengthPrefix and undone in
 * read, so the two must change together. Socket work runs in signal handlers, so a test has to run
 * the event loop before the counters or received change.
 */
#pragma once

// A TLS user-stream peer for the client tests: accepts connections with the test server key (or
// the second key), collects every client frame with its own 4-byte framing, and sends server
// events or raw bytes to the newest connection.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include "clientService/clientService.pb.h"
#include "roomstate/user_stream_service.h"
#include "spin_until.h"
#include "test_certificates.h"

namespace userstreamtest {

inline QByteArray readAll(const char* path)
{
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The most significant byte goes first: 300 is 0x0000012C and becomes the bytes 00 00 01 2C.
inline QByteArray lengthPrefix(std::uint32_t length)
{
    QByteArray out(4, '\0');
    out[0] = char((length >> 24) & 0xFF);
    out[1] = char((length >> 16) & 0xFF);
    out[2] = char((length >> 8) & 0xFF);
    out[3] = char(length & 0xFF);
    return out;
}

inline QByteArray frame(const google::protobuf::MessageLite& msg)
{
    const std::string body = msg.SerializeAsString();
    return lengthPrefix(std::uint32_t(body.size())) + QByteArray::fromStdString(body);
}

// The records the user stream's signals carry, for the spies and queued connections.
inline void registerUserStreamTypes()
{
    qRegisterMetaType<UserInfo>();
    qRegisterMetaType<QList<MediaStreamInfo>>();
    qRegisterMetaType<ChatMsgInfo>();
    qRegisterMetaType<SubroomInfo>();
    qRegisterMetaType<QList<RoomInfo>>();
    qRegisterMetaType<QList<MediaServerInfo>>();
    qRegisterMetaType<QList<StreamContent::Type>>();
    qRegisterMetaType<ServiceError::Code>();
    qRegisterMetaType<ErrorInfo>();
    qRegisterMetaType<DeployChannel::Channel>();
}

// Makes the test CA trusted by every later TLS connection of the process.
inline void trustTestCa()
{
    // Starts from the current default, so the authorities already configured there stay in the
    // list.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(readAll(testcerts::caCertificatePath)));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

class TestServer : public QObject {
public:
    explicit TestServer(bool secondKey = false)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Certificate and private key follow the same flag, because a handshake needs a matching
        // pair.
        configuration.setLocalCertificate(QSslCertificate(
            readAll(secondKey ? testcerts::secondCertificatePath : testcerts::serverCertificatePath)));
        configuration.setPrivateKey(
            QSslKey(readAll(secondKey ? testcerts::secondKeyPath : testcerts::serverKeyPath), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(configuration);
        QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QTcpSocket* next = _server.nextPendingConnection()) {
                auto* socket = qobject_cast<QSslSocket*>(next);
                ++connections;
                _current = socket;
                QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QAbstractSocket::disconnected, this, [this] { ++disconnects; });
                // Bytes that arrived before readyRead was connected raise no new signal by
                // themselves, so they are fetched here.
                read(socket);
            }
        });
        // Port 0 lets the system pick a free port, which port() then reports, so test runs in
        // parallel do not collide.
        _server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return _server.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    void send(const clientService::TCPServerEvent& event) { sendRaw(frame(event)); }
    void sendRaw(const QByteArray& bytes)
    {
        // With no connection yet, or once the socket is deleted and the QPointer is null, the
        // bytes are dropped silently.
        if (_current) {
            _current->write(bytes);
            _current->flush();
        }
    }
    void closeCurrent()
    {
        if (_current) {
            // Pending writes still go out before the connection closes.
            _current->disconnectFromHost();
        }
    }
    bool connected() const { return _current && _current->state() == QAbstractSocket::ConnectedState; }

    std::vector<clientService::TCPClientEvent> received;
    // Counts length prefixes and incomplete frames too, so it can grow while received does not.
    qint64 rawBytes = 0;
    int connections = 0;
    int disconnects = 0;
    bool endOnClose = false; // ends the connection on the client's close message, as the platform does

private:
    void read(QSslSocket* socket)
    {
        const QByteArray bytes = socket->readAll();
        rawBytes += bytes.size();
        _buffer.append(bytes);
        while (_buffer.size() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(_buffer.constData());
            const qsizetype length = (qsizetype(b[0]) << 24) | (qsizetype(b[1]) << 16) | (qsizetype(b[2]) << 8) | b[3];
            // An incomplete frame waits in the buffer for the next read: with a length of 10 and 9
            // bytes buffered, 14 are needed and nothing is cut off.
            if (_buffer.size() < 4 + length) {
                break;
            }
            clientService::TCPClientEvent event;
            event.ParseFromArray(_buffer.constData() + 4, int(length));
            received.push_back(event);
            _buffer.remove(0, 4 + length);
            if (endOnClose && event.has_userstreamclose()) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QSslServer _server;
    QPointer<QSslSocket> _current;
    QByteArray _buffer;
};

} // namespace userstreamtest
