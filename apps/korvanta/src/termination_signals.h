#pragma once

// SIGTERM and SIGINT, brought to the main thread: the handler only writes the signal number into
// a pipe, whose reading end the event loop watches. The default dispositions return when the
// object goes.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isActive() const { return _notifier != nullptr; }

signals:
    // On the main thread, after "termination signal received" was logged.
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    int _fds[2] = { -1, -1 };
    QSocketNotifier* _notifier = nullptr;
};
