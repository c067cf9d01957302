/*
 * Builds the objects a running client is made of, connects them, and keeps the application-wide
 * settings and the end of the process in one place. The constructor does nearly all of it in a
 * fixed order: command-line options, settings, logging and language, then the check for another
 * running instance, then the managers, their signals and finally the launch URL. Later changes
 * come in through setters, which pass the value to the settings and signal a change. Shutdown runs
 * through the shutdown registry and ends either in the application's quit or, after a timeout, in
 * a forced process end. A few process-wide holders sit outside the object, so tests can fill them
 * before it exists and static code can reach them.
 */
#include "app_core/app_core.h"

#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QThread>

#include "app_core/app_restart.h"
#include "app_core/core_settings.h"
#include "appcore/command_line_options.h"
#include "appservices/system_utilities.h"
#include "audio/bass_device_manager.h"
#include "base/error.h"
#include "base/interprocess_app_running_mutex.h"
#include "base/interprocess_manager.h"
#include "base/sysinfo.h"
#include "core/buildinfo.h"
#include "core/console.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "core/utils.h"
#include "crash/crash_reporter.h"
#include "directory/directory_wiring.h"
#include "media/port_checker.h"
#include "media/proxy_manager.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/interpreter_manager.h"
#include "roomstate/live_events_manager.h"
#include "service/client_service.h"
#include "service/credentials_manager.h"
#include "service/platform_api.h"
#include "service/service_wiring.h"
#include "settings/dyn_settings.h"
#include "settings/feature_manager.h"
#include "settings/setting.h"
#include "settings/wasm_settings.h"

namespace {

std::function<void(int)>& processEnd()
{
    // _exit skips destructors, atexit handlers and the flushing of stdio, so a hung object cannot
    // hold up the end. Whoever calls this has to flush its own output first.
    static std::function<void(int)> end = [](int code) { ::_exit(code); };
    return end;
}

std::unique_ptr<IAppRunningMutex>& runningInstance()
{
    // Lives in a function rather than in AppCore because releaseRunningInstance() is passed on as
    // a plain function and has no object to work with. It stays empty in a process that is not the
    // main instance.
    static std::unique_ptr<IAppRunningMutex> holder;
    return holder;
}

bool& devModeOptionForTesting()
{
    // Read once, in the constructor, so a test has to set it before it creates the AppCore.
    static bool on = false;
    return on;
}

std::optional<AppCore::DebugToolsForTesting>& debugToolsForTesting()
{
    // An empty optional means no debug tools, which is the normal case. The constructor reads it
    // near its end, so a later change has no effect on an existing AppCore.
    static std::optional<AppCore::DebugToolsForTesting> tools;
    return tools;
}

} // namespace

void AppCore::setProcessEndForTesting(std::function<void(int)> end)
{
    processEnd() = std::move(end);
}

void AppCore::setDevModeOptionForTesting(bool on)
{
    devModeOptionForTesting() = on;
}

void AppCore::setDebugToolsForTesting(std::optional<DebugToolsForTesting> tools)
{
    debugToolsForTesting() = std::move(tools);
}

// Members are initialized in the order the class declares them, not the order written here.
// _options has to be declared before _launchUrl, which dereferences it, and _shutdownHandler
// before the members that take its registry.
AppCore::AppCore(QCoreApplication* application, bool installTranslations)
    : QObject(nullptr)
    , _options(std::make_unique<CommandLineOptions>(QCoreApplication::arguments()))
    , _launchUrl(*_options, this)
    , _shutdownHandler(this)
    , _videoThreadManager(_shutdownHandler.registry(), this)
    , _videoDeviceManager(this)
    , _streamManager(&_shutdownHandler.registry(), this)
    , _wasmSettings(WasmSettings::instance())
    , _appInfo(this)
    , _userModel(&_shutdownHandler.registry(), this)
    , _chatLanguageModel(this)
    , _chatModel(&_userModel, this)
    , _directMessageModel(&_userModel, this)
    , _subroomModel(this)
    , _deployChannelModel(this)
    , _cameraAccessManager(_shutdownHandler.registry(), this)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    libvexo::registerAllTypes();
    application->installEventFilter(this);

    // This switch and the port check switch are set before the core settings and the managers are
    // built further down.
    if (_options->bypassSettings)
        DynSettings::setGlobalBypassSettings(true);
    if (_options->skipPortCheck)
        PortChecker::setEnabled(false);
    // Assigned directly and not through setBandwidthProfile(), so the start value sends no
    // bandwidthProfileChanged.
    if (!_options->bandwidthProfile.isEmpty())
        _bandwidthProfile = _options->bandwidthProfile;

    _coreSettings = std::make_unique<CoreSettings>();
    _coreSettings->applyVsyncSetting();
    _coreSettings->applyRenderBackend(_gpuDetector.gpuInfo());
    _coreSettings->applyBitBltMode();

    // Raises the level ahead of the launch message and the steps below. The stored setting is
    // looked at a little later, together with this same option.
    if (_options->verbose)
        setVerboseLogs(true);

    FLOG_INFO << "application launching" << flog::objField(this) << flog::field("launchId", utils::launchId())
              << flog::field("timeZone", utils::timeZoneName())
              << flog::field("git", buildinfo::gitDescribe())
              << flog::field("buildEnv", BuildEnv::typeToString(AppInfo::buildEnv()));

    // Has to come before the comparison below: the test switch then acts just like the
    // command-line option, and also lets setDevMode(true) through later.
    if (devModeOptionForTesting())
        _options->devMode = true;
    if (_options->devMode != _devMode) {
        _devMode = _options->devMode;
        FLOG_WARNING << "dev mode changed" << flog::objField(this) << flog::field("devMode", _devMode);
        emit devModeChanged();
    }

    // Either source is enough to turn verbose logs on. When the value is already in force,
    // setVerboseLogs() returns early without a second signal.
    setVerboseLogs(_coreSettings->entry(QStringLiteral("VerboseLog"))->value().toBool() || _options->verbose);

    // Runs after setVerboseLogs() because that sets the level to debug or info and would overwrite
    // this one. With both options given, the explicit level wins, until verbose logging is next
    // switched.
    if (!_options->logLevel.isEmpty()) {
        // The current level is passed as the fallback for a name that cannot be read.
        const flog::level level
            = flog::level_from_string(_options->logLevel.toStdString(), flog::global_logger.get_level());
        // Logged before the new level is applied, since a level above info would swallow this
        // message.
        FLOG_INFO << "changing minimum log severity from commandline" << flog::objField(this)
                  << flog::field("severity", flog::level_to_string(level));
        flog::global_logger.set_level(level);
    }

    // Connected before initLanguage(), so a change signalled while the first language is set up is
    // passed on too.
    connect(_coreSettings.get(), &CoreSettings::languageChanged, this, &AppCore::languageChanged);
    // Has to precede initInterprocessManager(), whose "already running" error carries translated
    // texts, and createManagers(), which reads the language.
    _coreSettings->initLanguage(installTranslations);

    // May throw, which ends the constructor. A second process therefore leaves here, before the
    // hardware logging and before any manager exists.
    _interprocessManager = initInterprocessManager(_launchUrl.url());

    if (_options->autoAcceptWelcome && _coreSettings->setWelcomeAccepted(true))
        emit welcomeAcceptedChanged();

    FLOG_INFO << "starting hardware info logging" << flog::objField(this);
    sysinfo::operatingSystemInfo();
    BassDeviceManager::logDevices();
    sysinfo::videoCardInfo();
    FLOG_INFO << "completed hardware info logging" << flog::objField(this);
    sysinfo::logSystemProxyInfoAsync();
    utils::disableAudioDucking();
    utils::setMixerDisplayName(QStringLiteral("korvanta"));

    // The managers come first, because initProxyManager() and connectClientService() below store
    // into or dereference the pointers, and connectClientService() also needs the proxy manager as
    // a sender.
    createManagers();
    initProxyManager();

    connect(&_shutdownHandler, &ShutdownHandler::shutdownCompleted, application, &QCoreApplication::quit);
    // A shutdown that never completes would leave the process hanging. The monitors' reports of
    // what they still wait for are queued by the same signal: one more hop lets them go first.
    connect(
        &_shutdownHandler.registry(), &ShutdownRegistry::shutdownTimeoutOccurred, this,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { endAfterShutdownTimeout(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);

    // Created before connectClientService(), which reads its current mode and connects to it.
    _bandwidthManager = new BandwidthManager(false, BandwidthManager::Normal, this);
    connectClientService(_interprocessManager);
    // Comes after connectClientService(), so that the deployChannelChanged sent from here already
    // reaches the client service.
    initDeployChannels();
    createDebugToolsForTesting();
    // Given last, when the service's signals have their receivers. Later URLs arrive through the
    // launch handler's urlChanged or from another process.
    _clientService->setServiceUrl(_launchUrl.url());
}

void AppCore::createDebugToolsForTesting()
{
    // Needs the client service, so the constructor calls this after createManagers(). Without
    // tools set by a test it changes nothing.
    const std::optional<DebugToolsForTesting>& tools = debugToolsForTesting();
    if (!tools)
        return;
    _options->uiFuzzerActionCount = tools->uiFuzzerActionCount;
    _vexoStateDebugTool = new VexoStateDebugTool(tools->refreshTokenHex, tools->companyId, this);
    _cloneUsersProvider = new CloneUsersProvider(this);
    wireDebugTools(_vexoStateDebugTool, _cloneUsersProvider, _clientService, &_userModel);
    // Logs whether a refresh token is there, not the token itself.
    FLOG_WARNING << "debug tools created for a test" << flog::objField(this)
                 << flog::field("uiFuzzerActionCount", _options->uiFuzzerActionCount)
                 << flog::field("refreshToken", _vexoStateDebugTool->hasRefreshToken());
}

void AppCore::endAfterShutdownTimeout()
{
    // With _exit on a POSIX system the parent sees only the low 8 bits, so -3 shows up as exit
    // status 253.
    const int retVal = -3;
    FLOG_ERROR << "shutdown timed out, ending the process" << flog::objField(this)
               << flog::field("retVal", retVal);
    // A scheduled restart has to be started here, because nothing after processEnd() runs in a
    // real process.
    resetAndRestartIfNecessary();
    // _exit does not write out stdio buffers, so without these two calls the last output could be
    // lost.
    std::fflush(stdout);
    std::fflush(stderr);
    processEnd()(retVal);
}

AppCore::~AppCore() = default;

namespace {
// The language-region form of a language ("de-DE"), empty for none.
QString languageTag(const QString& language)
{
    if (language.isEmpty()) {
        return {};
    }
    // QLocale fills in the region: "de" becomes "de_DE" and then "de-DE". A language Qt does not
    // know gives the "C" locale, whose name has no underscore, so the result is empty.
    const QString name = QLocale(language).name();
    return name.contains(QLatin1Char('_')) ? QString(name).replace(QLatin1Char('_'), QLatin1Char('-'))
                                           : QString();
}
} // namespace

void AppCore::createManagers()
{
    // The managers are children of this object and Qt deletes them with it, which is why they are
    // held as plain pointers.
    _audioDeviceManager = new AudioDeviceManager(&_shutdownHandler.registry(), this);
    _transcriptionManager = new TranscriptionManager(&_shutdownHandler.registry(), this);
    _toolboxManager = new ToolboxManager(&_shutdownHandler.registry(), this);
    _interpreterManager = new InterpreterManager(&_userModel, this);
    _liveEventsManager = new LiveEventsManager(&_shutdownHandler.registry(), this);
    _platformManager = new PlatformManager(&_shutdownHandler.registry(), this);
    // Has to follow the platform manager, whose room model it takes.
    _meetingManager = new MeetingManager(&_shutdownHandler.registry(), _platformManager->roomModel(), this);
    // The service gets a factory instead of a finished persistor, so it can name the parent, and
    // with it the owner, itself.
    _clientService = new ClientService(
        _shutdownHandler.registry(), PlatformApi::production(), &_userModel,
        [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); }, this);
    // Covers the start value only; connectClientService() repeats this on languageChanged.
    _toolboxManager->setLocale(languageTag(_coreSettings->language()));
}

void AppCore::initProxyManager()
{
    ProxySettings stored;
    // A stored text that names no mode falls back to automatic detection.
    stored.mode = ProxyManager::proxyModeFromString(
        _coreSettings->entry(QStringLiteral("ProxyMode"))->value().toString(), ProxyManager::AutoDetectMode);
    stored.manualHostname = _coreSettings->entry(QStringLiteral("ProxyManualHostname"))->value().toString();
    // toInt() gives 0 for a missing or non-numeric value.
    stored.manualPort = _coreSettings->entry(QStringLiteral("ProxyManualPort"))->value().toInt();
    stored.preferProxyConnections
        = _coreSettings->entry(QStringLiteral("ProxyPreferProxyConnections"))->value().toBool();
    ProxySettingsCallbacks callbacks;
    // Captures a copy, so the callback stays valid after this method returns. It keeps giving the
    // values read at startup, even if the settings change later.
    callbacks.settingsLoadFunc = [stored] { return stored; };
    _proxyManager = new ProxyManager(
        &_shutdownHandler.registry(),
        [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); }, callbacks, true, this);
    // A disabled proxy manager is not connected to the settings, so it cannot overwrite the stored
    // proxy values.
    if (!_proxyManager->enabled())
        return;
    ProxyManager* manager = _proxyManager;
    Setting* mode = _coreSettings->entry(QStringLiteral("ProxyMode"));
    Setting* host = _coreSettings->entry(QStringLiteral("ProxyManualHostname"));
    Setting* port = _coreSettings->entry(QStringLiteral("ProxyManualPort"));
    Setting* prefer = _coreSettings->entry(QStringLiteral("ProxyPreferProxyConnections"));
    // These four connections run one way, from the manager to the settings. Each setting is the
    // context object, so Qt drops its connection when the setting goes away.
    connect(manager, &ProxyManager::modeChanged, mode,
        [mode](ProxyManager::Mode value) { mode->setValue(ProxyManager::proxyModeToString(value)); });
    connect(manager, &ProxyManager::manualHostnameChanged, host,
        [host, manager] { host->setValue(manager->manualHostname()); });
    connect(manager, &ProxyManager::manualPortChanged, port,
        [port, manager] { port->setValue(manager->manualPort()); });
    connect(manager, &ProxyManager::preferProxyConnectionsChanged, prefer,
        [prefer](bool value) { prefer->setValue(value); });
}

void AppCore::bindCommunicationDeviceAutoConnect()
{
    // Uses the audio device manager, so it may be called only after createManagers().
    Setting* setting = coreSettings()->setting(QStringLiteral("CommunicationDeviceAutoConnectEnabled"));
    CommunicationDeviceModel* model = _audioDeviceManager->communicationDeviceModel();
    // Without the setting there is nothing to read or store, and the model keeps its own default.
    if (!setting) {
        return;
    }
    connect(model, &CommunicationDeviceModel::autoConnectEnabledChanged, setting,
        [setting](bool enable) { setting->setValue(enable); });
    // Set after the connection is made, so a change signalled here writes the value just read back
    // to the setting.
    model->setAutoConnectEnabled(setting->value().toBool());
}

void AppCore::connectClientService(InterprocessManager* interprocessManager)
{
    ClientService* service = _clientService;
    // Null in a process that runs beside the main instance under the allow-multiple option; such a
    // process gets no links from others.
    if (interprocessManager) {
        connect(interprocessManager, &InterprocessManager::newDataArrived, service,
            [service](const QString& text) { service->setServiceUrl(QUrl(text, QUrl::TolerantMode)); });
    }
    connect(_bandwidthManager, &BandwidthManager::bandwidthSavingModeChanged, service,
        &ClientService::setBandwidthMode);
    // The signal reports changes only, so the mode in force now has to be handed over once.
    service->setBandwidthMode(_bandwidthManager->bandwidthSavingMode());
    connect(&_launchUrl, &LaunchUrlHandler::urlChanged, service, &ClientService::setServiceUrl);
    connect(this, &AppCore::deployChannelChanged, service,
        [this] { _clientService->setDeployChannel(_deployChannel); });
    wireClientService(service, &_userModel, &_chatModel, &_directMessageModel, &_chatLanguageModel,
        &_subroomModel, _liveEventsManager, &_streamManager);
    wireDirectoryManagers(service, &_userModel, _liveEventsManager, _platformManager, _meetingManager,
        _toolboxManager, _transcriptionManager);
    // invalidate() makes the proxy model filter and sort its rows again after a language switch.
    connect(this, &AppCore::languageChanged, _transcriptionManager->translationLanguageProxyModel(),
        &QSortFilterProxyModel::invalidate);
    connect(this, &AppCore::languageChanged, _transcriptionManager->languageProxyModel(),
        &QSortFilterProxyModel::invalidate);
    connect(this, &AppCore::languageChanged, this,
        [this] { _toolboxManager->setLocale(languageTag(_coreSettings->language())); });
    connect(service, &ClientService::errorCodeChanged, this, &AppCore::checkServiceErrorCode);
    connect(service, &ClientService::companyIdChanged, this, [this] { checkInternalCompany(); });
    connect(service, &ClientService::visitExitUrl, this, [this](const QUrl& url) { openUrlExternally(url); });
    // The gRPC channels read the proxy variables when they are built.
    connect(
        _proxyManager, &ProxyManager::proxySettingsChanged, service, &ClientService::forceRefreshConnection);

    if (CredentialsManager* credentials = service->credentialsManager()) {
        Setting* saved = _coreSettings->entry(QStringLiteral("LoginCredentialsSaved"));
        // Written to the setting before the read below, so the credentials manager starts with
        // true.
        if (_options->forceLoginCredentialsSaved)
            saved->setValue(true);
        credentials->setCredentialsSaved(saved->value().toBool());
        // Connected after the start value is passed in, so that value is not written back to the
        // setting.
        connect(credentials, &CredentialsManager::credentialsSavedChanged, saved,
            [saved](bool value) { saved->setValue(value); });
    }
}

void AppCore::checkInternalCompany()
{
    if (_clientService->companyId() != deployment::internalCompanyId())
        return;
    // The marker outlives this run, so initDeployChannels() offers the channel at the next start
    // without waiting for a company id. If the file could not be created, the check below leaves
    // the channel out. The current channel is not switched.
    createDeployChannelFile(DeployChannel::Channel::Insider);
    if (QFile::exists(deployChannelMarkerFilePath(DeployChannel::Channel::Insider)))
        _deployChannelModel.addDeployChannel(DeployChannel::Channel::Insider);
}

bool AppCore::eventFilter(QObject*, QEvent*)
{
    // False lets the event go on to its receiver; true would stop it for the whole application.
    return false;
}

QString AppCore::language() const
{
    return _coreSettings->language();
}

void AppCore::setDevMode(bool on)
{
    // Switching off is always possible, switching on only if the option allowed it. Without the
    // option, setDevMode(true) returns here with no signal.
    if (on == _devMode || (on && !_options->devMode))
        return;
    _devMode = on;
    FLOG_WARNING << "dev mode changed" << flog::objField(this) << flog::field("devMode", on);
    emit devModeChanged();
}

void AppCore::allowDevModeForTesting()
{
    // Gives permission only; dev mode stays as it is until setDevMode(true) is called.
    _options->devMode = true;
}

void AppCore::setVerboseLogs(bool on)
{
    // A build with a special deploy channel logs verbosely whatever the caller asks:
    // setVerboseLogs(false) is turned into true here.
    const bool special = !buildinfo::specialDeployChannel().isEmpty();
    if (special)
        on = true;
    if (on == _verboseLogs)
        return;
    _verboseLogs = on;
    // Replaces whatever level was set before, including one from the command line.
    flog::global_logger.set_level(on ? flog::debug_level : flog::info_level);
    FLOG_INFO << "verbose logging changed" << flog::objField(this)
              << flog::field("verbose", on ? "enabled" : "disable");
    // The forced value of a special build is not stored, so the user's own choice survives in the
    // settings.
    if (!special)
        _coreSettings->entry(QStringLiteral("VerboseLog"))->setValue(on);
    emit verboseLogsChanged();
}

bool AppCore::welcomeAccepted() const
{
    return _coreSettings->welcomeAccepted();
}

void AppCore::setWelcomeAccepted(bool accepted)
{
    // The signal is sent only if the settings object returns true. The setters for BitBlt mode,
    // vsync and render backend follow the same pattern.
    if (_coreSettings->setWelcomeAccepted(accepted))
        emit welcomeAcceptedChanged();
}

bool AppCore::legacyBitBltMode() const
{
    return _coreSettings->legacyBitBltMode();
}

void AppCore::setLegacyBitBltMode(bool enabled)
{
    if (_coreSettings->setLegacyBitBltMode(enabled))
        emit legacyBitBltModeChanged();
}

bool AppCore::enableVsync() const
{
    return _coreSettings->enableVsync();
}

void AppCore::setEnableVsync(bool enabled)
{
    if (_coreSettings->setEnableVsync(enabled))
        emit enableVsyncChanged();
}

QString AppCore::renderBackend() const
{
    return _coreSettings->renderBackend();
}

void AppCore::setRenderBackend(const QString& name)
{
    if (_coreSettings->setRenderBackend(name))
        emit renderBackendChanged();
}

void AppCore::setBandwidthProfile(const QString& profile)
{
    // Without this check, two sides bound to each other's changes could keep signalling the same
    // value.
    if (profile == _bandwidthProfile)
        return;
    _bandwidthProfile = profile;
    emit bandwidthProfileChanged(profile);
}

DynSettings* AppCore::coreSettings() const
{
    return _coreSettings->settings();
}

QString AppCore::screenshareQualityOverride() const
{
    return _options->screenshareQuality;
}

SystemUtilities* AppCore::systemUtilities() const
{
    return SystemUtilities::instance();
}

bool AppCore::quickSetupDisabled() const
{
    return _options->skipQuickSetup;
}

bool AppCore::proxySettingsDisabled() const
{
    return _options->disableProxySettings;
}

bool AppCore::leaveRoomDisabled() const
{
    return _options->disableLeaveRoom;
}

QString AppCore::specialDeployChannel() const
{
    return buildinfo::specialDeployChannel();
}

QString AppCore::username() const
{
    return _options->username;
}

QString AppCore::password() const
{
    return _options->password;
}

QString AppCore::launchId() const
{
    return QString::fromStdString(utils::launchId());
}

FeatureManager* AppCore::featureManager() const
{
    return FeatureManager::instance();
}

CrashReporter* AppCore::crashReporter() const
{
    return CrashReporter::instance();
}

void AppCore::shutdown()
{
    const bool alreadyQuitting = _shutdownHandler.registry().monitor().isShuttingDown();
    FLOG_INFO << "client shutdown initiated" << flog::objField(this)
              << flog::field("already_quitting", alreadyQuitting);
    // A repeated call during a running shutdown is logged but does not start it again.
    if (!alreadyQuitting)
        _shutdownHandler.shutdown();
}

void AppCore::resetSettings()
{
    // Nothing is cleared in this method. It passes the current arguments and the saved-login flag
    // to the restart code, then asks for a shutdown; resetAndRestartIfNecessary() acts on the
    // schedule later.
    const bool loginSaved = _coreSettings->entry(QStringLiteral("LoginCredentialsSaved"))->value().toBool();
    appRestart::schedule(QCoreApplication::arguments(), loginSaved);
    FLOG_INFO << "app restart is scheduled after shutdown" << flog::objField(this);
    shutdown();
}

void AppCore::resetAndRestartIfNecessary()
{
    // The release function goes along so that the restart code can give up the running-instance
    // mutex this process holds.
    appRestart::restartIfNecessary(&AppCore::releaseRunningInstance);
}

void AppCore::releaseRunningInstance()
{
    // Resetting an empty holder does nothing, so repeated calls and calls from a non-main process
    // are fine.
    runningInstance().reset();
}

InterprocessManager* AppCore::initInterprocessManager(const QUrl& launchUrl)
{
    FLOG_INFO << "initializing interprocess communication manager" << flog::objField(this);
    // The environment is part of the key, so builds for different environments do not take each
    // other for a running instance.
    const QString key
        = QStringLiteral("%1_unique_memory_name_%2").arg(buildinfo::productName(), buildinfo::environment());
    try {
        // The unique_ptr frees the manager on the null return and on every throw below. Only the
        // main instance releases it, and from then on the parent owns it.
        auto manager = std::make_unique<InterprocessManager>(key, this);
        // The manager goes away once shutdown is requested, so a closing process stops taking
        // links.
        connect(&_shutdownHandler.registry(), &ShutdownRegistry::shutdownRequested, manager.get(),
            &QObject::deleteLater);
        if (manager->isMain()) {
            runningInstance() = std::make_unique<AppRunningMutex_Linux>();
            return manager.release();
        }
        if (_options->allowMultiple) {
            FLOG_INFO
                << "this instance was run as main but there's another main instance running; will ignore "
                   "due to --allowmultiple"
                << flog::objField(this);
            FLOG_WARNING << "this instance will not be able to receive urls via the system"
                         << flog::objField(this);
            return nullptr;
        }
        // With no link to pass on, all that is left is to report that the application is already
        // running.
        if (!launchUrl.isValid())
            throw AppAlreadyRunningException();
        const QString link = launchUrl.toString();
        // A link the channel cannot hold would be lost while this process still reported success.
        if (link.toUtf8().size() >= InterprocessManager::blockSize) {
            // The size is counted in UTF-8 bytes, not characters, and a link of exactly blockSize
            // bytes is already refused.
            FLOG_ERROR << "launch link too long to hand over" << flog::objField(this)
                       << flog::field("size", static_cast<int>(link.toUtf8().size()));
            throw AppAlreadyRunningException();
        }
        if (manager->handOver(link) != InterprocessManager::HandOver::Taken) {
            throw error::LinkNotDeliveredError();
        }
        // A constructor cannot return a result, so even a successful handover leaves by exception:
        // the link was taken and this process has to end.
        throw AppQuietlyQuitException();
    } catch (const AppAlreadyRunningException& e) {
        throw error::AppAlreadyRunningError(e.what(), QCoreApplication::translate("app", "tr_error"),
            QCoreApplication::translate("app", "tr_app_already_running"));
    }
}

QString AppCore::deployChannelMarkerFilePath(DeployChannel::Channel channel)
{
    // Channels other than these two get a null name and thus an empty path, which the callers read
    // as "needs no marker".
    const char* name = channel == DeployChannel::Channel::Internal ? "korvanta.internal"
        : channel == DeployChannel::Channel::Insider               ? "korvanta.insider"
                                                                   : nullptr;
    if (!name)
        return QString();
    // The generic cache folder is shared and has no application name in it. On a default Linux
    // set-up the insider marker is ~/.cache/korvanta.insider.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(QDir(folder).absolutePath()).filePath(QString::fromLatin1(name));
}

void AppCore::createDeployChannelFile(DeployChannel::Channel channel)
{
    const QString path = deployChannelMarkerFilePath(channel);
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        FLOG_ERROR << "failed to create cache directory for deploy channel file"
                   << flog::field("path", utils::anonymizePath(folder));
        return;
    }
    QFile file(path);
    // The file stays empty, since only its existence is ever checked. A failure is just logged, so
    // callers test for the file afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FLOG_ERROR << "failed to create createDeployChannelFile for channel" << flog::field("filePath", path)
                   << flog::field("channel", DeployChannel::toString(channel));
    }
}

void AppCore::initDeployChannels()
{
    for (DeployChannel::Channel channel : DeployChannel::allChannels()) {
        const QString marker = deployChannelMarkerFilePath(channel);
        // Offers a channel that needs no marker, or one whose marker file is present.
        if (marker.isEmpty() || QFile::exists(marker))
            _deployChannelModel.addDeployChannel(channel);
    }
    DeployChannel::Channel stored = DeployChannel::fromString(
        _coreSettings->entry(QStringLiteral("DeployChannel"))->value().toString());
    const QString marker = deployChannelMarkerFilePath(stored);
    // A stored channel whose marker has gone is no longer allowed: "insider" without
    // korvanta.insider becomes Stable.
    if (!marker.isEmpty() && !QFile::exists(marker))
        stored = DeployChannel::Channel::Stable;
    setDeployChannel(stored);
}

void AppCore::setDeployChannel(DeployChannel::Channel channel)
{
    // Setting the current channel again neither writes the setting nor signals.
    if (channel == _deployChannel)
        return;
    _deployChannel = channel;
    const QString text = DeployChannel::toString(channel);
    FLOG_INFO << "deploy channel" << flog::objField(this) << flog::field("channelStr", text);
    // Stored before the signal, so receivers that read the setting see the new channel.
    _coreSettings->entry(QStringLiteral("DeployChannel"))->setValue(text);
    emit deployChannelChanged(channel);
}

void AppCore::checkServiceErrorCode(ServiceError::Code errorCode)
{
    // Other error codes pass without a signal from here.
    if (errorCode == ServiceError::Code::VersionOutdated)
        emit versionOutdated();
}

void AppCore::updateExtensionServerRoom() { }
