/*
 * Opens up to one listener of each kind on a worker thread of its own and counts what arrives
 * there. The public methods hand a lambda to that thread and block until it answers, so the maps
 * of servers and counters need no lock. A listener is opened by the first start of its kind and
 * keeps its port until stop; stop is final, because nothing restarts the thread, and start and
 * stats then refuse or return nothing.
 */
#include "spare_listeners.h"

#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "thread_call.h"

namespace localplatform {

namespace {

struct Counters {
    int port = 0;
    int connections = 0;
    qint64 bytes = 0;
};

// A socket bound to 127.0.0.1 with an ephemeral port, listening with backlog 0, and one client
// connection of our own parked in its queue: later connects find the queue full and hang.
struct NeverAccepting {
    int listener = -1;
    int parked = -1;
    int port = 0;

    bool open(std::string* error)
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port is left 0, so the kernel picks one at bind. getsockname then writes the chosen
        // port back into `address`, which is what the connect below dials.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 0) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            *error = "cannot open the never-accepting listener";
            close();
            return false;
        }
        port = ntohs(address.sin_port);
        parked = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The connect completes in the kernel without any accept, so the queue is already full
        // when the port is handed out.
        if (parked < 0 || ::connect(parked, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            *error = "cannot park a connection on the never-accepting listener";
            close();
            return false;
        }
        return true;
    }

    void close()
    {
        // Works from any half-open state, as -1 marks a descriptor that was never opened.
        // Resetting the port to 0 lets a later start try open again.
        if (parked >= 0) {
            ::close(parked);
        }
        if (listener >= 0) {
            ::close(listener);
        }
        parked = listener = -1;
        port = 0;
    }
};

} // namespace

struct SpareListeners::Impl : QObject {
    std::string certificate;
    std::string key;
    QThread thread;
    std::map<Kind, QTcpServer*> servers; // on `thread`
    std::map<Kind, Counters> counters;
    NeverAccepting neverAccepting;

    // Waits without a limit, so it may only be called while the thread runs: a call queued to a
    // stopped thread would never be answered. Hence the isRunning tests in the public methods.
    template <typename F> auto run(F f) -> decltype(f()) { return callOnThread(this, f); }

    void watch(Kind kind, QTcpSocket* socket)
    {
        // Reading is also what discards the bytes; nothing is written back to the client.
        connect(socket, &QIODevice::readyRead, this, [this, kind, socket] { counters[kind].bytes += socket->readAll().size(); });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

    int startOnThread(Kind kind, std::string* error)
    {
        if (kind == Kind::NoAccept) {
            // A second start finds the port set and returns it without opening another listener.
            if (neverAccepting.port == 0 && !neverAccepting.open(error)) {
                return 0;
            }
            counters[kind].port = neverAccepting.port;
            return neverAccepting.port;
        }
        if (servers.count(kind) > 0) {
            return counters[kind].port;
        }
        QTcpServer* server = nullptr;
        if (kind == Kind::SecondKey) {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(certificate)));
            const QSslKey privateKey(QByteArray::fromStdString(key), QSsl::Rsa);
            // The key is null when the PEM cannot be read as an RSA key. Nothing has been created
            // at this point, so returning leaves no listener behind.
            if (privateKey.isNull()) {
                *error = "the second local key does not load";
                return 0;
            }
            configuration.setPrivateKey(privateKey);
            // The client is not asked for a certificate of its own.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            auto* tls = new QSslServer(this);
            tls->setSslConfiguration(configuration);
            // Every connection counts, also one whose handshake the client breaks off.
            connect(tls, &QSslServer::startedEncryptionHandshake, this, [this] { ++counters[Kind::SecondKey].connections; });
            // Handshakes that the client breaks off leave nothing behind.
            connect(tls, &QSslServer::errorOccurred, this, [](QSslSocket* socket, QAbstractSocket::SocketError) {
                socket->deleteLater();
            });
            server = tls;
        } else {
            server = new QTcpServer(this);
        }
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, kind, server] {
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                // SecondKey connections were counted when their handshake started; counting them
                // here as well would double those that finish it.
                if (kind == Kind::Plain) {
                    ++counters[kind].connections;
                }
                watch(kind, socket);
            }
        });
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            *error = "cannot listen: " + server->errorString().toStdString();
            // No entry has been made in `servers` yet, so the next start of this kind tries again.
            delete server;
            return 0;
        }
        servers[kind] = server;
        counters[kind].port = server->serverPort();
        return counters[kind].port;
    }
};

SpareListeners::SpareListeners(std::string secondCertificatePem, std::string secondKeyPem)
    : _impl(std::make_unique<Impl>())
{
    _impl->certificate = std::move(secondCertificatePem);
    _impl->key = std::move(secondKeyPem);
    // Impl is moved before its servers exist. They are created on the worker later, as children of
    // an object that lives there.
    _impl->moveToThread(&_impl->thread);
    _impl->thread.setObjectName(QStringLiteral("spareListeners"));
    _impl->thread.start();
}

SpareListeners::~SpareListeners() { stop(); }

int SpareListeners::start(Kind kind, std::string* error)
{
    Impl* impl = _impl.get();
    if (!impl->thread.isRunning()) {
        *error = "the listeners are stopped";
        return 0;
    }
    std::string failure;
    // `failure` can be captured by reference because run does not return before the lambda has
    // finished.
    const int port = impl->run([impl, kind, &failure] { return impl->startOnThread(kind, &failure); });
    if (port == 0) {
        *error = failure;
    }
    return port;
}

QJsonObject SpareListeners::stats()
{
    Impl* impl = _impl.get();
    if (!impl->thread.isRunning()) {
        return {};
    }
    return impl->run([impl] {
        QJsonObject out;
        for (const auto& [kind, c] : impl->counters) {
            out.insert(QString::fromLatin1(name(kind)),
                QJsonObject { { QStringLiteral("port"), c.port }, { QStringLiteral("connections"), c.connections },
                    { QStringLiteral("bytes"), double(c.bytes) } });
        }
        return out;
    });
}

void SpareListeners::stop()
{
    Impl* impl = _impl.get();
    if (!impl->thread.isRunning()) {
        return;
    }
    // Sockets have to be deleted on the thread they live on, and an object can only be moved away
    // by its own thread. So both happen in this last call, before the event loop is told to quit.
    impl->run([impl] {
        for (auto& [kind, server] : impl->servers) {
            delete server; // its sockets are its children
        }
        impl->servers.clear();
        impl->neverAccepting.close();
        impl->moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
        return true;
    });
    impl->thread.quit();
    // A QThread must not be destroyed while it still runs, so stop waits for its end.
    impl->thread.wait();
}

bool SpareListeners::kindFromName(const std::string& name, Kind* kind)
{
    // Compares against name(), so the two directions cannot drift apart. `*kind` is left alone
    // when nothing matches.
    for (Kind k : { Kind::SecondKey, Kind::Plain, Kind::NoAccept }) {
        if (name == SpareListeners::name(k)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

const char* SpareListeners::name(Kind kind)
{
    switch (kind) {
    case Kind::SecondKey:
        return "secondKey";
    case Kind::Plain:
        return "plain";
    case Kind::NoAccept:
        return "noAccept";
    }
    return "";
}

} // namespace localplatform
