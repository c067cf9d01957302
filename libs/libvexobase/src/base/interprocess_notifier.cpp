#include "base/interprocess_notifier.h"

#include <stdexcept>

#include "core/flog.h"
#include "core/thread_crash_stack.h"

namespace {

// The wait is cut into slices so that an interruption is seen even if its wake-up got lost.
constexpr std::chrono::milliseconds acquireSlice { 1000 };
// After a failed acquire the loop goes on, but not so fast that it floods the log.
constexpr std::chrono::milliseconds failurePause { 100 };

} // namespace

InterprocessNotifier::InterprocessNotifier(const QString& semaphoreKey, bool create, QObject* parent)
    : QThread(parent)
    , _semaphore(semaphoreKey, create)
{
    if (!_semaphore.isValid()) {
        throw std::runtime_error("error on QSystemSemaphore :: " + _semaphore.errorString().toStdString());
    }
}

void InterprocessNotifier::notify()
{
    if (!_semaphore.release()) {
        FLOG_ERROR << "failed to release system semaphore" << flog::objField(this)
                   << flog::field("error", _semaphore.errorString());
    }
}

void InterprocessNotifier::stop()
{
    requestInterruption();
    notify();
}

void InterprocessNotifier::run()
{
    crash::installThreadCrashStack();
    while (!isInterruptionRequested()) {
        switch (_semaphore.acquire(acquireSlice)) {
        case InterprocessSemaphore::AcquireResult::Acquired:
            if (isInterruptionRequested()) {
                return;
            }
            emit triggered();
            break;
        case InterprocessSemaphore::AcquireResult::TimedOut:
            break;
        case InterprocessSemaphore::AcquireResult::Failed:
            FLOG_ERROR << "error while trying to acquire system semaphore" << flog::objField(this)
                       << flog::field("error", _semaphore.errorString());
            msleep(static_cast<unsigned long>(failurePause.count()));
            break;
        }
    }
}
