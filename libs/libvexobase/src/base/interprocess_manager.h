#pragma once

// The single-instance channel. The first client process of a user serves it: it owns the block and
// listens; a later process writes its launch link (at most 999 UTF-8 bytes) into the block and
// wakes the first, which reports the text with newDataArrived(). A new first process starts with an
// empty block and no pending wake-ups, also after its predecessor was killed.
//
// A link may carry a password and the block is a file, so a link stays in it no longer than it
// takes the first process to read it: the reader empties the block as it reads, and a later
// process that hands a link over (handOver) takes it out again when it was not read in time. The
// block has one slot: a hand-over waits for it to be free and never replaces an unread link.

#include <chrono>

#include <QObject>
#include <QString>

#include "base/interprocess_shared_memory.h"

class InterprocessNotifier;

class InterprocessManager : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype blockSize = 1000;

    // How a hand-over ended.
    enum class HandOver {
        Taken, // the first process has read the message
        SlotBusy, // another process's message stayed unread in the block for the whole wait
        NotTaken, // written, but not read within the wait: removed from the block again
        TooLong, // more than 999 UTF-8 bytes: not written
    };

    // How long a hand-over waits for the slot, and then for the first process to read (10 s;
    // shorter in tests).
    static std::chrono::milliseconds handOverTimeout();
    static void setHandOverTimeoutForTesting(std::chrono::milliseconds timeout);

    // Serves the channel `key` when no living process does, else attaches to it.
    // Throws flog::exception or std::runtime_error when neither works.
    InterprocessManager(const QString& key, QObject* parent = nullptr);
    ~InterprocessManager() override;

    bool isMain() const { return _isMain; }

    // Replaces the block's message and wakes the first process. A message longer than 999 UTF-8
    // bytes is dropped with an error record.
    void write(const QString& message);
    // A later process's delivery of its launch link: waits (at most handOverTimeout()) until the
    // slot is free, writes and wakes the first process, then waits (as long again) until the first
    // process has read the message; a message still unread then is removed. A termination signal
    // (SIGTERM, SIGINT, SIGHUP) during the wait removes the message too, then takes its course.
    // Throws flog::exception when the block cannot be locked.
    HandOver handOver(const QString& message);
    // The message now in the block, left there.
    QString readMessage();
    // The message now in the block; the block is emptied in the same step.
    QString takeMessage();

signals:
    void newDataArrived(QString message);

private slots:
    void onTriggered();

private:
    // With the lock held: false (and an error record) when the message does not fit.
    bool writeLocked(const QByteArray& bytes);
    QString messageLocked();
    bool blockIsEmptyLocked();
    bool blockHoldsLocked(const QByteArray& bytes);
    void clearLocked();

    bool _isMain = false;
    InterprocessSharedMemory _sharedMemory;
    InterprocessNotifier* _notifier = nullptr;
};
