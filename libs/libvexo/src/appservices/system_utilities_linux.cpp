// The Linux side of SystemUtilities: logind's suspend signal, the screen saver service, the XDG
// autostart entry and the (absent) camera and microphone consent.

#include "appservices/system_utilities.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "appservices/system_autostart_linux.h"
#include "appservices/system_dbus_linux.h"
#include "core/flog.h"
#include "core/utils.h"

namespace {

using appservices::dbus::Bus;
using appservices::dbus::Target;

// Both the inhibit and the uninhibit call go to this one target on the session bus, the bus of the
// logged-in user's desktop.
const Target screenSaver { Bus::Session, QStringLiteral("org.freedesktop.ScreenSaver"),
    QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver") };

} // namespace

bool SystemUtilities::launchOnSystemStartup() const
{
    // The autostart entry is read afresh on each call, so a change made outside the client shows
    // up here.
    const auto value = appservices::autostart::readExecValue();
    if (!value) {
        return false;
    }
    const auto program = appservices::autostart::programOf(*value);
    // An entry that starts some other program counts as off. Comparing QFileInfo objects compares
    // file locations rather than the raw path strings.
    return program && QFileInfo(*program) == QFileInfo(QCoreApplication::applicationFilePath());
}

void SystemUtilities::setLaunchOnSystemStartup(bool launch)
{
    if (launch) {
        appservices::autostart::write(utils::applicationName(), QCoreApplication::applicationFilePath());
    } else {
        appservices::autostart::remove();
    }
    // Every write is announced, changed or not.
    emit launchOnSystemStartupChanged(launch);
}

void SystemUtilities::subscribeToPowerEvents()
{
    // Losing the bus or the subscription is only logged and reported to no caller.
    QDBusConnection bus = appservices::dbus::connection(Bus::System);
    if (!bus.isConnected()) {
        FLOG_WARNING << "no system bus: suspend and resume go unnoticed" << flog::objField(this)
                     << flog::field("error", bus.lastError().message());
        return;
    }
    // logind sends PrepareForSleep with true before the machine sleeps and false after it resumes.
    // The SLOT string is matched at run time, so the compiler does not notice if the slot's name
    // or bool parameter changes.
    if (!bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(onPrepareForSleep(bool)))) {
        FLOG_WARNING << "cannot follow suspend and resume" << flog::objField(this)
                     << flog::field("error", bus.lastError().message());
    }
}

// Compares the wanted state with the cookie, which records what the service has granted. Turning
// on without a cookie inhibits, turning off with one uninhibits, and the other two combinations do
// nothing, so repeated calls are harmless.
void SystemUtilities::applyExecutionState()
{
    // The session bus is first reached when suppression first turns on.
    if (_screensaverSuppressed && !_inhibitCookie) {
        const auto reply = appservices::dbus::call(screenSaver, QStringLiteral("Inhibit"),
            { utils::applicationName(), QStringLiteral("connected to a room") }, "screen saver inhibit");
        // A failed or empty reply leaves the cookie unset, so the next call with suppression still
        // on asks again. Being optional, the field also keeps a cookie of 0 apart from none.
        if (reply && !reply->isEmpty()) {
            _inhibitCookie = reply->constFirst().toUInt();
        }
    } else if (!_screensaverSuppressed && _inhibitCookie) {
        appservices::dbus::call(
            screenSaver, QStringLiteral("UnInhibit"), { *_inhibitCookie }, "screen saver uninhibit");
        // Dropped whatever the call returned, so the next switch-on requests a new cookie.
        _inhibitCookie.reset();
    }
}

SystemUtilities::DeviceAccess SystemUtilities::getCameraAccess()
{
    // No consent store on Linux: nothing blocks the devices.
    return DeviceAccess::DeviceAccessAuthorized;
}

SystemUtilities::DeviceAccess SystemUtilities::getMicrophoneAccess()
{
    return DeviceAccess::DeviceAccessAuthorized;
}

void SystemUtilities::requestCameraAccess() const
{
    // getCameraAccess already reports the camera as authorized, so there is no consent to ask for.
    FLOG_DEBUG << "no privacy settings page for the camera on this platform" << flog::objField(this);
}

void SystemUtilities::requestMicrophoneAccess() const
{
    FLOG_DEBUG << "no privacy settings page for the microphone on this platform" << flog::objField(this);
}
