/*
 * Keeps one worker object in step with two conditions, the enabled flag and the shutdown state.
 * Every change of either ends in update(), which creates the worker with its thread or takes it
 * away. Removal runs in a chain: the object's destruction quits the thread, the finished thread
 * deletes itself, and its destruction calls update() again, which may create the next worker.
 */
#include "service/service_handler.h"

#include <stdexcept>

#include <QDeadlineTimer>

#include "core/flog.h"

ServiceHandler::ServiceHandler(ShutdownRegistry* registry, QString serviceName,
    std::function<QObject*()> createService, std::function<void(QObject*)> destroyService)
    : QObject(nullptr)
    , _monitor(*registry, this)
    , _serviceName(std::move(serviceName))
    , _createService(std::move(createService))
    , _destroyService(std::move(destroyService))
{
    if (!_createService) {
        throw std::runtime_error("ServiceHandler required at least the createService callback");
    }
    setObjectName(_serviceName);
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, &ServiceHandler::update);
}

ServiceHandler::~ServiceHandler()
{
    // Normally the shutdown has ended the worker by now. Destroyed without it, a still running
    // thread would abort the process when its QThread goes with us: end the worker here, bounded.
    if (!_thread || !_thread->isRunning()) {
        return;
    }
    FLOG_WARNING << "service thread still running at destruction" << flog::objField(this)
                 << flog::field("_serviceName", _serviceName);
    if (_service) {
        _service->deleteLater(); // runs on the worker's thread as it finishes
        _service = nullptr;
    }
    _thread->quit();
    if (!_thread->wait(QDeadlineTimer(5000))) {
        FLOG_ERROR << "service thread did not end, leaving it behind" << flog::objField(this)
                   << flog::field("_serviceName", _serviceName);
        // Without a parent the QThread is not deleted along with the handler, so the thread that
        // is still running does not abort the process.
        _thread->setParent(nullptr);
    }
}

void ServiceHandler::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    update();
}

void ServiceHandler::update()
{
    if (!_enabled || _monitor.isShuttingDown()) {
        if (_service) {
            // The pointer is cleared before the callback runs, so isValid() is already false
            // inside it. The callback has to bring about the object's destruction, since that is
            // what ends the thread.
            QObject* service = _service;
            _service = nullptr;
            if (_destroyService) {
                _destroyService(service);
            } else {
                service->deleteLater();
            }
        }
        return;
    }
    // Disabling and enabling again quickly arrives here with _service null but _thread still set,
    // so nothing is created. The old thread's end calls update() again, and the new worker is made
    // then.
    if (!_service && !_thread) {
        try {
            doCreate();
        } catch (const flog::exception& e) {
            // The handler stays idle; the next enable or thread end tries again.
            FLOG_ERROR << flog::objField(this) << e;
        }
    }
}

void ServiceHandler::doCreate()
{
    if (_service) {
        return;
    }
    QObject* service = _createService();
    if (!service) {
        throw FLOG_EXCEPTION("got a null service object from createService callback")
            << flog::field("_serviceName", _serviceName);
    }
    _service = service;
    _thread = new QThread(this);
    QThread* thread = _thread;
    thread->setObjectName(_serviceName);
    // These connections precede start(), so neither the started signal nor an early end is missed.
    // On destruction of the thread, serviceFinished is connected before update and so goes out
    // before a successor is created.
    connect(service, &QObject::destroyed, thread, &QThread::quit);
    connect(thread, &QThread::started, this, &ServiceHandler::serviceStarted);
    connect(thread, &QObject::destroyed, this, &ServiceHandler::serviceFinished);
    connect(thread, &QObject::destroyed, this, &ServiceHandler::update);
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        // A thread that finishes late must not clear the pointer to a newer one.
        if (_thread == thread) {
            _thread = nullptr;
        }
    });
    _monitor.add(thread);
    // The callback made the object on the handler's side; it must have no parent, because Qt does
    // not move an object with a parent to another thread.
    service->moveToThread(thread);
    thread->start(QThread::InheritPriority);
}

std::ostream& operator<<(std::ostream& out, const ServiceHandler& handler)
{
    return out << "ServiceHandler{" << handler.objectName().toStdString()
               << ",valid=" << (handler.isValid() ? "true" : "false")
               << ",enabled=" << (handler.isEnabled() ? "true" : "false")
               << ",ready=" << (handler.isReady() ? "true" : "false") << "}";
}
