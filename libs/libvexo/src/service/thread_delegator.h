#pragma once

// Runs the objects handed to it on one named worker thread, created on the first registration.
// After the shutdown request the thread ends as soon as the last registered object is gone; the
// delegator never deletes a registered object itself.

#include <QObject>
#include <QString>
#include <QThread>

#include "shutdown/shutdown_handler.h"

class ThreadDelegator : public QObject {
    Q_OBJECT
public:
    ThreadDelegator(ShutdownRegistry* registry, const QString& threadName, QObject* parent);
    ~ThreadDelegator() override;

    void registerObject(QObject* object);
    void setPriority(int priority);

    // Test access.
    QThread* thread() const { return _thread; }
    int activeObjectCount() const { return _activeObjectCount; }

private slots:
    void onActiveObjectDestroyed();

private:
    void checkForShutdown();

    ShutdownMonitor _monitor;
    QString _threadName;
    QThread* _thread = nullptr;
    int _priority = QThread::InheritPriority;
    int _activeObjectCount = 0;
};
