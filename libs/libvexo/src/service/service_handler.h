#pragma once

// Runs one replaceable worker object on a thread of its own: made by a callback while the handler
// is enabled and the application is not shutting down, taken away (destroy callback or deferred
// delete) otherwise. A new object is made only after the previous object's thread is gone, so two
// objects of one handler never run at once.

#include <functional>
#include <ostream>

#include <QObject>
#include <QString>
#include <QThread>

#include "shutdown/shutdown_handler.h"

class ServiceHandler : public QObject {
    Q_OBJECT
public:
    ServiceHandler(ShutdownRegistry* registry, QString serviceName, std::function<QObject*()> createService,
        std::function<void(QObject*)> destroyService);
    ~ServiceHandler() override;

    void setEnabled(bool enabled);
    bool isService(const QObject* object) const { return object && object == _service; }

    bool isValid() const { return _service != nullptr; }
    bool isEnabled() const { return _enabled; }
    bool isReady() const { return _thread != nullptr; }

signals:
    void serviceStarted();
    void serviceFinished();

private:
    void update();
    void doCreate();

    ShutdownMonitor _monitor;
    QString _serviceName;
    QThread* _thread = nullptr;
    QObject* _service = nullptr;
    bool _enabled = false;
    std::function<QObject*()> _createService;
    std::function<void(QObject*)> _destroyService;
};

// ServiceHandler{name,valid=true,enabled=true,ready=true}
std::ostream& operator<<(std::ostream& out, const ServiceHandler& handler);
