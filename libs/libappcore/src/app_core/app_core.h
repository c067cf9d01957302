#pragma once

// The application core: owns the options, the core settings, the launch link, the shutdown
// handler and the long-lived models of the client, creates them in a fixed order and offers them
// to QML. The application object derives from it; there is one instance, on the main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "app_core/app_info.h"
#include "appcore/launch_url_handler.h"
#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "appservices/gpu_detector.h"
#include "appservices/system_utilities.h"
#include "audio/audio_device_manager.h"
#include "base/interprocess_manager.h"
#include "crash/crash_reporter.h"
#include "directory/meeting_manager.h"
#include "directory/platform_manager.h"
#include "directory/toolbox_manager.h"
#include "directory/transcription_manager.h"
#include "media/bandwidth_manager.h"
#include "media/proxy_manager.h"
#include "media/stream_manager.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/interpreter_manager.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "service/deploy_channel.h"
#include "service/service_error.h"
#include "settings/dyn_settings.h"
#include "settings/feature_manager.h"
#include "settings/wasm_settings.h"
#include "shutdown/shutdown_handler.h"
#include "startup/third_party_lib_initializer.h"
#include "video/camera_capture.h"
#include "video/video_device_manager.h"
#include "video/video_thread_manager.h"

class CommandLineOptions;
class CoreSettings;
class LiveEventsManager;
class QCoreApplication;

class AppCore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool devMode READ devMode WRITE setDevMode NOTIFY devModeChanged)
    Q_PROPERTY(DeployChannel::Channel deployChannel READ deployChannel WRITE setDeployChannel NOTIFY
            deployChannelChanged)
    Q_PROPERTY(bool verboseLogs READ verboseLogs WRITE setVerboseLogs NOTIFY verboseLogsChanged)
    Q_PROPERTY(
        bool welcomeAccepted READ welcomeAccepted WRITE setWelcomeAccepted NOTIFY welcomeAcceptedChanged)
    Q_PROPERTY(
        bool legacyBitBltMode READ legacyBitBltMode WRITE setLegacyBitBltMode NOTIFY legacyBitBltModeChanged)
    Q_PROPERTY(bool enableVsync READ enableVsync WRITE setEnableVsync NOTIFY enableVsyncChanged)
    Q_PROPERTY(ClientService* clientService READ clientService CONSTANT)
    Q_PROPERTY(SubroomModel* subroomModel READ subroomModel CONSTANT)
    Q_PROPERTY(UserModel* userModel READ userModel CONSTANT)
    Q_PROPERTY(ChatModel* chatModel READ chatModel CONSTANT)
    Q_PROPERTY(ChatLanguageModel* chatLanguageModel READ chatLanguageModel CONSTANT)
    Q_PROPERTY(ChatModel* directMessageModel READ directMessageModel CONSTANT)
    Q_PROPERTY(VideoDeviceManager* videoDeviceManager READ videoDeviceManager CONSTANT)
    Q_PROPERTY(DynSettings* coreSettings READ coreSettings CONSTANT)
    Q_PROPERTY(AppInfo* appInfo READ appInfo CONSTANT)
    Q_PROPERTY(StreamManager* streamManager READ streamManager CONSTANT)
    Q_PROPERTY(InterpreterManager* interpreterManager READ interpreterManager CONSTANT)
    Q_PROPERTY(TranscriptionManager* transcriptionManager READ transcriptionManager CONSTANT)
    Q_PROPERTY(ToolboxManager* toolboxManager READ toolboxManager CONSTANT)
    Q_PROPERTY(MeetingManager* meetingManager READ meetingManager CONSTANT)
    Q_PROPERTY(PlatformManager* platformManager READ platformManager CONSTANT)
    Q_PROPERTY(WasmSettings* wasmSettings READ wasmSettings CONSTANT)
    Q_PROPERTY(BandwidthManager* bandwidthManager READ bandwidthManager CONSTANT)
    Q_PROPERTY(QString bandwidthProfile READ bandwidthProfile WRITE setBandwidthProfile NOTIFY
            bandwidthProfileChanged)
    Q_PROPERTY(QString screenshareQualityOverride READ screenshareQualityOverride CONSTANT)
    Q_PROPERTY(QObject* extensionServerManager READ nullObject CONSTANT)
    Q_PROPERTY(ProxyManager* proxyManager READ proxyManager CONSTANT)
    Q_PROPERTY(SystemUtilities* systemUtilities READ systemUtilities CONSTANT)
    Q_PROPERTY(bool quickSetupDisabled READ quickSetupDisabled CONSTANT)
    Q_PROPERTY(bool proxySettingsDisabled READ proxySettingsDisabled CONSTANT)
    Q_PROPERTY(bool leaveRoomDisabled READ leaveRoomDisabled CONSTANT)
    Q_PROPERTY(QString specialDeployChannel READ specialDeployChannel CONSTANT)
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(QString password READ password CONSTANT)
    Q_PROPERTY(QString launchId READ launchId CONSTANT)
    Q_PROPERTY(FeatureManager* featureManager READ featureManager CONSTANT)
    Q_PROPERTY(VexoStateDebugTool* vexoStateDebugTool READ vexoStateDebugTool CONSTANT)
    Q_PROPERTY(CloneUsersProvider* cloneUsersProvider READ cloneUsersProvider CONSTANT)
    Q_PROPERTY(DeployChannelModel* deployChannelModel READ deployChannelModel CONSTANT)
    Q_PROPERTY(QString renderBackend READ renderBackend WRITE setRenderBackend NOTIFY renderBackendChanged)
    Q_PROPERTY(CrashReporter* crashReporter READ crashReporter CONSTANT)
    Q_PROPERTY(GPUDetector* gpuDetector READ gpuDetector CONSTANT)
    Q_PROPERTY(AudioDeviceManager* audioDeviceManager READ audioDeviceManager CONSTANT)

public:
    // May throw; `installTranslations` decides whether a language change loads a catalogue.
    AppCore(QCoreApplication* application, bool installTranslations);
    ~AppCore() override;

    // Hands `url` to the desktop's opener.
    virtual bool openUrlExternally(const QUrl& url) = 0;

    // At the very end of the process: carries out a restart scheduled by resetSettings.
    static void resetAndRestartIfNecessary();

    // The single-instance check: the channel of the first instance, or null with allowmultiple.
    // A later instance hands its link over and throws AppQuietlyQuitException once the first has
    // taken it; it throws error::LinkNotDeliveredError when the link was not taken in time, and
    // error::AppAlreadyRunningError when it has no valid link or the link does not fit.
    InterprocessManager* initInterprocessManager(const QUrl& launchUrl);
    InterprocessManager* interprocessManager() const { return _interprocessManager; }
    // Frees the running-instance mark (the restart does so before it starts the new process).
    static void releaseRunningInstance();

    DeployChannel::Channel deployChannel() const { return _deployChannel; }
    GPUDetector* gpuDetector() { return &_gpuDetector; }
    // The program never creates them: both stay null unless a test asked for them
    // (setDebugToolsForTesting).
    VexoStateDebugTool* vexoStateDebugTool() const { return _vexoStateDebugTool; }
    CloneUsersProvider* cloneUsersProvider() const { return _cloneUsersProvider; }
    void setDeployChannel(DeployChannel::Channel channel);
    // The marker file that offers Internal or Insider on this machine (empty for the others).
    static QString deployChannelMarkerFilePath(DeployChannel::Channel channel);
    static void createDeployChannelFile(DeployChannel::Channel channel);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // How the process ends when the shutdown timed out (default: _exit); tests record the code.
    static void setProcessEndForTesting(std::function<void(int)> end);

    const CommandLineOptions& options() const { return *_options; }
    // Lets setDevMode switch developer mode on, as no option does; the QML test runners use it
    // for the developer-only documents. The flag itself stays as it is.
    void allowDevModeForTesting();
    // For tests only (the program never calls it): every AppCore built afterwards starts as if
    // its command line had switched developer mode on, so the main window is loaded in
    // developer mode. No option of the program allows it.
    static void setDevModeOptionForTesting(bool on);
    // For tests only (the program never calls it): every AppCore built afterwards sets the
    // options' fuzz count to `uiFuzzerActionCount`, creates the state debug tool with the refresh
    // token (72 hexadecimal digits of a UUID text; anything else leaves the tool without one) and
    // the company id, and the clone users provider, and wires both to the client service and the
    // user model. An empty value switches it off again.
    struct DebugToolsForTesting {
        QByteArray refreshTokenHex;
        QString companyId;
        qint32 uiFuzzerActionCount = 0;
    };
    static void setDebugToolsForTesting(std::optional<DebugToolsForTesting> tools);
    LaunchUrlHandler& launchUrl() { return _launchUrl; }
    ShutdownHandler& shutdownHandler() { return _shutdownHandler; }
    CoreSettings& coreSettingsObject() const { return *_coreSettings; }
    LiveEventsManager* liveEventsManager() const { return _liveEventsManager; }
    AudioDeviceManager* audioDeviceManager() const { return _audioDeviceManager; }
    // The application's step that ties the communication devices' auto-connect switch to the core
    // setting "CommunicationDeviceAutoConnectEnabled": changes are stored, the stored value is
    // applied once.
    void bindCommunicationDeviceAutoConnect();
    ClientService* clientService() const { return _clientService; }
    ProxyManager* proxyManager() const { return _proxyManager; }
    QString language() const;

    bool devMode() const { return _devMode; }
    void setDevMode(bool on);
    bool verboseLogs() const { return _verboseLogs; }
    void setVerboseLogs(bool on);
    bool welcomeAccepted() const;
    void setWelcomeAccepted(bool accepted);
    bool legacyBitBltMode() const;
    void setLegacyBitBltMode(bool enabled);
    bool enableVsync() const;
    void setEnableVsync(bool enabled);
    QString renderBackend() const;
    void setRenderBackend(const QString& name);
    QString bandwidthProfile() const { return _bandwidthProfile; }
    void setBandwidthProfile(const QString& profile);

    SubroomModel* subroomModel() { return &_subroomModel; }
    UserModel* userModel() { return &_userModel; }
    StreamManager* streamManager() { return &_streamManager; }
    VideoDeviceManager* videoDeviceManager() { return &_videoDeviceManager; }
    CameraAccessManager* cameraAccessManager() { return &_cameraAccessManager; }
    BandwidthManager* bandwidthManager() const { return _bandwidthManager; }
    ChatModel* chatModel() { return &_chatModel; }
    ChatLanguageModel* chatLanguageModel() { return &_chatLanguageModel; }
    ChatModel* directMessageModel() { return &_directMessageModel; }
    DynSettings* coreSettings() const;
    AppInfo* appInfo() { return &_appInfo; }
    InterpreterManager* interpreterManager() const { return _interpreterManager; }
    TranscriptionManager* transcriptionManager() const { return _transcriptionManager; }
    ToolboxManager* toolboxManager() const { return _toolboxManager; }
    MeetingManager* meetingManager() const { return _meetingManager; }
    PlatformManager* platformManager() const { return _platformManager; }
    WasmSettings* wasmSettings() const { return _wasmSettings; }
    QString screenshareQualityOverride() const;
    QObject* nullObject() const { return nullptr; }
    SystemUtilities* systemUtilities() const;
    bool quickSetupDisabled() const;
    bool proxySettingsDisabled() const;
    bool leaveRoomDisabled() const;
    QString specialDeployChannel() const;
    QString username() const;
    QString password() const;
    QString launchId() const;
    FeatureManager* featureManager() const;
    DeployChannelModel* deployChannelModel() { return &_deployChannelModel; }
    CrashReporter* crashReporter() const;

public slots:
    // The one entry into the orderly shutdown; later calls only log.
    void shutdown();
    // Schedules the deletion of every settings file and a fresh start after the shutdown.
    void resetSettings();

signals:
    void bandwidthProfileChanged(QString bandwidthProfile);
    void deployChannelChanged(DeployChannel::Channel deployChannel);
    void devModeChanged();
    void languageChanged();
    void verboseLogsChanged();
    void versionOutdated();
    void welcomeAcceptedChanged();
    void renderBackendChanged();
    void legacyBitBltModeChanged();
    void enableVsyncChanged();

private slots:
    // Emits versionOutdated for VersionOutdated; every other code is for other listeners.
    void checkServiceErrorCode(ServiceError::Code errorCode);
    void updateExtensionServerRoom();

private:
    void createManagers();
    // The proxy manager from the stored proxy settings, saving them back whenever they change.
    void initProxyManager();
    void connectClientService(InterprocessManager* interprocessManager);
    // Offers the insider channel to members of the maker's own company.
    void checkInternalCompany();
    void initDeployChannels();
    // The debug tools that a test asked for (setDebugToolsForTesting); nothing otherwise.
    void createDebugToolsForTesting();
    void endAfterShutdownTimeout();

    ThirdPartyLibInitializer _libraries;
    std::unique_ptr<CommandLineOptions> _options;
    LaunchUrlHandler _launchUrl;
    bool _verboseLogs = false;
    bool _devMode = false;
    ShutdownHandler _shutdownHandler;
    QString _bandwidthProfile = QStringLiteral("default.webcam");
    VideoThreadManager _videoThreadManager;
    VideoDeviceManager _videoDeviceManager;
    StreamManager _streamManager;
    WasmSettings* _wasmSettings = nullptr;
    AudioDeviceManager* _audioDeviceManager = nullptr;
    AppInfo _appInfo;
    UserModel _userModel;
    ChatLanguageModel _chatLanguageModel;
    ChatModel _chatModel;
    ChatModel _directMessageModel;
    SubroomModel _subroomModel;
    std::unique_ptr<CoreSettings> _coreSettings;
    ClientService* _clientService = nullptr;
    ProxyManager* _proxyManager = nullptr;
    InterpreterManager* _interpreterManager = nullptr;
    LiveEventsManager* _liveEventsManager = nullptr;
    TranscriptionManager* _transcriptionManager = nullptr;
    ToolboxManager* _toolboxManager = nullptr;
    MeetingManager* _meetingManager = nullptr;
    PlatformManager* _platformManager = nullptr;
    BandwidthManager* _bandwidthManager = nullptr;
    DeployChannelModel _deployChannelModel;
    CameraAccessManager _cameraAccessManager;
    QPointer<InterprocessManager> _interprocessManager; // goes at the shutdown request
    DeployChannel::Channel _deployChannel = DeployChannel::Channel::Stable;
    GPUDetector _gpuDetector;
    VexoStateDebugTool* _vexoStateDebugTool = nullptr;
    CloneUsersProvider* _cloneUsersProvider = nullptr;
};
