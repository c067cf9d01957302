#pragma once

// The client's application object: the core with the QML engine that shows the user interface,
// the launch and view state machine, the update control on its own thread and a few services for
// QML. One per process, created by main right after the Qt application object.

#include <QPoint>
#include <QQmlApplicationEngine>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "accessibility_manager.h"
#include "app_core/app_core.h"
#include "app_state.h"
#include "appmodels/notification_manager.h"
#include "appservices/global_key_listener.h"
#include "base/updater.h"
#include "roomstate/subroom.h"
#include "screen_orientation_manager.h"
#include "segmentation/ml_background_filter_settings_manager.h"

class QApplication;

class App : public AppCore {
    Q_OBJECT
    Q_PROPERTY(Updater::Status updateStatus READ updateStatus NOTIFY updateStatusChanged)
    Q_PROPERTY(bool updatesAllowed READ updatesAllowed CONSTANT)
    Q_PROPERTY(bool requiresLicenseNoteFFmpeg READ requiresLicenseNoteFFmpeg CONSTANT)
    Q_PROPERTY(QString languageChangeMarker READ languageChangeMarker NOTIFY languageChanged)
    Q_PROPERTY(AppState* appState READ appState CONSTANT)
    Q_PROPERTY(NotificationManager* notificationManager READ notificationManager CONSTANT)
    Q_PROPERTY(AccessibilityManager* accessibilityManager READ accessibilityManager CONSTANT)
    Q_PROPERTY(ScreenOrientationManager* screenOrientationManager READ screenOrientationManager CONSTANT)
    Q_PROPERTY(bool drawEnforcerEnabled READ drawEnforcerEnabled WRITE setDrawEnforcerEnabled NOTIFY
            drawEnforcerEnabledChanged)
    Q_PROPERTY(MLBackgroundFilterSettingsManager* mlBackgroundFilterSettingsManager READ
            mlBackgroundFilterSettingsManager CONSTANT)

public:
    // Throws what the core throws, flog::exception for a second instance and
    // error::AppCorruptedError when the main window cannot be created.
    explicit App(QApplication* application);
    ~App() override;

    bool openUrlExternally(const QUrl& url) override;

    // The document loadUI shows. Tests and the start-up benchmark read it; tests may replace it
    // (an empty URL restores the client's own).
    static QUrl mainQmlUrl();
    static void setMainQmlUrlForTesting(const QUrl& url);
    // Where updatesAllowed looks for the "updater" program (default: the executable's folder).
    static void setUpdaterFolderForTesting(const QString& folder);
    static QString updaterPath();

    void loadUI();
    void setUpdateInfo(Updater::Status status, const QString& version);
    bool updatesAllowed() const;
    // The manifest addresses of an update check, most specific first.
    QList<QUrl> manifestUrls() const;

    Updater::Status updateStatus() const { return _updateStatus; }
    bool requiresLicenseNoteFFmpeg() const { return false; }
    QString languageChangeMarker() const { return QString(); }
    AppState* appState() const { return _appState; }
    NotificationManager* notificationManager() { return &_notificationManager; }
    AccessibilityManager* accessibilityManager() const { return _accessibilityManager; }
    ScreenOrientationManager* screenOrientationManager() const { return _screenOrientationManager; }
    MLBackgroundFilterSettingsManager* mlBackgroundFilterSettingsManager()
    {
        return &_mlBackgroundFilterSettingsManager;
    }
    bool drawEnforcerEnabled() const { return _drawEnforcer; }
    void setDrawEnforcerEnabled(bool enabled);
    Updater* updater() const { return _updater; }
    QQmlApplicationEngine& engine() { return _engine; }

    Q_INVOKABLE QPoint globalMousePos() const;
    Q_INVOKABLE void startUpdateProcess();
    Q_INVOKABLE void openLogFolder() const;
    // The attendance list of the current room (no group or the lobby) or of one group; false outside
    // a room.
    Q_INVOKABLE bool copyAttendanceListToClipboard(Subroom* subroom = nullptr);
    Q_INVOKABLE void registerTooltipInstance(QObject* tooltipObject);
    Q_INVOKABLE QString resolveSubroomName(Subroom* subroom, QString roomName);
    Q_INVOKABLE void simulateKeyEvent(Qt::Key key, Qt::KeyboardModifier modifier = Qt::NoModifier);
    Q_INVOKABLE bool copyDirectJoinUrlToClipboard() { return false; }
    Q_INVOKABLE bool copyCurrentUserJoinUrlToClipboard() { return false; }

    // The address openLogFolder opens.
    static QUrl logFolderUrl();

public slots:
    void checkUpdates();
    void stopUpdater();
    void skipUpdate();
    void updateServiceUrlFromClipboard() { }

signals:
    void updateStatusChanged();
    void launchUpdater(QUrl serviceUrl);
    void backgroundRestricted();
    void windowTitleChanged(QString title);
    void drawEnforcerEnabledChanged(bool enabled);
    void qmlWarning(QString message);
    void updateDownloadProgress(int percent);

private slots:
    void qmlObjectCreated(QObject* object, const QUrl& url);
    void startUpdateTimer();
    void onDeviceBackButton();

private:
    void registerShellTypes();

    // Refuses a second App before any member is built (some members are one per process).
    struct SecondInstanceGuard {
        SecondInstanceGuard();
    };

    SecondInstanceGuard _secondInstanceGuard;
    bool _drawEnforcer = false;
    NotificationManager _notificationManager { this };
    QThread _updaterThread;
    Updater* _updater = nullptr;
    // The worker was told to end and may not have finished yet.
    bool _updaterThreadEnding = false;
    Updater::Status _updateStatus = Updater::Status::NoUpdateAvailable;
    QTimer _updateTimer;
    GlobalKeyListener _globalKeyListener;
    AppState* _appState = nullptr;
    AccessibilityManager* _accessibilityManager = nullptr;
    ScreenOrientationManager* _screenOrientationManager = nullptr;
    MLBackgroundFilterSettingsManager _mlBackgroundFilterSettingsManager { this };
    // Set when the engine reported that the main window could not be created; loadUI throws
    // after the load returns (nothing may be thrown through the engine's frames).
    bool _mainCreationFailed = false;
    QQmlApplicationEngine _engine;
};
