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
