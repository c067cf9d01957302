/*
 * Keeps a block of memory shared between processes by mapping a private file, and guards it with
 * two flock() locks. open() must come first, because lock() takes its lock on the descriptor of
 * the mapped file; takeMainMark() locks a second file, so the mark can stay held while the access
 * lock comes and goes. A call that fails leaves its reason in `_error`, which a later success does
 * not clear.
 */
#include "base/interprocess_shared_memory.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "base/private_object.h"
#include "core/errno_text.h"

using utils::errnoText;

namespace {

// One value for the whole process, in milliseconds; atomic because lock() reads it on each round
// of its wait, possibly while another thread sets it.
std::atomic<std::int64_t> lockTimeoutMs { 5000 };

} // namespace

std::chrono::milliseconds InterprocessSharedMemory::lockTimeout()
{
    return std::chrono::milliseconds(lockTimeoutMs.load());
}

void InterprocessSharedMemory::setLockTimeoutForTesting(std::chrono::milliseconds timeout)
{
    lockTimeoutMs.store(timeout.count());
}

InterprocessSharedMemory::InterprocessSharedMemory(const QString& key)
    : _key(key)
{
}

// Closing the mark's descriptor is also what gives the mark up: a flock() lock ends with the last
// descriptor of its open file.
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
    ::unlink(systemName(key).constData());
    ::unlink(markSystemName(key).constData());
}

bool InterprocessSharedMemory::open(qsizetype size)
{
    // A second call keeps the first mapping and ignores its `size`.
    if (isOpen()) {
        return true;
    }
    _fd = interprocess::openPrivateObject(systemName(_key), true, size, &_error);
    if (_fd < 0) {
        return false;
    }
    void* mapped = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, _fd, 0);
    if (mapped == MAP_FAILED) {
        _error = errnoText("mmap", errno);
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
        // Size 0: this file only carries a lock and never needs content.
        _markFd = interprocess::openPrivateObject(markSystemName(_key), true, 0, &_error);
        if (_markFd < 0) {
            return false;
        }
    }
    // Locking again through the same descriptor succeeds, so a holder may call this repeatedly.
    // Another object with the same key has its own open file and is refused, even inside one
    // process.
    if (::flock(_markFd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    _error = errno == EWOULDBLOCK ? QStringLiteral("another process serves the channel")
                                  : errnoText("flock", errno);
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
            _error = errnoText("flock", errno);
            return false;
        }
        // Checked after a failed try, so even a timeout of 0 makes one attempt.
        if (waited.elapsed() >= lockTimeout().count()) {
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
    // Not holding the lock gives false without touching `_error`.
    if (!_locked) {
        return false;
    }
    _locked = false;
    if (::flock(_fd, LOCK_UN) != 0) {
        _error = errnoText("flock", errno);
        return false;
    }
    return true;
}
