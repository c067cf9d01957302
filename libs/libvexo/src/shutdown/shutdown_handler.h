#pragma once

// Orderly shutdown. Every object that owns threads, workers or connections keeps a
// ShutdownMonitor attached to the process's one ShutdownRegistry and hands it the objects that
// must be gone before the process may quit. ShutdownHandler::shutdown asks every monitor to wind
// down; when all of them are done the handler emits shutdownCompleted. A registry that waits too
// long only reports what is still alive and keeps waiting.
//
// Main thread only: monitors are constructed on the registry's thread, and tracked objects are
// added before they move to a worker thread.

#include <chrono>

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class ShutdownHandler;
class ShutdownRegistry;

class ShutdownMonitor : public QObject {
    Q_OBJECT

public:
    // Registers itself with the registry's own monitor; throws flog::exception when constructed
    // on another thread than the registry's.
    ShutdownMonitor(ShutdownRegistry& registry, QObject* parent);
    ~ShutdownMonitor() override;

    // Tracks `object` until it is destroyed (a monitor: until it completes). Refused, with an
    // error record, once the shutdown was requested. Throws flog::exception for the monitor
    // itself and for an object of another thread.
    void add(QObject* object);
    bool validateObject(QObject* object);
    void internalAdd(const QString& name);
    void internalRemove(const QString& name);

    bool isShuttingDown() const { return _shuttingDown; }
    // In the shutdown sequence with tracked objects left.
    bool isWaiting() const { return _shuttingDown && !_tracked.isEmpty(); }

    // "Class(objectName.0x1a2b):7": class, object name, address and a process-wide running number.
    static QString describeObject(const QObject* object);

signals:
    void shutdownCompleted();
    void shutdownRequested();

private:
    friend class ShutdownRegistry;
    struct OwnMonitorTag { };
    ShutdownMonitor(ShutdownRegistry& registry, QObject* parent, OwnMonitorTag);

    void connectToRegistry(ShutdownRegistry& registry);
    void onShutdownRequested();
    void reportTimeout();
    void reportTrackedNames();

    bool _shuttingDown = false;
    QSet<QString> _tracked;
};

class ShutdownRegistry : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout { 10000 };

    explicit ShutdownRegistry(ShutdownHandler* parent);
    ~ShutdownRegistry() override;

    // The monitor that tracks every other monitor; its flag tells whether a shutdown is under way.
    const ShutdownMonitor& monitor() const { return _monitor; }
    ShutdownMonitor& monitor() { return _monitor; }

    // How long to wait for the monitors before reporting them; 10000 ms unless a test shortens it.
    void setTimeout(std::chrono::milliseconds timeout) { _timer.setInterval(timeout); }
    std::chrono::milliseconds timeout() const { return _timer.intervalAsDuration(); }
    // Whether the timeout is running (only while something is still waited for).
    bool isTimeoutPending() const { return _timer.isActive(); }

signals:
    void shutdownCompleted();
    void shutdownRequested();
    void shutdownTimeoutOccurred();

private:
    void reportTimeout();

    ShutdownMonitor _monitor;
    QTimer _timer;
};

class ShutdownHandler : public QObject {
    Q_OBJECT

public:
    explicit ShutdownHandler(QObject* parent);

    // Requests the shutdown once; later calls do nothing.
    void shutdown();

    ShutdownRegistry& registry() { return _registry; }
    const ShutdownRegistry& registry() const { return _registry; }

signals:
    void shutdownCompleted();
    void shutdownRequested();

private:
    ShutdownRegistry _registry;
};
