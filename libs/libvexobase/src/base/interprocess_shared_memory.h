#pragma once

// A block of shared memory for the single-instance channel, private to the user:
// - it is a file mapped into memory, in the user's private runtime folder (private_object.h), so
//   every user has a channel of their own and nobody else can take its name;
// - the file is created with mode 0600 and refused when another user owns it;
// - every descriptor is close-on-exec, so started programs inherit nothing;
// - the access lock and the first-process mark are flock() locks, which the kernel drops when
//   their holder ends, also when it is killed, so a dead process never blocks the next one.
// The object outlives its processes; the first process of a new generation resets its content.

#include <chrono>

#include <QByteArray>
#include <QString>

class InterprocessSharedMemory {
public:
    // How long lock() waits for another process before it gives up (5 s; shorter in tests).
    static std::chrono::milliseconds lockTimeout();
    static void setLockTimeoutForTesting(std::chrono::milliseconds timeout);

    explicit InterprocessSharedMemory(const QString& key);
    ~InterprocessSharedMemory();

    InterprocessSharedMemory(const InterprocessSharedMemory&) = delete;
    InterprocessSharedMemory& operator=(const InterprocessSharedMemory&) = delete;

    // Opens the block with `size` bytes of data, creating it when missing.
    bool open(qsizetype size);
    bool isOpen() const { return _data != nullptr; }

    // Takes the mark of the process that serves the channel; kept until this object ends.
    // False when another living process holds it. Call with the lock held, so that the decision
    // and the reset of the block are one step for every other process.
    bool takeMainMark();

    bool lock();
    bool unlock();

    char* data() { return _data; }
    qsizetype size() const { return _size; }
    QString errorString() const { return _error; }

    // The files of the block and of the mark.
    static QByteArray systemName(const QString& key);
    static QByteArray markSystemName(const QString& key);
    // Removes both objects from the system (processes that have them open keep their copies).
    static void remove(const QString& key);

private:
    QString _key;
    int _fd = -1;
    int _markFd = -1;
    char* _data = nullptr;
    qsizetype _size = 0;
    bool _locked = false;
    QString _error;
};
