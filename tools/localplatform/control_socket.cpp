/*
 * Answers request lines on a Unix socket with whatever PlatformControl returns for them. start()
 * binds the path on the caller's thread, then moves Impl to its own thread and hands the
 * descriptor to a QLocalServer there. serve() cuts each client's bytes into lines and passes them
 * to handleLine(), which therefore runs on the socket's thread. `control` is held by reference and
 * must outlive this object. stop() closes the server on its thread, ends the thread and removes
 * the socket file.
 */
#include "control_socket.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "platform_control.h"
#include "thread_call.h"

namespace localplatform {

namespace {

// "s" gives ".", "/s" gives "/" and "/run/x/s" gives "/run/x".
std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Binds and listens at `path` with mode 0600: the socket is made in a private directory beside
// it, given its mode there and then renamed into place. -1 with `error` set on failure.
int listenPrivately(const std::string& path, std::string* error)
{
    sockaddr_un address {};
    // The socket's first name, "<folder>/.control-XXXXXX/s", is 18 bytes longer than the path.
    if (path.empty() || path.size() + 18 >= sizeof address.sun_path) {
        *error = "the control socket path is empty or too long";
        return -1;
    }
    // lstat() also sees a dangling symlink. The check matters because the rename below would
    // silently replace a file at the path.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        *error = "the control socket path " + path + " exists";
        return -1;
    }
    // mkdtemp() writes the final name into this string and makes the folder with mode 0700, so
    // other users cannot reach the socket before its mode is set.
    std::string directory = directoryOf(path) + "/.control-XXXXXX";
    if (!::mkdtemp(directory.data())) {
        *error = "cannot make a directory beside " + path + ": " + std::strerror(errno);
        return -1;
    }
    const std::string temporary = directory + "/s";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, temporary.c_str(), temporary.size() + 1);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::chmod(temporary.c_str(), 0600) == 0 && ::listen(fd, 16) == 0;
    // The socket stays bound through the rename, so clients connect by the new name, and the
    // emptied folder can be removed.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        *error = "cannot listen at " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    ::rmdir(directory.c_str());
    if (!ok && fd >= 0) {
        ::close(fd);
    }
    return ok ? fd : -1;
}

constexpr char tooLong[] = "{\"error\":\"request line too long\",\"ok\":false}\n";

} // namespace

struct ControlSocket::Impl : QObject {
    Impl(PlatformControl& c, std::size_t max)
        : control(c)
        , maxLine(max)
    {
    }

    PlatformControl& control;
    std::size_t maxLine;
    QThread thread;
    QLocalServer* server = nullptr; // on `thread`
    std::string path;

    template <typename F> auto run(F f) -> decltype(f()) { return callOnThread(this, f); }

    void serve(QLocalSocket* socket)
    {
        // State of this one connection, shared with the lambda below and freed together with it.
        auto buffer = std::make_shared<QByteArray>();
        auto scanned = std::make_shared<qsizetype>(0); // no newline before this offset
        auto discarding = std::make_shared<bool>(false);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QIODevice::readyRead, this, [this, socket, buffer, scanned, discarding] {
            buffer->append(socket->readAll());
            qsizetype end = 0;
            // Searching resumes where the last read ended: after "ab" the offset is 2, and when
            // "c\nd" arrives the newline is found at 3, leaving "d".
            while ((end = buffer->indexOf('\n', *scanned)) >= 0) {
                QByteArray line = buffer->left(end);
                buffer->remove(0, end + 1);
                *scanned = 0;
                // This is the tail of a line already answered with an error, so it gets no second
                // reply.
                if (*discarding) {
                    *discarding = false;
                    continue;
                }
                if (line.endsWith('\r')) {
                    line.chop(1);
                }
                if (line.trimmed().isEmpty()) {
                    continue;
                }
                // A long line can arrive whole in one read, before the check on unfinished lines
                // below has seen it.
                if (std::size_t(line.size()) > maxLine) {
                    socket->write(tooLong);
                    continue;
                }
                socket->write(QByteArray::fromStdString(control.handleLine(line.toStdString())) + '\n');
            }
            *scanned = buffer->size();
            // Keeps a client that never sends a newline from filling memory. With a limit of 10,
            // the 11th byte brings one error, and what follows is dropped up to the next newline.
            if (std::size_t(buffer->size()) > maxLine) {
                buffer->clear();
                *scanned = 0;
                if (!*discarding) {
                    *discarding = true;
                    socket->write(tooLong);
                }
            }
            socket->flush();
        });
    }
};

ControlSocket::ControlSocket(PlatformControl& control, std::size_t maxLine)
    : _impl(std::make_unique<Impl>(control, maxLine))
{
}

ControlSocket::~ControlSocket() { stop(); }

bool ControlSocket::start(const std::string& path, std::string* error)
{
    Impl* impl = _impl.get();
    const int fd = listenPrivately(path, error);
    if (fd < 0) {
        return false;
    }
    // Set only once the socket is there, so stop() never unlinks a file that was found at the
    // path.
    impl->path = path;
    impl->moveToThread(&impl->thread);
    impl->thread.setObjectName(QStringLiteral("controlSocket"));
    impl->thread.start();
    const bool listening = impl->run([impl, fd] {
        impl->server = new QLocalServer(impl);
        QObject::connect(impl->server, &QLocalServer::newConnection, impl, [impl] {
            while (QLocalSocket* socket = impl->server->nextPendingConnection()) {
                impl->serve(socket);
            }
        });
        return impl->server->listen(qintptr(fd));
    });
    if (!listening) {
        ::close(fd);
        *error = "cannot serve the control socket " + path;
        stop();
        return false;
    }
    return true;
}

void ControlSocket::stop()
{
    Impl* impl = _impl.get();
    if (impl->thread.isRunning()) {
        impl->run([impl] {
            delete impl->server; // closes the listener and its connections
            impl->server = nullptr;
            // An object can be moved away only by the thread it lives on, so this runs there,
            // before that thread ends.
            impl->moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
            return true;
        });
        impl->thread.quit();
        impl->thread.wait();
    }
    if (!impl->path.empty()) {
        ::unlink(impl->path.c_str());
        impl->path.clear();
    }
}

} // namespace localplatform
