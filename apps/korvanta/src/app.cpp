/*
 * Ties the client's core to its QML interface, its launch state machine and the update check on a
 * worker thread. Construction registers the QML types, creates the helper objects and loads the
 * main document; a failed load throws out of the constructor. An update check creates an Updater
 * and moves it to the worker, whose status signals come back to setUpdateInfo, which drops the
 * updater or shuts the client down. The updater pointer and the flag for an ending worker are
 * shared by the check, stop and clean-up paths and are used on the main thread without locks.
 */
#include "app.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QQmlContext>
#include <QQmlError>
#include <QWindow>
#include <QtPlugin>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

#include "accessibility_manager.h"
#include "app_state.h"
#include "appmodels/attendance_report.h"
#include "appcore/command_line_options.h"
#include "base/error.h"
#include "base/utils_base.h"
#include "core/buildinfo.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "core/thread_crash_stack.h"
#include "core/utils.h"
#include "registration/register_quintel_types.h"
#include "roomstate/company.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/subroom.h"
#include "screen_orientation_manager.h"
#include "service/client_service.h"

// The component library's QML modules, linked in statically.
Q_IMPORT_QML_PLUGIN(QuintelPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_AnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_DatavisPlugin)
// The client's own QML modules: the root module Korvanta and every sub-module.
#include "korvanta_qml_plugins.h"

namespace {

// The App alive in this process, or null. The destructor and a failed load clear it, so a later
// App can be built.
App* livingApp = nullptr;

// A function-local static is built on first use, which avoids depending on the order of static
// initialisation; the setter writes through the returned reference.
QUrl& mainQmlOverride()
{
    static QUrl url;
    return url;
}

QString& updaterFolderOverride()
{
    static QString folder;
    return folder;
}

const char* const uncreatableReason = "Provided by the dark side";

QString statusName(Updater::Status status)
{
    const char* key = QMetaEnum::fromType<Updater::Status>().valueToKey(static_cast<int>(status));
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

// A channel path of "testing/abc" gives the path "/testing/abc/<os name>/version.info". The port
// is written only when it differs from 443, the https default.
QUrl manifestUrl(const QString& channelPath)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(deployment::updateHost());
    if (deployment::updatePort() != 443)
        url.setPort(deployment::updatePort());
    url.setPath(QStringLiteral("/%1/%2/version.info").arg(channelPath, utils::osName()));
    return url;
}

} // namespace

// Runs twice for each App: as a temporary in the base initialiser, before the core is built, and
// again as a member. Both runs must find livingApp null.
App::SecondInstanceGuard::SecondInstanceGuard()
{
    if (livingApp)
        throw flog::exception(__FILE__, __LINE__, "App::App", "there's already an instance of App");
}

App::App(QApplication* application)
    // The guard runs before the core too: some of the core's members are one per process.
    : AppCore((SecondInstanceGuard(), application), true)
{
    // Set only in the body, after both guard checks; any earlier and this App would refuse itself.
    livingApp = this;

    registerShellTypes();

    connect(application, &QGuiApplication::commitDataRequest, this, &AppCore::shutdown);
    // The addresses of a running check were built from the old channel, so the check is dropped.
    connect(this, &AppCore::deployChannelChanged, this, &App::stopUpdater);
    connect(this, &AppCore::versionOutdated, this, &App::checkUpdates);

    // Qt would otherwise end the event loop as soon as the last window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Both helpers are exposed as CONSTANT properties without a change signal, so they must exist
    // before loadUI lets QML read them.
    _accessibilityManager = new AccessibilityManager(this);
    _screenOrientationManager = new ScreenOrientationManager(this);

    // The state debug tool exists only when a test asked the core for it; the interface reads its
    // fuzz count while loading.
    if (VexoStateDebugTool* tool = vexoStateDebugTool()) {
        connect(tool, &VexoStateDebugTool::simulateDeviceBackButton, this, &App::onDeviceBackButton);
        tool->setUiFuzzerActionCount(options().uiFuzzerActionCount);
    }

    try {
        loadUI();
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        livingApp = nullptr;
        throw;
    }

    connect(&_updateTimer, &QTimer::timeout, this, &App::checkUpdates);
    _updateTimer.setSingleShot(true);
    bindCommunicationDeviceAutoConnect();

    // Emitted by the worker but run on the main thread; once the flag is cleared, the next check
    // need not wait for the old thread.
    connect(&_updaterThread, &QThread::finished, this, [this] {
        _updaterThreadEnding = false;
        startUpdateTimer();
    });
    // The QThread object lives on the main thread, so only a direct connection runs this on the
    // worker, whose stack is the one to prepare.
    connect(
        &_updaterThread, &QThread::started, &_updaterThread, [] { crash::installThreadCrashStack(); },
        Qt::DirectConnection);
}

App::~App()
{
    livingApp = nullptr;
    // Keeps the finished handler from being called on an App that is being destroyed.
    disconnect(&_updaterThread, nullptr, this, nullptr);
    if (_updater)
        _updater->deleteLater();
    // The deferred deletion is posted before quit, and the worker carries it out at the latest
    // while finishing. The wait is needed because destroying a running QThread aborts the process;
    // both calls do nothing if the thread never started.
    _updaterThread.quit();
    _updaterThread.wait();
    FLOG_DEBUG << "destroying app" << flog::objField(this);
}

bool App::openUrlExternally(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QUrl App::mainQmlUrl()
{
    if (!mainQmlOverride().isEmpty())
        return mainQmlOverride();
    return QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml"));
}

void App::setMainQmlUrlForTesting(const QUrl& url)
{
    mainQmlOverride() = url;
}

void App::setUpdaterFolderForTesting(const QString& folder)
{
    updaterFolderOverride() = folder;
}

QString App::updaterPath()
{
    const QString folder
        = updaterFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : updaterFolderOverride();
    return QDir(folder).filePath(QStringLiteral("updater"));
}

void App::registerShellTypes()
{
    const char* uri = "qtvexo";
    const QString reason = QString::fromLatin1(uncreatableReason);
    qmlRegisterUncreatableType<AppInfo>(uri, 1, 0, "AppInfo", reason);
    qmlRegisterUncreatableType<AppState>(uri, 1, 0, "AppState", reason);
    qmlRegisterUncreatableType<AccessibilityManager>(uri, 1, 0, "AccessibilityManager", reason);
    qmlRegisterUncreatableType<ScreenOrientationManager>(uri, 1, 0, "ScreenOrientationManager", reason);
    qRegisterMetaType<AppState::State>("State");
    qRegisterMetaType<AppState::ViewState>("ViewState");
}

// The order matters: types, state object, signal connections and the App singleton must be in
// place before the document loads, because its bindings are evaluated during the load.
void App::loadUI()
{
    registerQuintelTypes();

    _appState = new AppState(this, shutdownHandler().registry(), clientService(), this);

    // Both signals may report the same failure; they lead to one slot that only sets a flag, so a
    // double report does no harm.
    connect(&_engine, &QQmlApplicationEngine::objectCreated, this, &App::qmlObjectCreated);
    connect(&_engine, &QQmlApplicationEngine::objectCreationFailed, this,
        [this](const QUrl& url) { qmlObjectCreated(nullptr, url); });
    connect(&_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            emit qmlWarning(warning.toString());
    });

    const char* uri = "qtvexo";
    qmlRegisterUncreatableType<App>(uri, 1, 0, "App", QString::fromLatin1(uncreatableReason));
    // QML gets this existing object instead of creating one. The engine is the last member
    // declared, so it is destroyed before the other members and the core.
    qmlRegisterSingletonInstance<App>(uri, 1, 0, "App", this);

    _engine.rootContext()->setContextProperty(QStringLiteral("qVersion"), QString::fromLatin1(qVersion()));

    // Qt 6.4 neither loads a module's type by name nor searches the resource prefix of the
    // static modules: both are given here.
    _engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QElapsedTimer timer;
    timer.start();
    // A resource or local document loads synchronously, so the creation signals have arrived and
    // the failure flag is valid when this returns.
    _engine.load(mainQmlUrl());
    const qint64 loadTime = timer.nsecsElapsed() / 1000000;
    if (_mainCreationFailed)
        throw error::AppCorruptedError();
    FLOG_DEBUG << "loading main qml completed" << flog::objField(this)
               << flog::field("loadTime", QStringLiteral("%1 ms").arg(loadTime));

    // The first evaluation is started by hand, as no input change has triggered one yet. It shows
    // the welcome or crash report view, or moves on to the network check.
    _appState->update();
}

void App::qmlObjectCreated(QObject* object, const QUrl& url)
{
    FLOG_DEBUG << "qml object created" << flog::objField(this) << flog::field("object", object)
               << flog::field("url", url.toString());
    if (!object)
        _mainCreationFailed = true;
}

// The first condition that fails logs its reason and ends the test; the updater program is looked
// for on disk only when the others have passed.
bool App::updatesAllowed() const
{
    if (buildinfo::environment() == QLatin1String("dev")) {
        FLOG_DEBUG << "skip update check: environment is 'dev' so no updater will be started"
                   << flog::objField(this);
        return false;
    }
    if (buildinfo::buildNumber() == 0) {
        FLOG_DEBUG << "skip update check: build number is 0 so this is a personal developer build"
                   << flog::objField(this);
        return false;
    }
    if (utils::isEnvFlagSet("QTVEXO_NO_UPDATE")) {
        FLOG_DEBUG << "skip update check: automatic updates disabled via the environment variable"
                   << flog::objField(this) << flog::field("env", "QTVEXO_NO_UPDATE");
        return false;
    }
    if (options().noUpdate) {
        FLOG_DEBUG << "skip update check: auto updates disabled from cmd line" << flog::objField(this);
        return false;
    }
    if (!QFileInfo::exists(updaterPath())) {
        FLOG_DEBUG << "skip update check: updater application not found" << flog::objField(this);
        return false;
    }
    return true;
}

// Gives one to three addresses: the special channel and the fallback are optional, the address of
// the current channel is always there.
QList<QUrl> App::manifestUrls() const
{
    QList<QUrl> urls;
    if (!buildinfo::specialDeployChannel().isEmpty())
        urls.append(manifestUrl(QStringLiteral("testing/") + buildinfo::specialDeployChannel()));
    urls.append(manifestUrl(DeployChannel::toString(deployChannel())));
    const auto fallback = DeployChannel::fallbackChannel(deployChannel());
    if (fallback)
        urls.append(manifestUrl(DeployChannel::toString(*fallback)));
    return urls;
}

void App::checkUpdates()
{
    // The status stays untouched here. With the initial NoUpdateAvailable, the update-check state
    // then goes on to login.
    if (!updatesAllowed()) {
        FLOG_DEBUG << "checkUpdates but updates are disabled" << flog::objField(this);
        return;
    }
    if (_updater) {
        FLOG_WARNING << "checkUpdates called but we already have an updater" << flog::objField(this)
                     << flog::field("updater", static_cast<QObject*>(_updater));
        return;
    }
    // A worker told to end after a dropped check is let finish first: a new updater moved onto a
    // thread whose loop is ending would never run.
    if (_updaterThreadEnding) {
        _updaterThread.wait();
        _updaterThreadEnding = false;
    }
    // True only for a check made during StateUpdateCheck. The null test is needed because
    // versionOutdated is connected before loadUI creates the state object.
    const bool autoDownload = _appState && _appState->state() == AppState::StateUpdateCheck;
    _updater = new Updater(manifestUrls(), updaterPath(), autoDownload);
    // Set before the updater's signals are connected, so the result of an earlier check is not
    // taken for the outcome of this one.
    setUpdateInfo(Updater::Status::Checking, QString());

    connect(_updater, &Updater::updateInfoChanged, this, &App::setUpdateInfo);
    connect(_updater, &Updater::downloadProgress, this, &App::updateDownloadProgress);
    // The worker ends with its updater, unless a newer check took the thread meanwhile.
    connect(_updater, &QObject::destroyed, &_updaterThread, [this] {
        // Runs on the main thread, where the QThread object lives. If stopUpdater and checkUpdates
        // both ran before this call arrived, the pointer already holds the new updater and the
        // thread must go on.
        if (_updater)
            return;
        _updaterThreadEnding = true;
        _updaterThread.quit();
    });
    connect(this, &App::launchUpdater, _updater, &Updater::doUpdate);

    _updaterThread.setObjectName(QStringLiteral("UpdaterThread"));
    // Starting a thread that still runs has no effect, so a new updater can take over the worker
    // of a dropped one.
    _updaterThread.start(QThread::LowestPriority);
    // Must be called from the thread the object lives in. From here on its signals reach this
    // object through the event loop, and launchUpdater runs doUpdate on the worker.
    _updater->moveToThread(&_updaterThread);
}

void App::setUpdateInfo(Updater::Status status, const QString& version)
{
    // Only the signal depends on a change; the switch below also runs for a repeated status.
    if (status != _updateStatus) {
        _updateStatus = status;
        emit updateStatusChanged();
        FLOG_DEBUG << "update status changed" << flog::objField(this)
                   << flog::field("updateStatus", statusName(status));
    }
    switch (_updateStatus) {
    case Updater::Status::NoUpdateAvailable:
    case Updater::Status::Failed:
        // This comes back into setUpdateInfo once. For Failed, stopUpdater clears the pointer and
        // sets NoUpdateAvailable, and the second stopUpdater call returns at once because the
        // pointer is null. The status therefore ends as NoUpdateAvailable.
        stopUpdater();
        break;
    case Updater::Status::Started:
        clientService()->shutdownForUpdate();
        FLOG_INFO << "Application shutting down due to update starting" << flog::objField(this)
                  << flog::field("version", version);
        shutdown();
        break;
    default:
        break;
    }
}

void App::stopUpdater()
{
    if (!_updater)
        return;
    // Cuts the signals between the two objects in both directions. The destroyed connection has
    // the thread object as its receiver and survives, so the worker is still told to end.
    disconnect(_updater, nullptr, this, nullptr);
    disconnect(this, nullptr, _updater, nullptr);
    _updater->deleteLater();
    // Cleared before the status is set, since setUpdateInfo calls stopUpdater again and relies on
    // the null pointer to stop there.
    _updater = nullptr;
    setUpdateInfo(Updater::Status::NoUpdateAvailable, QString());
}

void App::skipUpdate()
{
    // This status does not stop the updater, but in StateUpdateCheck it counts as a finished check
    // and leads to login, unless the version is outdated.
    setUpdateInfo(Updater::Status::UpdateSkipped, QString());
}

void App::startUpdateTimer()
{
    FLOG_DEBUG << "auto update checks are disabled" << flog::objField(this);
}

void App::startUpdateProcess()
{
    if (!_updater) {
        FLOG_ERROR << "startUpdateProcess called but we have no Updater" << flog::objField(this);
        return;
    }
    // The link of the room being joined goes before the one from the command line; if both are
    // empty, an empty URL is passed on.
    QUrl link = clientService()->joinRoomCommandUrl();
    if (link.isEmpty())
        link = QUrl(options().url, QUrl::TolerantMode);
    emit launchUpdater(link);
}

void App::setDrawEnforcerEnabled(bool enabled)
{
    if (enabled == _drawEnforcer)
        return;
    _drawEnforcer = enabled;
    emit drawEnforcerEnabledChanged(enabled);
}

QPoint App::globalMousePos() const
{
    return QCursor::pos();
}

QUrl App::logFolderUrl()
{
    return QUrl::fromLocalFile(utils::dataPath(QStringLiteral("logs")));
}

bool App::copyAttendanceListToClipboard(Subroom* subroom)
{
    ClientService* service = clientService();
    Room* room = service ? service->roomModel()->currentRoom() : nullptr;
    if (!room) {
        FLOG_ERROR << "attempting to copy attendance list without being in a room.";
        return false;
    }
    const QString account = service->company() ? service->company()->displayName() : QString();
    // No group and the lobby both mean the whole room; any other group gets its own report.
    const QString text = (!subroom || subroom->id() == Subroom::lobbyId())
        ? attendance::generateRoomAttendanceReport(account, room, subroomModel(), userModel())
        : attendance::generateSubroomAttendanceReport(account, room, subroom, userModel());
    utils::copyToClipboard(text);
    return true;
}

void App::openLogFolder() const
{
    QDesktopServices::openUrl(logFolderUrl());
}

void App::registerTooltipInstance(QObject* tooltipObject)
{
    FLOG_DEBUG << "registering tooltip instance" << flog::objField(this) << flog::field("instance", tooltipObject);
    // Qt Quick Controls looks for its shared tooltip under this engine property, so the registered
    // object takes that place; registering null empties it.
    _engine.setProperty("_q_QQuickToolTip", QVariant::fromValue(tooltipObject));
    if (tooltipObject) {
        // Without this the engine would keep a pointer to a destroyed tooltip.
        connect(tooltipObject, &QObject::destroyed, this,
            [this] { _engine.setProperty("_q_QQuickToolTip", QVariant()); });
    }
}

QString App::resolveSubroomName(Subroom* subroom, QString roomName)
{
    if (!subroom)
        return QString();
    return subroomHelpers::resolveSubroomName(subroom, roomName);
}

void App::simulateKeyEvent(Qt::Key key, Qt::KeyboardModifier modifier)
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return;
    // Posted events belong to the event queue, which deletes them, so they must come from the
    // heap. They arrive in order, press before release, after this call has returned.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, modifier));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, modifier));
}

void App::onDeviceBackButton()
{
    // The interface gets the back button as an Escape key press.
    simulateKeyEvent(Qt::Key_Escape);
}
