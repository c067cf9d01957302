#pragma once

// A counting semaphore shared by the processes of one user: a process-shared POSIX semaphore in
// a private object file (private_object.h: mode 0600, close-on-exec, in the private runtime
// folder).
// It only counts wake-ups; whoever creates it sets the count to 0.

#include <chrono>

#include <semaphore.h>

#include <QByteArray>
#include <QString>

class InterprocessSemaphore {
public:
    enum class AcquireResult { Acquired, TimedOut, Failed };

    // With `create`, makes the object when missing and sets the count to 0, also when it exists
    // (the caller makes sure nobody else uses it meanwhile); without, opens the existing one.
    InterprocessSemaphore(const QString& key, bool create);
    ~InterprocessSemaphore();

    InterprocessSemaphore(const InterprocessSemaphore&) = delete;
    InterprocessSemaphore& operator=(const InterprocessSemaphore&) = delete;

    bool isValid() const { return _semaphore != nullptr; }
    QString errorString() const { return _error; }

    bool release();
    // Waits at most `timeout` for a count to take.
    AcquireResult acquire(std::chrono::milliseconds timeout);

    static QByteArray systemName(const QString& key);
    static void remove(const QString& key);

private:
    sem_t* _semaphore = nullptr;
    QString _error;
};
