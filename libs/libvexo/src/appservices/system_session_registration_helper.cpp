/*
 * Turns the lifetime of a window into a lock listener registration. The helper itself is the
 * holder, so it counts once while it has a window, and two helpers on one window count twice.
 */
#include "appservices/system_session_registration_helper.h"

#include "appservices/system_lock_listener.h"

SystemSessionRegistrationHelper::SystemSessionRegistrationHelper(QObject* parent)
    : QObject(parent)
{
}

SystemSessionRegistrationHelper::~SystemSessionRegistrationHelper()
{
    if (_window) {
        SystemLockListener::removeRegistration(this);
    }
}

void SystemSessionRegistrationHelper::setWindow(QWindow* window)
{
    if (_window) {
        disconnect(_window, nullptr, this, nullptr);
        SystemLockListener::removeRegistration(this);
    }
    _window = window;
    if (_window) {
        connect(_window, &QObject::destroyed, this, &SystemSessionRegistrationHelper::onWindowDestroyed);
        SystemLockListener::addRegistration(this);
    }
    emit windowChanged();
}

void SystemSessionRegistrationHelper::onWindowDestroyed()
{
    // Cleared so that neither the destructor nor the next setWindow touches the dead window or
    // removes the registration again.
    _window = nullptr;
    SystemLockListener::removeRegistration(this);
    emit windowChanged();
}
