#include "base/interprocess_manager.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <thread>

#include <QDeadlineTimer>

#include "base/interprocess_notifier.h"
#include "core/flog.h"

namespace {

std::atomic<std::int64_t> handOverTimeoutMs { 10000 };

// How often a waiting hand-over looks at the block.
constexpr std::chrono::milliseconds handOverPoll { 10 };

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteTerminationSignal(int number)
{
    caughtSignal = number;
}

// Termination signals that arrive while a hand-over waits are only noted, so the waiting process
// can take its link out of the block first; when the catcher goes, the former handling returns and
// a noted signal is raised again to take its course. A signal the process ignores stays ignored.
class TerminationCatcher {
public:
    TerminationCatcher()
    {
        caughtSignal = 0;
        struct sigaction note { };
        note.sa_handler = noteTerminationSignal;
        sigemptyset(&note.sa_mask);
        for (std::size_t i = 0; i < handled.size(); ++i) {
            _installed[i] = ::sigaction(handled[i], nullptr, &_previous[i]) == 0
                && _previous[i].sa_handler != SIG_IGN && ::sigaction(handled[i], &note, nullptr) == 0;
        }
    }

    ~TerminationCatcher()
    {
        for (std::size_t i = 0; i < handled.size(); ++i) {
            if (_installed[i]) {
                ::sigaction(handled[i], &_previous[i], nullptr);
            }
        }
        if (caughtSignal != 0) {
            ::raise(caughtSignal);
        }
    }

    TerminationCatcher(const TerminationCatcher&) = delete;
    TerminationCatcher& operator=(const TerminationCatcher&) = delete;

    bool caught() const { return caughtSignal != 0; }

private:
    static constexpr std::array<int, 3> handled { SIGTERM, SIGINT, SIGHUP };
    std::array<struct sigaction, 3> _previous {};
    std::array<bool, 3> _installed {};
};

// Holds the block's cross-process lock for one scope.
class SharedMemoryLocker {
public:
    explicit SharedMemoryLocker(InterprocessSharedMemory& memory)
        : _memory(memory)
    {
        if (!_memory.lock()) {
            throw FLOG_EXCEPTION("failed to lock QSharedMemory")
                << flog::field("error", _memory.errorString());
        }
    }
    ~SharedMemoryLocker() { _memory.unlock(); }

    SharedMemoryLocker(const SharedMemoryLocker&) = delete;
    SharedMemoryLocker& operator=(const SharedMemoryLocker&) = delete;

private:
    InterprocessSharedMemory& _memory;
};

QString semaphoreKey(const QString& key)
{
    return QStringLiteral("%1_semaphore").arg(key);
}

} // namespace

InterprocessManager::InterprocessManager(const QString& key, QObject* parent)
    : QObject(parent)
    , _sharedMemory(key)
{
    if (!_sharedMemory.open(blockSize)) {
        throw FLOG_EXCEPTION("failed to attach to shared memory") << flog::objField(
            this) << flog::field("main", _isMain) << flog::field("error", _sharedMemory.errorString());
    }
    {
        // Deciding who serves, emptying the block and resetting the wake-up count happen under one
        // lock: a later process either sees the old server alive or the fresh, empty channel.
        SharedMemoryLocker locker(_sharedMemory);
        if (_sharedMemory.takeMainMark()) {
            std::memset(_sharedMemory.data(), 0, static_cast<size_t>(_sharedMemory.size()));
            _isMain = true;
            _notifier = new InterprocessNotifier(semaphoreKey(key), true, this);
        }
    }
    if (!_isMain) {
        _notifier = new InterprocessNotifier(semaphoreKey(key), false, this);
        return;
    }
    connect(_notifier, &InterprocessNotifier::triggered, this, &InterprocessManager::onTriggered,
        Qt::QueuedConnection);
    _notifier->start(QThread::IdlePriority);
}

InterprocessManager::~InterprocessManager()
{
    if (_isMain) {
        _notifier->stop();
        _notifier->wait();
    }
}

std::chrono::milliseconds InterprocessManager::handOverTimeout()
{
    return std::chrono::milliseconds(handOverTimeoutMs.load());
}

void InterprocessManager::setHandOverTimeoutForTesting(std::chrono::milliseconds timeout)
{
    handOverTimeoutMs.store(timeout.count());
}

void InterprocessManager::write(const QString& message)
{
    SharedMemoryLocker locker(_sharedMemory);
    writeLocked(message.toUtf8());
}

bool InterprocessManager::writeLocked(const QByteArray& bytes)
{
    const qsizetype allocated = _sharedMemory.size() - 1;
    if (bytes.size() > allocated) {
        FLOG_ERROR << "failed to write the message into the shared memory because it is too long"
                   << flog::objField(this) << flog::field("allocated", static_cast<int>(allocated))
                   << flog::field("messageSize", static_cast<int>(bytes.size()));
        return false;
    }
    clearLocked();
    std::memcpy(_sharedMemory.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    _notifier->notify();
    return true;
}

void InterprocessManager::clearLocked()
{
    std::memset(_sharedMemory.data(), 0, static_cast<size_t>(_sharedMemory.size()));
}

bool InterprocessManager::blockIsEmptyLocked()
{
    return _sharedMemory.data()[0] == '\0';
}

bool InterprocessManager::blockHoldsLocked(const QByteArray& bytes)
{
    const char* data = _sharedMemory.data();
    return std::memcmp(data, bytes.constData(), static_cast<size_t>(bytes.size())) == 0
        && data[bytes.size()] == '\0';
}

InterprocessManager::HandOver InterprocessManager::handOver(const QString& message)
{
    const QByteArray bytes = message.toUtf8();
    TerminationCatcher catcher;

    // The slot: an unread message of another process is never replaced.
    const QDeadlineTimer slotWait(handOverTimeout());
    for (;;) {
        {
            SharedMemoryLocker locker(_sharedMemory);
            if (blockIsEmptyLocked()) {
                if (!writeLocked(bytes)) {
                    return HandOver::TooLong;
                }
                break;
            }
        }
        if (catcher.caught()) {
            return HandOver::SlotBusy;
        }
        if (slotWait.hasExpired()) {
            FLOG_ERROR << "the single-instance channel still holds an unread message" << flog::objField(this)
                       << flog::field("waitedMs", static_cast<qint64>(handOverTimeout().count()));
            return HandOver::SlotBusy;
        }
        std::this_thread::sleep_for(handOverPoll);
    }

    if (bytes.isEmpty()) {
        return HandOver::Taken; // a wake-up only: nothing to read
    }

    // The first process empties the block as it reads.
    const QDeadlineTimer takeWait(handOverTimeout());
    for (;;) {
        std::this_thread::sleep_for(handOverPoll);
        SharedMemoryLocker locker(_sharedMemory);
        if (!blockHoldsLocked(bytes)) {
            return HandOver::Taken;
        }
        if (catcher.caught()) {
            clearLocked();
            FLOG_INFO << "ended while the message was unread; removed it again" << flog::objField(this)
                      << flog::field("signal", static_cast<int>(caughtSignal));
            return HandOver::NotTaken;
        }
        if (takeWait.hasExpired()) {
            clearLocked();
            FLOG_ERROR << "the running instance did not read the message; removed it again"
                       << flog::objField(this)
                       << flog::field("waitedMs", static_cast<qint64>(handOverTimeout().count()));
            return HandOver::NotTaken;
        }
    }
}

QString InterprocessManager::messageLocked()
{
    const char* data = _sharedMemory.data();
    const size_t length = ::strnlen(data, static_cast<size_t>(_sharedMemory.size()));
    return QString::fromUtf8(data, static_cast<qsizetype>(length));
}

QString InterprocessManager::readMessage()
{
    SharedMemoryLocker locker(_sharedMemory);
    return messageLocked();
}

QString InterprocessManager::takeMessage()
{
    SharedMemoryLocker locker(_sharedMemory);
    const QString text = messageLocked();
    clearLocked();
    return text;
}

void InterprocessManager::onTriggered()
{
    // Nothing may leave a slot: a block that cannot be read costs this one notification.
    try {
        // Taken out of the block at once: a link may carry a password, and the block is a file.
        const QString text = takeMessage();
        if (text.isEmpty()) {
            FLOG_DEBUG << "ignoring empty data from shared memory" << flog::objField(this);
            return;
        }
        FLOG_DEBUG << "new data written to shared memory" << flog::objField(this)
                   << flog::field("readSize", static_cast<int>(text.size()));
        emit newDataArrived(text);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
    }
}
