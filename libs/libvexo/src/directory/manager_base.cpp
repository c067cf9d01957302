/*
 * Ties a service to the worker thread and to shutdown: its deletion is connected to the shutdown
 * request before the delegator takes it over.
 */
#include "directory/manager_base.h"

ManagerBase::ManagerBase(ShutdownRegistry* registry, const QString& threadName, QObject* parent)
    : QObject(parent)
    , monitor(*registry, this)
    , delegator(registry, threadName, this)
{
}

ManagerBase::~ManagerBase() = default;

void ManagerBase::registerService(QObject* service)
{
    connect(&monitor, &ShutdownMonitor::shutdownRequested, service, &QObject::deleteLater);
    delegator.registerObject(service);
}
