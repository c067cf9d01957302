#pragma once

// The listener of the single-instance channel: a thread that waits on the channel's semaphore and
// reports each wake-up with triggered(). Later processes keep the object only to signal.

#include <QString>
#include <QThread>

#include "base/interprocess_semaphore.h"

class InterprocessNotifier : public QThread {
    Q_OBJECT

public:
    // Opens the semaphore, or creates it (and sets its count to 0) when `create` is set.
    // Throws std::runtime_error when that fails.
    InterprocessNotifier(const QString& semaphoreKey, bool create, QObject* parent);

    // Wakes the listener of the first process once.
    void notify();
    // Asks the thread to end and wakes it so that a waiting acquire returns.
    void stop();

signals:
    void triggered();

protected:
    void run() override;

private:
    InterprocessSemaphore _semaphore;
};
