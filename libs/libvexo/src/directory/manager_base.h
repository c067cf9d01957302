#pragma once

// Base of the directory's feature managers: a worker thread named at construction (created on the
// first registered service) and the tie of the services' lifetime to the client's shutdown.

#include <QObject>
#include <QString>

#include "service/thread_delegator.h"
#include "shutdown/shutdown_handler.h"

class ManagerBase : public QObject {
    Q_OBJECT

public:
    ManagerBase(ShutdownRegistry* registry, const QString& threadName, QObject* parent);
    ~ManagerBase() override;

    // Test access.
    QThread* workerThread() const { return delegator.thread(); }

protected:
    // Moves a parentless service to the worker thread; it deletes itself there on the shutdown
    // request.
    void registerService(QObject* service);

    ShutdownMonitor monitor;
    ThreadDelegator delegator;
};
