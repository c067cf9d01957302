#include "shutdown/shutdown_handler.h"

#include <atomic>

#include <QThread>

#include "core/flog.h"

namespace {

// Numbers every tracked name in the process, so the same object added twice is tracked twice.
std::atomic<quint64> nameCounter { 0 };

const char* const timeoutMessage = "timeout waiting for monitors to shut down";

} // namespace

// --- ShutdownMonitor ---

ShutdownMonitor::ShutdownMonitor(ShutdownRegistry& registry, QObject* parent)
    : QObject(parent)
{
    connectToRegistry(registry);
    registry.monitor().add(this);
}

ShutdownMonitor::ShutdownMonitor(ShutdownRegistry& registry, QObject* parent, OwnMonitorTag)
    : QObject(parent)
{
    connectToRegistry(registry);
}

void ShutdownMonitor::connectToRegistry(ShutdownRegistry& registry)
{
    connect(&registry, &ShutdownRegistry::shutdownRequested, this, &ShutdownMonitor::onShutdownRequested);
    // Queued, so every listing follows the registry's own timeout line.
    connect(&registry, &ShutdownRegistry::shutdownTimeoutOccurred, this, &ShutdownMonitor::reportTimeout,
        Qt::QueuedConnection);
}

ShutdownMonitor::~ShutdownMonitor()
{
    if (!_tracked.isEmpty()) {
        FLOG_ERROR << "unexpected shutdown" << flog::objField(this)
                   << flog::field("objects", static_cast<int>(_tracked.size()));
        reportTrackedNames();
    }
    if (!_shuttingDown) {
        _shuttingDown = true;
        // An early, empty monitor leaves its registry at once; one with names left stays pending.
        if (_tracked.isEmpty())
            emit shutdownCompleted();
    }
}

QString ShutdownMonitor::describeObject(const QObject* object)
{
    // Concatenated rather than built with chained arg(), so a "%1" in an object name stays text.
    const QString objectName = object->objectName();
    QString name = QString::fromLatin1(object->metaObject()->className());
    name += QLatin1Char('(');
    if (!objectName.isEmpty())
        name += objectName + QLatin1Char('.');
    name += QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(object), 16);
    name += QStringLiteral("):") + QString::number(nameCounter.fetch_add(1));
    return name;
}

void ShutdownMonitor::add(QObject* object)
{
    if (!validateObject(object))
        return;

    const QString name = describeObject(object);
    if (auto* monitor = qobject_cast<ShutdownMonitor*>(object))
        connect(monitor, &ShutdownMonitor::shutdownCompleted, this, [this, name] { internalRemove(name); });
    else
        connect(object, &QObject::destroyed, this, [this, name] { internalRemove(name); });
    internalAdd(name);
}

bool ShutdownMonitor::validateObject(QObject* object)
{
    if (object == this) {
        FLOG_ERROR << "unexpected request to monitor myself" << flog::objField(this);
        throw FLOG_OBJ_EXCEPTION(this, "unexpected request to monitor myself");
    }
    if (_shuttingDown) {
        FLOG_ERROR << "validateObject called while in shutdown sequence" << flog::objField(this);
        return false;
    }
    if (!object) {
        FLOG_ERROR << "refusing to track a null object" << flog::objField(this);
        return false;
    }
    if (object->thread() == thread())
        return true;

    FLOG_ERROR << "validate failed for object because it is running on a different thread"
               << flog::objField(this) << flog::field("obj", static_cast<const void*>(object));
    throw FLOG_OBJ_EXCEPTION(this, "validate failed for object because it is running on a different thread");
}

void ShutdownMonitor::internalAdd(const QString& name)
{
    _tracked.insert(name);
    FLOG_DEBUG << "added new tracked object" << flog::objField(this) << flog::field("name", name)
               << flog::field("objects", static_cast<int>(_tracked.size()));
}

void ShutdownMonitor::internalRemove(const QString& name)
{
    _tracked.remove(name);
    FLOG_DEBUG << "removed tracked object" << flog::objField(this) << flog::field("name", name)
               << flog::field("objects", static_cast<int>(_tracked.size()));
    if (_shuttingDown && _tracked.isEmpty())
        emit shutdownCompleted();
}

void ShutdownMonitor::onShutdownRequested()
{
    if (_shuttingDown)
        return;
    _shuttingDown = true;
    emit shutdownRequested();
    if (_tracked.isEmpty())
        emit shutdownCompleted();
}

void ShutdownMonitor::reportTimeout()
{
    reportTrackedNames();
}

void ShutdownMonitor::reportTrackedNames()
{
    for (const QString& name : std::as_const(_tracked))
        FLOG_ERROR << "  * " << name << flog::objField(this);
}

// --- ShutdownRegistry ---

ShutdownRegistry::ShutdownRegistry(ShutdownHandler* parent)
    : QObject(parent)
    , _monitor(*this, this, ShutdownMonitor::OwnMonitorTag {})
    , _timer(this)
{
    connect(parent, &ShutdownHandler::shutdownRequested, this, &ShutdownRegistry::shutdownRequested);
    // The timer stops before completion is announced.
    connect(&_monitor, &ShutdownMonitor::shutdownCompleted, &_timer, &QTimer::stop);
    connect(&_monitor, &ShutdownMonitor::shutdownCompleted, this, &ShutdownRegistry::shutdownCompleted);
    connect(&_timer, &QTimer::timeout, this, &ShutdownRegistry::shutdownTimeoutOccurred);
    connect(this, &ShutdownRegistry::shutdownTimeoutOccurred, this, &ShutdownRegistry::reportTimeout);
    // The own monitor hears the request first and may complete at once (nothing tracked): the
    // timer runs only while something is still waited for, or it would report a spurious timeout.
    connect(this, &ShutdownRegistry::shutdownRequested, &_timer, [this] {
        if (_monitor.isWaiting())
            _timer.start();
    });
    _timer.setInterval(defaultTimeout);
    _timer.setSingleShot(true);
}

ShutdownRegistry::~ShutdownRegistry()
{
    // The own monitor is destroyed after this body; it must not announce a completion through a
    // registry and handler that are already half gone.
    disconnect(&_monitor, nullptr, this, nullptr);
    disconnect(&_monitor, nullptr, &_timer, nullptr);
}

void ShutdownRegistry::reportTimeout()
{
    FLOG_ERROR << timeoutMessage << flog::objField(this);
}

// --- ShutdownHandler ---

ShutdownHandler::ShutdownHandler(QObject* parent)
    : QObject(parent)
    , _registry(this)
{
    FLOG_INFO << "created shutdown handler" << flog::objField(this);
    connect(&_registry, &ShutdownRegistry::shutdownCompleted, this, &ShutdownHandler::shutdownCompleted);
}

void ShutdownHandler::shutdown()
{
    if (_registry.monitor().isShuttingDown())
        return;
    FLOG_DEBUG << "initiating shutdown sequence" << flog::objField(this);
    emit shutdownRequested();
}
