/*
 * A counting semaphore shared between processes: a sem_t placed in a mapped object that each
 * process opens by key. The creator sets the count to 0, release() raises it and acquire() waits
 * for it with a timeout. A failed constructor does not throw but leaves the pointer null and the
 * reason in the error text.
 */
#include "base/interprocess_semaphore.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/mman.h>
#include <unistd.h>

#include "base/private_object.h"
#include "core/errno_text.h"

using utils::errnoText;

QByteArray InterprocessSemaphore::systemName(const QString& key)
{
    return interprocess::systemName(key);
}

void InterprocessSemaphore::remove(const QString& key)
{
    ::unlink(systemName(key).constData());
}

InterprocessSemaphore::InterprocessSemaphore(const QString& key, bool create)
{
    const int fd = interprocess::openPrivateObject(systemName(key), create, sizeof(sem_t), &_error);
    if (fd < 0) {
        return;
    }
    void* mapped = ::mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapError = errno;
    ::close(fd); // the mapping keeps the object; no descriptor stays open
    if (mapped == MAP_FAILED) {
        _error = errnoText("mmap", mapError);
        return;
    }
    auto* semaphore = static_cast<sem_t*>(mapped);
    // The 1 shares the semaphore between processes; the 0 discards wake-ups left from an earlier
    // run.
    if (create && ::sem_init(semaphore, 1, 0) != 0) {
        _error = errnoText("sem_init", errno);
        ::munmap(mapped, sizeof(sem_t));
        return;
    }
    _semaphore = semaphore;
}

InterprocessSemaphore::~InterprocessSemaphore()
{
    // Only this process's mapping goes; the semaphore is not destroyed, as others may still use
    // it.
    if (_semaphore != nullptr) {
        ::munmap(_semaphore, sizeof(sem_t));
    }
}

bool InterprocessSemaphore::release()
{
    if (_semaphore == nullptr) {
        return false;
    }
    if (::sem_post(_semaphore) != 0) {
        _error = errnoText("sem_post", errno);
        return false;
    }
    return true;
}

InterprocessSemaphore::AcquireResult InterprocessSemaphore::acquire(std::chrono::milliseconds timeout)
{
    if (_semaphore == nullptr) {
        _error = QStringLiteral("the semaphore is not open");
        return AcquireResult::Failed;
    }
    timespec deadline {};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Carries excess nanoseconds into seconds: 900,000,000 ns plus 250 ms makes 1,150,000,000, so
    // one second is added and 150,000,000 ns remain.
    const auto total = std::chrono::nanoseconds(timeout).count() + deadline.tv_nsec;
    deadline.tv_sec += static_cast<time_t>(total / 1000000000);
    deadline.tv_nsec = static_cast<long>(total % 1000000000);
    // The deadline is absolute, so a retry after a signal does not lengthen the wait, and the
    // monotonic clock ignores changes of the system time.
    while (::sem_clockwait(_semaphore, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == ETIMEDOUT) {
            return AcquireResult::TimedOut;
        }
        _error = errnoText("sem_clockwait", errno);
        return AcquireResult::Failed;
    }
    return AcquireResult::Acquired;
}
