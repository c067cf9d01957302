#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QThread>

#include "app_core/app_core.h"
#include "app_core/app_restart.h"
#include "app_core/core_settings.h"
#include "base/error.h"
#include "base/interprocess_manager.h"
#include "client_test_support.h"
#include "log_capture.h"
#include "settings/dyn_settings.h"
#include "settings/setting.h"

namespace {

class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

// One core per process, as in the client; the test runs with --autoacceptwelcome,
// --skipquicksetup and --bypasssettings.
TEST(AppCore, ConstructionShutdownAndReset)
{
    LogCapture::instance().clear();
    TestCore core(QCoreApplication::instance(), false);

    EXPECT_EQ(QThread::currentThread()->objectName(), "MainThread");
    const auto launching = LogCapture::instance().withMessage("application launching");
    ASSERT_EQ(launching.size(), 1u);
    for (const char* field : { "obj", "launchId", "timeZone", "git", "buildEnv" })
        EXPECT_TRUE(launching[0].hasField(field)) << field;
    EXPECT_TRUE(core.welcomeAccepted());
    EXPECT_TRUE(core.quickSetupDisabled());
    EXPECT_FALSE(core.language().isEmpty());
    EXPECT_NE(core.interpreterManager(), nullptr);
    EXPECT_NE(core.liveEventsManager(), nullptr);
    EXPECT_EQ(core.coreSettings()->count(), 16);
    EXPECT_EQ(core.bandwidthProfile(), "default.webcam");
    for (const char* name : { "extensionServerManager", "vexoStateDebugTool", "cloneUsersProvider" })
        EXPECT_EQ(core.property(name).value<QObject*>(), nullptr) << name;
    EXPECT_NE(core.property("systemUtilities").value<QObject*>(), nullptr);
    EXPECT_NE(core.property("crashReporter").value<QObject*>(), nullptr);

    // The media side: the one stream manager, and the bandwidth manager whose saving mode the
    // facade reports.
    EXPECT_EQ(core.property("streamManager").value<QObject*>(), StreamManager::instance());
    ASSERT_NE(StreamManager::instance(), nullptr);
    auto* bandwidth = qobject_cast<BandwidthManager*>(core.property("bandwidthManager").value<QObject*>());
    ASSERT_NE(bandwidth, nullptr);
    EXPECT_NE(
        bandwidth->getEncSettings(QStringLiteral("default.webcam"), QStringLiteral("normal"), 3), nullptr);
    bandwidth->setBandwidthSavingMode(BandwidthManager::Minimum);
    EXPECT_EQ(core.clientService()->bandwidthMode(), BandwidthManager::Minimum);
    bandwidth->resetBandwidthSavingMode();
    EXPECT_EQ(core.clientService()->bandwidthMode(), BandwidthManager::Normal);

    // Dev mode cannot be switched on without the option.
    QSignalSpy devMode(&core, &AppCore::devModeChanged);
    core.setDevMode(true);
    EXPECT_FALSE(core.devMode());
    EXPECT_EQ(devMode.count(), 0);

    // Verbose logging is stored across runs.
    LogCapture::instance().clear();
    QSignalSpy verbose(&core, &AppCore::verboseLogsChanged);
    core.setVerboseLogs(!core.verboseLogs());
    EXPECT_EQ(verbose.count(), 1);
    EXPECT_EQ(
        core.coreSettingsObject().entry(QStringLiteral("VerboseLog"))->value().toBool(), core.verboseLogs());
    const auto changed = LogCapture::instance().withMessage("verbose logging changed");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].field("verbose"), core.verboseLogs() ? "enabled" : "disable");
    core.setVerboseLogs(core.verboseLogs());
    EXPECT_EQ(verbose.count(), 1);

    QSignalSpy profile(&core, &AppCore::bandwidthProfileChanged);
    core.setBandwidthProfile(QStringLiteral("low.webcam"));
    core.setBandwidthProfile(QStringLiteral("low.webcam"));
    EXPECT_EQ(profile.count(), 1);

    QSignalSpy render(&core, &AppCore::renderBackendChanged);
    core.setRenderBackend(QStringLiteral("OpenGL"));
    core.setRenderBackend(QStringLiteral("opengl"));
    EXPECT_EQ(render.count(), 1);
    EXPECT_EQ(core.renderBackend(), "opengl");

    QSignalSpy welcome(&core, &AppCore::welcomeAcceptedChanged);
    core.setWelcomeAccepted(true);
    EXPECT_EQ(welcome.count(), 0);
    core.setWelcomeAccepted(false);
    EXPECT_EQ(welcome.count(), 1);

    // The proxy manager: its changes go into the core settings, and a changed proxy rebuilds the
    // client service's channels. A forced apply needs no network.
    {
        ProxyManager* proxy = core.proxyManager();
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(core.property("proxyManager").value<QObject*>(), proxy);
        EXPECT_EQ(proxy->mode(), ProxyManager::AutoDetectMode);
        CoreSettings& settings = core.coreSettingsObject();
        proxy->setPreferProxyConnections(true);
        EXPECT_TRUE(settings.entry(QStringLiteral("ProxyPreferProxyConnections"))->value().toBool());
        proxy->setPreferProxyConnections(false);

        LogCapture::instance().clear();
        proxy->applyManualProxy(QStringLiteral("proxy.test"), 3128, QString(), QString(), true);
        ASSERT_TRUE(spinUntil([&] { return proxy->state() == ProxyManager::Finished; }));
        EXPECT_EQ(settings.entry(QStringLiteral("ProxyMode"))->value().toString(), "Manual");
        EXPECT_EQ(settings.entry(QStringLiteral("ProxyManualHostname"))->value().toString(), "proxy.test");
        EXPECT_EQ(settings.entry(QStringLiteral("ProxyManualPort"))->value().toInt(), 3128);
        EXPECT_TRUE(LogCapture::instance().find("forcing ClientService reconnection").has_value());

        proxy->applyNoProxy(true);
        ASSERT_TRUE(spinUntil([&] { return proxy->state() == ProxyManager::Finished; }));
        EXPECT_EQ(settings.entry(QStringLiteral("ProxyMode"))->value().toString(), "NoProxy");
        EXPECT_EQ(qgetenv("http_proxy"), "");
        EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    }

    // The first instance owns the channel; a later check in this process meets it. This thread is
    // the first instance's too, so it cannot read while the hand-over waits: a first instance
    // that does not take the link. The link is taken out of the block again and the start says
    // so; the wake-up that comes later finds nothing.
    ASSERT_NE(core.interprocessManager(), nullptr);
    InterprocessManager* handOverChannel = core.interprocessManager();
    InterprocessManager::setHandOverTimeoutForTesting(std::chrono::milliseconds(100));
    QSignalSpy received(handOverChannel, &InterprocessManager::newDataArrived);
    LogCapture::instance().clear();
    const QUrl link(QStringLiteral("korvanta://cmd/login?username=ada@example.com&password=c2VjcmV0"));
    try {
        core.initInterprocessManager(link);
        ADD_FAILURE() << "no error";
    } catch (const error::LinkNotDeliveredError& e) {
        EXPECT_EQ(e.text(), "tr_app_link_not_delivered");
        EXPECT_STREQ(e.what(), "the running instance did not take the launch link");
    }
    EXPECT_EQ(handOverChannel->readMessage(), QString());
    EXPECT_TRUE(spinUntil(
        [] { return LogCapture::instance().find("ignoring empty data from shared memory").has_value(); }));
    EXPECT_EQ(received.count(), 0);

    // One slot: a link another start left unread is never replaced; it arrives, once.
    const QString unread = QStringLiteral("korvanta://cmd/joinRoom?companyId=c&roomId=r");
    handOverChannel->write(unread);
    EXPECT_THROW(core.initInterprocessManager(link), error::LinkNotDeliveredError);
    ASSERT_TRUE(spinUntil([&] { return received.count() > 0; }));
    EXPECT_EQ(received.at(0).at(0).toString(), unread);
    EXPECT_EQ(handOverChannel->readMessage(), QString()) << "read and emptied";
    InterprocessManager::setHandOverTimeoutForTesting(std::chrono::milliseconds(10000));

    struct Refused {
        const char* name;
        QUrl url;
    };
    const Refused refused[] = {
        { "no link", QUrl() },
        { "link over 999 bytes",
            QUrl(QStringLiteral("korvanta://cmd/join?room=") + QString(1200, QLatin1Char('r'))) },
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.name);
        try {
            core.initInterprocessManager(row.url);
            ADD_FAILURE() << "no error";
        } catch (const error::AppAlreadyRunningError& e) {
            EXPECT_EQ(e.text(), "tr_app_already_running"); // no catalogue loaded in this test
            EXPECT_STREQ(e.what(), "application is already running");
        }
    }

    // Deploy channels: Stable and Beta offered without markers; a write of the same channel is quiet.
    EXPECT_EQ(core.deployChannel(), DeployChannel::Stable);
    EXPECT_EQ(core.deployChannelModel()->rowCount(), 2);
    QSignalSpy channel(&core, &AppCore::deployChannelChanged);
    core.setDeployChannel(DeployChannel::Stable);
    EXPECT_EQ(channel.count(), 0);
    core.setDeployChannel(DeployChannel::Beta);
    EXPECT_EQ(channel.count(), 1);
    EXPECT_EQ(core.coreSettingsObject().entry(QStringLiteral("DeployChannel"))->value().toString(), "beta");
    EXPECT_TRUE(AppCore::deployChannelMarkerFilePath(DeployChannel::Stable).isEmpty());
    const QString insider = AppCore::deployChannelMarkerFilePath(DeployChannel::Insider);
    EXPECT_TRUE(insider.endsWith("/korvanta.insider"));
    AppCore::createDeployChannelFile(DeployChannel::Insider);
    EXPECT_TRUE(QFile::exists(insider));
    QFile::remove(insider);

    // Only the outdated version is announced.
    QSignalSpy outdated(&core, &AppCore::versionOutdated);
    for (ServiceError::Code code : { ServiceError::Code::NoError, ServiceError::Code::TokenOutdated,
             ServiceError::Code::VersionOutdated }) {
        ASSERT_TRUE(
            QMetaObject::invokeMethod(&core, "checkServiceErrorCode", Q_ARG(ServiceError::Code, code)));
    }
    EXPECT_EQ(outdated.count(), 1);

    // Two shutdown calls: two records, one request.
    LogCapture::instance().clear();
    QSignalSpy requested(&core.shutdownHandler(), &ShutdownHandler::shutdownRequested);
    core.shutdown();
    core.shutdown();
    const auto initiated = LogCapture::instance().withMessage("client shutdown initiated");
    ASSERT_EQ(initiated.size(), 2u);
    EXPECT_EQ(initiated[0].field("already_quitting"), "no");
    EXPECT_EQ(initiated[1].field("already_quitting"), "yes");
    EXPECT_EQ(requested.count(), 1);

    // A reset after the request still schedules the restart, without a second request.
    appRestart::clearForTesting();
    core.resetSettings();
    EXPECT_TRUE(appRestart::isScheduled());
    EXPECT_EQ(LogCapture::instance().withMessage("app restart is scheduled after shutdown").size(), 1u);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_FALSE(appRestart::scheduledCommand().contains("--forcelogincredentialssaved"));
    appRestart::clearForTesting();

    EXPECT_TRUE(waitForServiceWorkersGone());
}

} // namespace
