// The application object in process, offscreen, with the real client service: what loading the
// user interface builds, the connections of the core fired one by one, the services for QML, a
// second application object refused, and a main window that cannot be created.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app.h"
#include "app_core/core_settings.h"
#include "app_state.h"
#include "base/error.h"
#include "base/interprocess_manager.h"
#include "client_test_support.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "core/utils.h"
#include "log_capture.h"
#include "service/client_service.h"
#include "settings/setting.h"

namespace {

class TestApp : public App {
public:
    using App::App;
    bool openUrlExternally(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

int indexOf(const std::vector<CapturedRecord>& records, const std::string& message, int from = 0)
{
    for (int i = from; i < static_cast<int>(records.size()); ++i) {
        if (records[i].message == message)
            return i;
    }
    return -1;
}

QString readFromQml(QQmlEngine& engine, const QByteArray& expression)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport qtvexo 1.0\nQtObject { property var value: " + expression + " }",
        QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("probe.qml"))));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object ? object->property("value").toString() : QString();
}

// An expression evaluated in the main window's own scope (where "app" is the window).
QVariant evaluateInWindow(QObject* window, const QString& expression)
{
    QQmlExpression probe(qmlContext(window), window, expression);
    const QVariant value = probe.evaluate();
    EXPECT_FALSE(probe.hasError()) << probe.error().toString().toStdString();
    return value;
}

// Ends the application object's shutdown before it is destroyed, as the event loop does in main.
void shutDown(App& app)
{
    LogCapture::instance().clear();
    app.shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
}

// One application object per process at a time, as in the client; the test runs with
// --autoacceptwelcome --noupdate --bypasssettings --allowmultiple --skipportcheck.
TEST(App, LoadsTheInterfaceWiresTheServiceAndRefusesASecondInstance)
{
    // The main window's console lines reach the log, as in the client.
    flog::installQtMessageHandler();
    LogCapture::instance().clear();
    auto app = std::make_unique<TestApp>(testApplication());
    ClientService* service = app->clientService();
    ASSERT_NE(service, nullptr);

    // Construction order: the core, the interface, then the first decision of the state machine.
    {
        const auto records = LogCapture::instance().records();
        const int launching = indexOf(records, "application launching");
        const int loaded = indexOf(records, "loading main qml completed");
        const int firstState = indexOf(records, "state changed");
        ASSERT_GE(launching, 0);
        ASSERT_GT(loaded, launching);
        ASSERT_GT(firstState, loaded);
        EXPECT_TRUE(records[loaded].field("loadTime").find(" ms") != std::string::npos);
        // The network check is switched off before anything could run it, and passes at once.
        const int disabled = indexOf(records, "PortChecker disabled");
        ASSERT_GE(disabled, 0);
        EXPECT_LT(disabled, launching);
        // No settings file (bypassed): the start counts as one after an unclean end.
        const int unclean = indexOf(records, "previous session ended without clean UI shutdown");
        EXPECT_GT(unclean, launching);
        EXPECT_LT(unclean, loaded);
    }
    ASSERT_NE(app->appState(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return app->appState()->state() == AppState::StateLogin; }));

    // The main window: its title, its shared tooltip, the QML singletons.
    QQmlApplicationEngine& engine = app->engine();
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "korvanta");
    // The keyboard control fills the window as the content's first child (the focus fallback);
    // the view switcher, its navigation target, names the state machine's view.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(quickWindow, nullptr);
    const QList<QQuickItem*> content = quickWindow->contentItem()->childItems();
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(content.first()->objectName(), "App KeyboardControl");
    auto* views = window->findChild<QQuickItem*>(QStringLiteral("appStateViews"));
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->property("viewStateName").toString(), "Login");
    EXPECT_EQ(
        evaluateInWindow(window, QStringLiteral("app.keyboardControl.keyboardNavigationTarget.objectName")),
        QVariant(QStringLiteral("appStateViews")));
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("app.mainWindowStartupComplete")), QVariant(true));
    EXPECT_EQ(
        evaluateInWindow(window, QStringLiteral("app.settings.cleanAppUiShutdown.value")), QVariant(false));
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("App.devMode")), QVariant(false));
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("app.devLinkService === null")), QVariant(true));
    auto* tooltip = engine.property("_q_QQuickToolTip").value<QObject*>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->inherits("QQuickToolTip"));
    // The kit's tooltip (the library's has radius and padding 0) with the token's delay.
    EXPECT_EQ(tooltip->property("delayInterval").toInt(), 220);
    EXPECT_EQ(tooltip->property("radius").toReal(), 12.0);
    EXPECT_EQ(tooltip->property("leftPadding").toReal(), 16.0);
    EXPECT_EQ(readFromQml(engine, "App.appInfo.version"),
        QStringLiteral("%1 (%2)").arg(qEnvironmentVariable("KORVANTA_EXPECTED_VERSION"),
            qEnvironmentVariable("KORVANTA_EXPECTED_BUILD_NUMBER")));
    EXPECT_EQ(readFromQml(engine, "App.languageChangeMarker"), "");
    EXPECT_EQ(readFromQml(engine, "App.clientService === null"), "false");
    EXPECT_EQ(readFromQml(engine, "App.extensionServerManager === null"), "true");
    // The check passed (switched off) and nothing runs now; leaving the check cancelled the manager.
    EXPECT_EQ(
        readFromQml(engine,
            "[App.proxyManager.state, App.proxyManager.statusCode, App.proxyManager.proxyUsed].join(',')"),
        "3,1,false");
    // Notifications raised from QML land in the application's manager; the key listener is the
    // process's one (no DISPLAY here: its hook cannot run).
    EXPECT_EQ(readFromQml(engine,
                  "{ var c = Qt.createQmlObject('import qtvexo 1.0; NotificationContext {}', App);"
                  " App.notificationManager.notify(c, NotificationType.Info, 2, 'copied', ''); "
                  "App.notificationManager.size }"),
        "1");
    EXPECT_NE(GlobalKeyListener::instance(), nullptr);
    EXPECT_EQ(readFromQml(engine, "App.gpuDetector.gpuInfo.split(';')[0]"), "drivers:not_installed");
    // Style, read by the main window, loaded the icon font from the resources.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("KorvantaIcons")));
    // Outside a room there is no attendance list to copy.
    LogCapture::instance().clear();
    EXPECT_EQ(readFromQml(engine, "App.copyAttendanceListToClipboard()"), "false");
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("attempting to copy attendance list without being in a room.")
                  .size(),
        1u);

    // The core's connections to the client service, fired one by one.
    QSignalSpy commands(service, &ClientService::commandUrlReceived);
    ASSERT_NE(app->interprocessManager(), nullptr);
    emit app->interprocessManager()->newDataArrived(QStringLiteral("korvanta://cmd/launch"));
    emit app->launchUrl().urlChanged(QUrl(QStringLiteral("korvanta://cmd/launch")));
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands.at(0).at(0).toString(), "launch");

    app->setDeployChannel(DeployChannel::Channel::Beta);
    EXPECT_EQ(service->deployChannel(), DeployChannel::Channel::Beta);

    LogCapture::instance().clear();
    QSignalSpy outdated(app.get(), &AppCore::versionOutdated);
    service->setErrorCode(ServiceError::Code::VersionOutdated);
    EXPECT_EQ(outdated.count(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("checkUpdates but updates are disabled").size(), 1u);
    EXPECT_EQ(app->updater(), nullptr);
    service->clearErrorCode();

    const QString insider = AppCore::deployChannelMarkerFilePath(DeployChannel::Channel::Insider);
    QFile::remove(insider);
    const int channels = app->deployChannelModel()->rowCount();
    const QString internal = deployment::internalCompanyId();
    ASSERT_TRUE(QMetaObject::invokeMethod(service, "setCompanyId", Q_ARG(QString, internal.toUpper())));
    EXPECT_FALSE(QFile::exists(insider));
    ASSERT_TRUE(QMetaObject::invokeMethod(service, "setCompanyId", Q_ARG(QString, internal)));
    EXPECT_TRUE(QFile::exists(insider));
    EXPECT_EQ(app->deployChannelModel()->rowCount(), channels + 1);
    QFile::remove(insider);

    emit service->visitExitUrl(QUrl(QStringLiteral("https://example.com/bye")));
    ASSERT_EQ(app->opened.size(), 1);
    EXPECT_EQ(app->opened.first(), QUrl(QStringLiteral("https://example.com/bye")));

    ASSERT_NE(service->credentialsManager(), nullptr);
    Setting* saved = app->coreSettingsObject().entry(QStringLiteral("LoginCredentialsSaved"));
    for (bool value : { false, true }) {
        emit service->credentialsManager()->credentialsSavedChanged(value);
        EXPECT_EQ(saved->value().toBool(), value);
    }

    // Update control: disabled by --noupdate; the manifests of the channels.
    EXPECT_FALSE(app->updatesAllowed());
    const QString base
        = QStringLiteral("https://%1:%2/").arg(deployment::updateHost()).arg(deployment::updatePort());
    app->setDeployChannel(DeployChannel::Channel::Stable);
    EXPECT_EQ(app->manifestUrls(), QList<QUrl> { QUrl(base + "stable/linux/version.info") });
    app->setDeployChannel(DeployChannel::Channel::Insider);
    EXPECT_EQ(app->manifestUrls(),
        (QList<QUrl> {
            QUrl(base + "insider/linux/version.info"), QUrl(base + "stable/linux/version.info") }));
    LogCapture::instance().clear();
    app->startUpdateProcess();
    EXPECT_EQ(
        LogCapture::instance().withMessage("startUpdateProcess called but we have no Updater").size(), 1u);

    // The log folder is opened as a local file URL.
    const QUrl logs = App::logFolderUrl();
    EXPECT_EQ(logs, QUrl::fromLocalFile(utils::dataPath(QStringLiteral("logs"))));
    EXPECT_TRUE(logs.toString().startsWith("file:///"));
    EXPECT_FALSE(logs.toString().startsWith("file:////"));

    // The background filter's settings manager is the process's one.
    EXPECT_EQ(app->property("mlBackgroundFilterSettingsManager").value<MLBackgroundFilterSettingsManager*>(),
        MLBackgroundFilterSettingsManager::instance());
    EXPECT_NE(MLBackgroundFilterSettingsManager::instance(), nullptr);

    // Orientations are announced only when they change.
    QSignalSpy orientations(
        app->screenOrientationManager(), &ScreenOrientationManager::allowedOrientationsChanged);
    app->screenOrientationManager()->lockOrientations(Qt::LandscapeOrientation);
    app->screenOrientationManager()->lockOrientations(Qt::LandscapeOrientation);
    app->screenOrientationManager()->unlockOrientations();
    EXPECT_EQ(orientations.count(), 2);

    // A second application object in the same process is refused.
    try {
        TestApp second(testApplication());
        ADD_FAILURE() << "a second App was built";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "there's already an instance of App");
    }

    // Closing the window is refused and shuts the client down instead.
    LogCapture::instance().clear();
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("app.isShuttingDown")), QVariant(true));
    EXPECT_EQ(
        evaluateInWindow(window, QStringLiteral("app.settings.cleanAppUiShutdown.value")), QVariant(true));
    const auto initiated = LogCapture::instance().withMessage("client shutdown initiated");
    ASSERT_EQ(initiated.size(), 1u);
    EXPECT_EQ(initiated[0].field("already_quitting"), "no");
    EXPECT_TRUE(waitForServiceWorkersGone());
    app.reset();
    // The process keeps its running-instance mark until it ends; the next object here takes it anew.
    AppCore::releaseRunningInstance();

    // A main window that cannot be created ends the construction with the corrupted-application
    // error after the load returned, and leaves no instance behind.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile broken(folder.filePath(QStringLiteral("Main.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("import QtQuick\nItem { this is not qml }\n");
    broken.close();
    App::setMainQmlUrlForTesting(QUrl::fromLocalFile(broken.fileName()));
    LogCapture::instance().clear();
    EXPECT_THROW(TestApp corrupted(testApplication()), error::AppCorruptedError);
    const auto created = LogCapture::instance().withMessage("qml object created");
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.back().field("object"), "QObject(0x0)");
    App::setMainQmlUrlForTesting(QUrl());
    AppCore::releaseRunningInstance();

    auto again = std::make_unique<TestApp>(testApplication());
    EXPECT_EQ(again->engine().rootObjects().size(), 1);
    shutDown(*again);
}

} // namespace

// Developer mode from the test seam: the main window is loaded in developer mode, which no option
// of the program allows; the seam affects only the application objects built while it is on.
TEST(App, DeveloperModeThroughTheTestSeam)
{
    AppCore::releaseRunningInstance();
    AppCore::setDevModeOptionForTesting(true);
    auto app = std::make_unique<TestApp>(testApplication());
    AppCore::setDevModeOptionForTesting(false);
    EXPECT_TRUE(app->devMode());
    ASSERT_EQ(app->engine().rootObjects().size(), 1);
    QObject* window = app->engine().rootObjects().first();
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("App.devMode")), QVariant(true));
    // The developer link service is not delivered: switched on, its loader reports the missing
    // document and stays empty.
    auto* devLink = window->findChild<QObject*>(QStringLiteral("devLinkLoader"));
    ASSERT_NE(devLink, nullptr);
    EXPECT_FALSE(devLink->property("active").toBool());
    QSignalSpy warnings(app.get(), &App::qmlWarning);
    evaluateInWindow(window, QStringLiteral("app.settingsDev.enableDevLink.value = true"));
    EXPECT_TRUE(devLink->property("active").toBool());
    EXPECT_EQ(devLink->property("item").value<QObject*>(), nullptr);
    EXPECT_EQ(evaluateInWindow(window, QStringLiteral("app.devLinkService === null")), QVariant(true));
    bool reported = false;
    for (const QList<QVariant>& warning : warnings)
        reported = reported || warning.at(0).toString().contains(QStringLiteral("DevLinkService.qml"));
    EXPECT_TRUE(reported);
    // Switched off it stays switchable, as the developers' shortcut needs.
    app->setDevMode(false);
    EXPECT_FALSE(app->devMode());
    app->setDevMode(true);
    EXPECT_TRUE(app->devMode());
    shutDown(*app);
    app.reset();
    AppCore::releaseRunningInstance();

    auto plain = std::make_unique<TestApp>(testApplication());
    EXPECT_FALSE(plain->devMode());
    plain->setDevMode(true);
    EXPECT_FALSE(plain->devMode());
    shutDown(*plain);
    plain.reset();
    AppCore::releaseRunningInstance();
}

// The kit's translation helper in the application's engine: a text bound through it follows the
// "Language" setting at once, without any property of its caller changing; a count of 0 means no
// plural form, as no count does.
TEST(App, KitTextsFollowTheLanguageSetting)
{
    AppCore::releaseRunningInstance();
    auto app = std::make_unique<TestApp>(testApplication());
    Setting* language = app->coreSettingsObject().entry(QStringLiteral("Language"));
    ASSERT_NE(language, nullptr);
    language->setValue(QStringLiteral("en"));

    QQmlComponent component(&app->engine());
    component.setData("import QtQml\nimport Korvanta.UIKit\nQtObject {\n"
                      "    property string close: I18n.dTr(\"control\", \"tr_close\")\n"
                      "    property string more: I18n.dTr(\"control\", \"tr_more_options\", \"\")\n"
                      "    property string zero: I18n.dTr(\"t\", \"%n items\", \"\", 0)\n"
                      "    property string countless: I18n.dTr(\"t\", \"%n items\")\n"
                      "    property string three: I18n.dTr(\"t\", \"%n items\", \"\", 3)\n"
                      "}",
        QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("i18n_probe.qml"))));
    std::unique_ptr<QObject> texts(component.create());
    ASSERT_TRUE(texts) << component.errorString().toStdString();

    struct Row {
        const char* language;
        const char* close;
        const char* more;
    };
    for (const Row& row : { Row { "en", "Close", "More options" },
             Row { "de", "Schließen", "Weitere Optionen" }, Row { "en", "Close", "More options" } }) {
        language->setValue(QString::fromLatin1(row.language));
        EXPECT_EQ(texts->property("close").toString(), QString::fromUtf8(row.close)) << row.language;
        EXPECT_EQ(texts->property("more").toString(), QString::fromUtf8(row.more)) << row.language;
    }
    EXPECT_EQ(texts->property("zero").toString(), texts->property("countless").toString());
    EXPECT_EQ(texts->property("zero").toString(), "%n items");
    EXPECT_EQ(texts->property("three").toString(), "3 items");

    texts.reset();
    shutDown(*app);
    app.reset();
    AppCore::releaseRunningInstance();
}
