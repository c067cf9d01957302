/*
 * Takes an exclusive, non-blocking flock() on a per-user file in the constructor and keeps the
 * descriptor open until destruction. The lock is the mark, not the file, so a lock file left
 * behind does not block the next start.
 */
#include "base/interprocess_app_running_mutex.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/error.h"
#include "base/private_folder.h"
#include "core/buildinfo.h"
#include "core/errno_text.h"

namespace {

[[noreturn]] void throwUnknownError(int error)
{
    throw std::runtime_error(
        QStringLiteral("unknown error occured while trying to create a mutex called '%1', "
                       "the errno is '%2' (%3)")
            .arg(buildinfo::appMutexName())
            .arg(error)
            .arg(utils::errnoText(error))
            .toStdString());
}

} // namespace

QString AppRunningMutex_Linux::lockFilePath()
{
    return privatefolder::runtimeFolder() + QStringLiteral("/") + buildinfo::appMutexName()
        + QStringLiteral(".lock");
}

AppRunningMutex_Linux::AppRunningMutex_Linux()
{
    const QByteArray path = lockFilePath().toLocal8Bit();
    // O_CLOEXEC keeps the descriptor out of executed programs, which would otherwise hold the lock
    // after this process ends; O_NOFOLLOW refuses a symbolic link as the last path component.
    _fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_fd < 0) {
        throwUnknownError(errno);
    }
    int result;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK) {
            throw AppAlreadyRunningException();
        }
        throwUnknownError(error);
    }
}

AppRunningMutex_Linux::~AppRunningMutex_Linux()
{
    // Closing the only descriptor of the open file drops the lock.
    if (_fd >= 0) {
        ::close(_fd);
    }
}
