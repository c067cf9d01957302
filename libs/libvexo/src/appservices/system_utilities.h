#pragma once

// The client's small dealings with the operating system: start with the user's log-on, keep the
// display awake while in a room, the session lock state, suspend and resume, camera and microphone
// consent, bringing a window to the front, the graphics class of the machine, window screenshots
// and key names. One process-wide object, created on first use by instance().
//
// On Linux: logind (system bus) reports suspend and resume, the screen saver service (session bus)
// keeps the display awake, an XDG autostart file starts the client, X11 raises windows.

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <QWindow>

#include "video/video_device_info.h"

class QQuickWindow;
class SystemLockListener;

class SystemUtilities : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_PROPERTY(bool launchOnSystemStartup READ launchOnSystemStartup WRITE setLaunchOnSystemStartup NOTIFY
            launchOnSystemStartupChanged)
    Q_PROPERTY(bool systemLocked READ systemLocked NOTIFY systemLockedChanged)
    Q_PROPERTY(bool screensaverSuppressed READ screensaverSuppressed WRITE setScreensaverSuppressed NOTIFY
            screensaverSuppressionChanged)
    Q_PROPERTY(bool isHighPerformanceGraphics READ isHighPerformanceGraphics CONSTANT)

public:
    enum class DeviceAccess {
        DeviceAccessNotDetermined = 0,
        DeviceAccessDenied = 1,
        DeviceAccessAuthorized = 2,
    };
    Q_ENUM(DeviceAccess)

    // The process-wide object, a child of the application object.
    static SystemUtilities* instance();

    ~SystemUtilities() override;

    bool launchOnSystemStartup() const;
    void setLaunchOnSystemStartup(bool launch);
    bool systemLocked() const { return _systemLocked; }
    bool screensaverSuppressed() const { return _screensaverSuppressed; }
    void setScreensaverSuppressed(bool suppressed);
    bool isHighPerformanceGraphics() const;

    SystemLockListener* lockListener() const { return _lockListener; }

    Q_INVOKABLE bool isProcessTrusted() const { return false; }
    Q_INVOKABLE DeviceAccess getCameraAccess();
    Q_INVOKABLE DeviceAccess getMicrophoneAccess();
    Q_INVOKABLE void requestCameraAccess() const;
    Q_INVOKABLE void requestMicrophoneAccess() const;
    Q_INVOKABLE void requestScreenCaptureAccess() const { }
    Q_INVOKABLE QString takeScreenshot(QQuickWindow* window, const QString& customName = QString());
    Q_INVOKABLE void openScreenshotDir();
    Q_INVOKABLE QString keyName(int key) const;

    // The graphics rule: no renderer text, or one without "Intel" (case-sensitive), counts as
    // high-performance graphics.
    static bool isHighPerformanceRenderer(const QString& renderer);

    // Reads no native event (an X11 event is no Windows message) and consumes nothing: suspend
    // and resume come from logind.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void launchOnSystemStartupChanged(bool launch);
    void systemLockedChanged(bool locked);
    void screensaverSuppressionChanged();
    void aboutToBeSuspended();
    void unsuspended();

public slots:
    void openSystemAccessibilityList() const { }
    void openOSPrivacySettingsScreenshare() const { }
    // Brings a native window to the front (X11 only; false elsewhere and on any X error).
    bool raiseWindow(WId winId) const;
    // Raises `window` and gives it the input focus as of the window system's current time: through
    // the window manager where one runs, else directly. For a window whose own activation request
    // may have come too late (it carries the last event's time, which the system can date before
    // a later focus change).
    bool activateWindow(QWindow* window) const;
    // The same for the window of an application-capture device; false for any other device.
    bool raiseDeviceWindow(VideoDeviceInfo* device) const;

private slots:
    void setSystemLocked(bool locked);
    void onApplicationStateChanged(Qt::ApplicationState state);
    void onPrepareForSleep(bool start);

private:
    explicit SystemUtilities(QObject* parent);

    void subscribeToPowerEvents();
    void applyExecutionState();

    SystemLockListener* _lockListener = nullptr;
    bool _systemLocked = false;
    bool _screensaverSuppressed = false;
    bool _suspended = false;
    // The screen saver service's cookie while our inhibition is in force.
    std::optional<quint32> _inhibitCookie;
};
