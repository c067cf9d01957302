#include "base/interprocess_manager.h"

#include <cstring>

#include "base/interprocess_notifier.h"
#include "core/flog.h"

namespace {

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

void InterprocessManager::write(const QString& message)
{
    SharedMemoryLocker locker(_sharedMemory);
    const QByteArray bytes = message.toUtf8();
    const qsizetype allocated = _sharedMemory.size() - 1;
    if (bytes.size() > allocated) {
        FLOG_ERROR << "failed to write the message into the shared memory because it is too long"
                   << flog::objField(this) << flog::field("allocated", static_cast<int>(allocated))
                   << flog::field("messageSize", static_cast<int>(bytes.size()));
        return;
    }
    std::memset(_sharedMemory.data(), 0, static_cast<size_t>(_sharedMemory.size()));
    std::memcpy(_sharedMemory.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    _notifier->notify();
}

QString InterprocessManager::readMessage()
{
    SharedMemoryLocker locker(_sharedMemory);
    const char* data = _sharedMemory.data();
    const size_t length = ::strnlen(data, static_cast<size_t>(_sharedMemory.size()));
    return QString::fromUtf8(data, static_cast<qsizetype>(length));
}

void InterprocessManager::onTriggered()
{
    // Nothing may leave a slot: a block that cannot be read costs this one notification.
    try {
        const QString text = readMessage();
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
