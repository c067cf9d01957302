#include "base/interprocess_shared_memory.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace interprocess {

namespace {

QString errnoText(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

} // namespace

QByteArray systemName(const QString& key)
{
    QByteArray name = key.toUtf8();
    for (char& c : name) {
        if (!isNameCharacter(c)) {
            c = '_';
        }
    }
    return '/' + name + ".u" + QByteArray::number(::geteuid());
}

int openPrivateObject(const QByteArray& name, bool create, qsizetype size, QString* error)
{
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::shm_open(name.constData(), flags, 0600);
    if (fd < 0) {
        *error = errnoText("shm_open", errno);
        return -1;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        *error = errnoText("fstat", errno);
        ::close(fd);
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        *error = QStringLiteral("the shared-memory object belongs to another user");
        ::close(fd);
        return -1;
    }
    if ((info.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) {
        *error = errnoText("fchmod", errno);
        ::close(fd);
        return -1;
    }
    if (info.st_size < size) {
        if (!create) {
            *error = QStringLiteral("the shared-memory object is too small");
            ::close(fd);
            return -1;
        }
        // Growing fills with zero bytes; two processes growing it to the same size agree.
        if (::ftruncate(fd, size) != 0) {
            *error = errnoText("ftruncate", errno);
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

} // namespace interprocess

InterprocessSharedMemory::InterprocessSharedMemory(const QString& key)
    : _key(key)
{
}

InterprocessSharedMemory::~InterprocessSharedMemory()
{
    if (_locked) {
        unlock();
    }
    if (_data != nullptr) {
        ::munmap(_data, static_cast<size_t>(_size));
    }
    if (_fd >= 0) {
        ::close(_fd);
    }
    if (_markFd >= 0) {
        ::close(_markFd);
    }
}

QByteArray InterprocessSharedMemory::systemName(const QString& key)
{
    return interprocess::systemName(key);
}

QByteArray InterprocessSharedMemory::markSystemName(const QString& key)
{
    return interprocess::systemName(key) + ".main";
}

void InterprocessSharedMemory::remove(const QString& key)
{
    ::shm_unlink(systemName(key).constData());
    ::shm_unlink(markSystemName(key).constData());
}

bool InterprocessSharedMemory::open(qsizetype size)
{
    if (isOpen()) {
        return true;
    }
    _fd = interprocess::openPrivateObject(systemName(_key), true, size, &_error);
    if (_fd < 0) {
        return false;
    }
    void* mapped = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, _fd, 0);
    if (mapped == MAP_FAILED) {
        _error = QStringLiteral("mmap: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(_fd);
        _fd = -1;
        return false;
    }
    _data = static_cast<char*>(mapped);
    _size = size;
    return true;
}

bool InterprocessSharedMemory::takeMainMark()
{
    if (_markFd < 0) {
        _markFd = interprocess::openPrivateObject(markSystemName(_key), true, 0, &_error);
        if (_markFd < 0) {
            return false;
        }
    }
    if (::flock(_markFd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    _error = errno == EWOULDBLOCK
        ? QStringLiteral("another process serves the channel")
        : QStringLiteral("flock: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(_markFd);
    _markFd = -1;
    return false;
}

bool InterprocessSharedMemory::lock()
{
    if (!isOpen()) {
        _error = QStringLiteral("the shared memory is not open");
        return false;
    }
    // Polled rather than blocking, so a process that never lets go costs a bounded wait.
    QElapsedTimer waited;
    waited.start();
    while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            _error = QStringLiteral("flock: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (waited.elapsed() >= lockTimeout.count()) {
            _error = QStringLiteral("timed out waiting for the lock");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    _locked = true;
    return true;
}

bool InterprocessSharedMemory::unlock()
{
    if (!_locked) {
        return false;
    }
    _locked = false;
    if (::flock(_fd, LOCK_UN) != 0) {
        _error = QStringLiteral("flock: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}
