#pragma once

// Shared by the network-check tests: a DNS responder on the test's own loopback name servers
// (port 53, so only as root) and TLS listeners with the local keys.

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>

#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dns_responder.h"
#include "media/port_check_settings.h"
#include "test_certificates.h"

namespace nettest {

inline QByteArray readFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A TLS listener on 127.0.0.1 with the pinned local key or the second (unpinned) one; it
// completes handshakes and otherwise stays silent.
class TlsListener {
public:
    explicit TlsListener(bool secondKey = false)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(
            readFile(secondKey ? testcerts::secondCertificatePath : testcerts::serverCertificatePath)));
        configuration.setPrivateKey(
            QSslKey(readFile(secondKey ? testcerts::secondKeyPath : testcerts::serverKeyPath), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    QSslServer server;
};

// Accepts TCP and never speaks TLS: a handshake through it stalls.
class SilentListener {
public:
    SilentListener() { server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
};

// Never accepts: backlog 0 with one connection of its own parked in the queue, so that a later
// connect hangs in its handshake.
class NeverAcceptingListener {
public:
    NeverAcceptingListener()
    {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 0);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _parked = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(_parked, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~NeverAcceptingListener()
    {
        ::close(_parked);
        ::close(_listener);
    }
    NeverAcceptingListener(const NeverAcceptingListener&) = delete;
    NeverAcceptingListener& operator=(const NeverAcceptingListener&) = delete;
    quint16 port() const { return _port; }

private:
    int _listener = -1;
    int _parked = -1;
    quint16 _port = 0;
};

// A port on 127.0.0.1 that refuses connections (it was free a moment ago).
inline quint16 refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The name servers a test owns: 127.0.53.<first> and 127.0.53.<first + 1>.
struct NameServers {
    explicit NameServers(int first)
        : primary(QStringLiteral("127.0.53.%1").arg(first))
        , fallback(QStringLiteral("127.0.53.%1").arg(first + 1))
    {
    }
    QHostAddress primary;
    QHostAddress fallback;
};

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// The test's own name servers; the time-outs stay long unless a test is about one of them, so
// that a loaded machine never turns a passing step into a time-out.
inline PortCheckSettings testSettings(const NameServers& servers)
{
    PortCheckSettings settings;
    settings.nameServer = servers.primary;
    settings.fallbackNameServer = servers.fallback;
    return settings;
}

} // namespace nettest
