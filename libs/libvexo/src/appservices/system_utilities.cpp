/*
 * Offers system state and desktop actions to the application through one shared object. Lock
 * changes come from the lock listener, and suspend and resume come both from Qt's application
 * state and from the system's sleep events, which end in the same two signals. Window raising
 * funnels into raiseWindow, which acts only on X11. Screenshots are grabbed from a Qt Quick window
 * and saved under a name built from the time and the launch id.
 */
#include "appservices/system_utilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeySequence>
#include <QLocale>
#include <QMetaEnum>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include "appservices/opengl_probe.h"
#include "appservices/system_lock_listener.h"
#include "appservices/system_utilities_x11.h"
#include "core/flog.h"
#include "core/utils.h"

namespace {

constexpr unsigned int rendererName = 0x1F01; // GL_RENDERER

// The context must be current on the calling thread, as OpenGL queries require. A null answer
// becomes an empty string.
QString rendererOf(QOpenGLContext* context)
{
    const auto* text = context->functions()->glGetString(rendererName);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

// The renderer of a short-lived context on an offscreen surface; empty when no context can be
// made (no GUI application, no OpenGL on the platform).
QString probeRenderer()
{
    return appservices::probeOpenGL().renderer;
}

// A custom screenshot name may not leave the screenshot folder: no path separators, no leading dots.
QString screenshotNamePrefix(QString name)
{
    // Separators go first, so that dots behind them become leading dots and are stripped too:
    // "/../a" turns into "..a" and then "a".
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    return name;
}

QString applicationStateName(Qt::ApplicationState state)
{
    const char* key = QMetaEnum::fromType<Qt::ApplicationState>().valueToKey(state);
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

} // namespace

SystemUtilities* SystemUtilities::instance()
{
    // Lives as long as the application object, its parent.
    static QPointer<SystemUtilities> utilities;
    // The QPointer turns null when the application deletes its child, so a later call does not
    // return a dangling pointer.
    if (!utilities) {
        utilities = new SystemUtilities(QCoreApplication::instance());
    }
    return utilities;
}

SystemUtilities::SystemUtilities(QObject* parent)
    : QObject(parent)
{
    // Subscribed first: the lock state read below is a round trip on the same bus, after which the
    // subscription is in force.
    subscribeToPowerEvents();
    _lockListener = new SystemLockListener(this);
    // Read before the signal is connected, so the starting state is set without a
    // systemLockedChanged.
    _systemLocked = SystemLockListener::isSessionLocked();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(this);
    }
    applyExecutionState();
    connect(_lockListener, &SystemLockListener::lockEventChanged, this, &SystemUtilities::setSystemLocked);
    // Headless tools have no application state.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &SystemUtilities::onApplicationStateChanged);
    }
}

SystemUtilities::~SystemUtilities()
{
    // The application clears its instance pointer before it deletes its children, so this can be
    // null here.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

void SystemUtilities::setScreensaverSuppressed(bool suppressed)
{
    if (suppressed == _screensaverSuppressed) {
        return;
    }
    // Stored before the signal and before applyExecutionState, so both see the new value.
    _screensaverSuppressed = suppressed;
    emit screensaverSuppressionChanged();
    applyExecutionState();
    FLOG_DEBUG << "suppressing screen saver" << flog::objField(this)
               << flog::field("screensaverSuppressed", suppressed);
}

void SystemUtilities::setSystemLocked(bool locked)
{
    if (locked == _systemLocked) {
        return;
    }
    _systemLocked = locked;
    emit systemLockedChanged(locked);
    FLOG_DEBUG << "lock screen" << flog::objField(this) << flog::field("systemLocked", locked);
}

void SystemUtilities::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationSuspended) {
        FLOG_INFO << "app is about to be suspended" << flog::objField(this);
        _suspended = true;
        emit aboutToBeSuspended();
        return;
    }
    // Only the first state after a suspension counts as the wake-up. Going from suspended to
    // inactive to active emits unsuspended once, at inactive.
    if (!_suspended) {
        return;
    }
    FLOG_INFO << "app was unsuspended" << flog::objField(this)
              << flog::field("state", applicationStateName(state));
    _suspended = false;
    emit unsuspended();
}

// Uses the same signals as the application state does, so a receiver cannot tell the two sources
// apart and must cope with hearing from both.
void SystemUtilities::onPrepareForSleep(bool start)
{
    // The application-suspended flag is left alone: it belongs to the application state.
    if (start) {
        FLOG_INFO << "system is suspending operation" << flog::objField(this);
        emit aboutToBeSuspended();
    } else {
        FLOG_INFO << "system is resuming from suspend operation" << flog::objField(this);
        emit unsuspended();
    }
}

bool SystemUtilities::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    // False passes the event on to the other filters and to Qt.
    return false;
}

// Everything whose name lacks "Intel", in exactly this case, counts as high performance. That
// includes an empty name, so a failed probe answers true.
bool SystemUtilities::isHighPerformanceRenderer(const QString& renderer)
{
    return !renderer.contains(QLatin1String("Intel"));
}

bool SystemUtilities::isHighPerformanceGraphics() const
{
    // A current context is asked directly on each call, as it may differ from the probed one.
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) {
        return isHighPerformanceRenderer(rendererOf(current));
    }
    // Where QML reads this no context is current; the machine's renderer does not change.
    static const QString probed = probeRenderer();
    return isHighPerformanceRenderer(probed);
}

bool SystemUtilities::raiseWindow(WId winId) const
{
    // Only on the xcb platform is a WId an X11 window id that the call below can use.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    return appservices::xwindow::raiseWindow(static_cast<unsigned long>(winId));
}

bool SystemUtilities::activateWindow(QWindow* window) const
{
    // Visibility is checked before winId(), because that call would create a native window for a
    // QWindow that has none yet.
    if (!window || !window->isVisible()) {
        return false;
    }
    return raiseWindow(window->winId());
}

bool SystemUtilities::raiseDeviceWindow(VideoDeviceInfo* device) const
{
    // For an application device the index carries the id of its window; for other types it is not
    // a window id and must not be passed on.
    if (!device || device->type() != VideoDeviceInfo::Application) {
        return false;
    }
    return raiseWindow(static_cast<WId>(device->index()));
}

// Returns the bare file name, not the path, and an empty string on any failure; each failure is
// logged where it happens.
QString SystemUtilities::takeScreenshot(QQuickWindow* window, const QString& customName)
{
    if (!window) {
        FLOG_ERROR << "cannot capture a null window!" << flog::objField(this);
        return {};
    }
    const QString prefix = screenshotNamePrefix(customName);
    // The prefix and its dash appear only if something is left of the custom name: "call" gives a
    // name starting with "call-", while "../" gives none. The C locale keeps the digits of the
    // time the same whatever the user's language is.
    const QString fileName = (prefix.isEmpty() ? QString() : prefix + QLatin1Char('-'))
        + QCoreApplication::applicationName() + QLatin1Char('-')
        + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss_z"))
        + QLatin1Char('-') + QString::fromStdString(utils::launchId()) + QStringLiteral(".png");
    const QString folder = utils::screenshotsPath();
    const QString fullPath = utils::filePath(folder, fileName);

    // mkpath also creates missing parent folders. Failing here avoids rendering an image that
    // could not be stored.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        FLOG_WARNING << "failed to create screenshot directory" << flog::objField(this)
                     << flog::field("screenshotPath", utils::anonymizePath(folder));
        return {};
    }
    const QImage image = window->grabWindow();
    // A null image has nothing to write, so the capture ends before a file is created.
    if (image.isNull()) {
        FLOG_ERROR << "invalid image captured from the window" << flog::objField(this)
                   << flog::field("windowSize", window->size());
        return {};
    }
    // The writer takes the image format from the file suffix, so the ".png" above also selects the
    // encoding.
    QImageWriter writer(fullPath);
    if (!writer.write(image)) {
        const QString description = QStringLiteral("QImage(%1x%2, format %3)")
                                        .arg(image.width())
                                        .arg(image.height())
                                        .arg(static_cast<int>(image.format()));
        FLOG_WARNING << "failed to save screenshot image!" << flog::objField(this)
                     << flog::field("image", description)
                     << flog::field("filePath", utils::anonymizePath(fullPath))
                     << flog::field("errorString", writer.errorString());
        return {};
    }
    FLOG_INFO << "screenshot taken" << flog::objField(this)
              << flog::field("fullPath", utils::anonymizePath(fullPath));
    return fileName;
}

void SystemUtilities::openScreenshotDir()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(utils::screenshotsPath()));
}

QString SystemUtilities::keyName(int key) const
{
    // Portable text is not translated, so the result does not depend on the user's language.
    // Modifiers in the key value are included: Ctrl combined with M gives "Ctrl+M".
    return QKeySequence(key).toString(QKeySequence::PortableText);
}
