// The usage events and the application settings of the real client (the harness, test_client.h).
//
// Each suite is a CTest entry of its own and so a fresh start; what a start finds on disk (the
// settings files and the crash report that an earlier run left) is prepared before the client
// starts by the environment below, which gtest sets up before the harness's own. The analytics
// suites start in developer mode, where the analytics writes its debug records, and in a dry run:
// the events are read from the "would send" records and nothing is posted.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "analytics.h"
#include "app.h"
#include "app_core/app_core.h"
#include "core/build_env.h"
#include "crash/crash_reporter.h"
#include "settings/dyn_settings.h"
#include "test_client.h"

namespace {

const char localFile[] = "app_settings_local.ini";
const char devFile[] = "app_settings_dev.ini";
const std::string wouldSend = "[Analytics] would send [dryRun] event:";
const std::string incompatibleValue = "Value type from disk or defaultValue is incompatible with Setting";

// --- What a start finds on disk ---

bool runs(const char* suite)
{
    return testclient::runsSuite(suite);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

void writeSettingsFile(const char* name, const QByteArray& ini)
{
    writeFile(DynSettings::resolvePath(QString::fromLatin1(name)), ini);
}

QString settingsFilePath(const char* name)
{
    return DynSettings::resolvePath(QString::fromLatin1(name));
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The report that the crash handler of the previous run left (the keys it writes).
const QJsonObject crashReport {
    { "CrashReport.AccessAddress", "0x0000000000000018" },
    { "CrashReport.AccessType", "read" },
    { "CrashReport.AppState", "InRoom" },
    { "CrashReport.AppStateView", "StageView" },
    { "CrashReport.Build", "317567" },
    { "CrashReport.ExceptionInfo", "SIGSEGV" },
    { "CrashReport.SkipCrashReportView", "true" },
    { "CrashReport.Timestamp", "2026-12-18T09:41:07" },
    { "CrashReport.Version", "9.22.8" },
};

// Every completed write of a settings file, with the time it came (ms since the process began).
struct SettingsWrite {
    QString file;
    qint64 atMs = 0;
};
QElapsedTimer processClock;
std::vector<SettingsWrite> settingsWrites;

class PreparedStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        processClock.start();
        DynSettings::setSaveHookForTesting([](const QString& path) {
            settingsWrites.push_back({ QFileInfo(path).fileName(), processClock.elapsed() });
        });
        const bool analytics = runs("AnalyticsAfterACrash") || runs("AnalyticsAfterACleanExit")
            || runs("AnalyticsSwitchedOff");
        if (analytics) {
            AppCore::setDevModeOptionForTesting(true);
            Analytics::setDryRunByDefaultForTesting(true);
        }
        if (runs("AnalyticsAfterACrash")) {
            // A crashed run never got to its orderly shutdown, so CleanAppUiShutdown is not stored
            // (false is its default); its crash handler left the report.
            writeSettingsFile(
                localFile, "[General]\nPushToTalk=true\nFaceVideoBlurMode=3\nUserColorCodes=false\n");
            writeFile(CrashReporter::latestReportPath(), QJsonDocument(crashReport).toJson());
        }
        if (runs("AnalyticsAfterACleanExit"))
            writeSettingsFile(localFile, "[General]\nCleanAppUiShutdown=true\n");
        if (runs("AnalyticsSwitchedOff"))
            writeSettingsFile(
                localFile, "[General]\nCleanAppUiShutdown=true\nShareTechnicalAnalytics=false\n");
        if (runs("AppSettingsStored")) {
            writeSettingsFile(localFile,
                "[General]\n"
                "FaceVideoBackgroundMattingImagePath=qrc:/modules/Korvanta/Assets/VirtualBackgrounds/Study/"
                "desk.jpg\n"
                "FaceVideoBlurSize=strong\n"
                "FaceVideoBlurStrength=1\n"
                "showAppAudioShareInfo=false\n"
                "a11yEnableUserJoinLeaveAnnouncements=false\n"
                "lightThemeVariant=1\n"
                "wasmMaxCanvasWidth=320\n"
                "WasmMaxCanvasWidth=999\n"
                "LastActionCamDevice=action-cam-7\n"
                "VideoPostProcessing=true\n"
                "ContentPanelWidth=450\n"
                "HighlightOnBreakUsers=false\n");
            writeSettingsFile(devFile, "[General]\nMinimalStage=true\nDebugLayoutBounds=true\n");
        }
    }
};

[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

// --- Reading what the client did ---

struct SentEvent {
    QJsonObject body;
    QString userAgent;
    std::size_t record = 0; // its index among the log records
};

std::vector<SentEvent> sentEvents(const std::vector<CapturedRecord>& records)
{
    std::vector<SentEvent> events;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].message != wouldSend)
            continue;
        const QJsonDocument document
            = QJsonDocument::fromJson(QByteArray::fromStdString(records[i].field("jsonString")));
        events.push_back(
            { document.object(), QString::fromStdString(records[i].field("userAgentString")), i });
    }
    return events;
}

std::vector<SentEvent> sentEvents(testclient::TestClient& client)
{
    return sentEvents(client.logs().records());
}

std::vector<SentEvent> named(
    const std::vector<SentEvent>& events, const QString& name, const QString& url = {})
{
    std::vector<SentEvent> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found), [&](const SentEvent& e) {
        return e.body.value("name").toString() == name
            && (url.isEmpty() || e.body.value("url").toString() == url);
    });
    return found;
}

std::string eventNames(const std::vector<SentEvent>& events)
{
    std::string text;
    for (const SentEvent& e : events)
        text += (e.body.value("name").toString() + " " + e.body.value("url").toString() + "\n").toStdString();
    return text;
}

// A JavaScript value of the main window as JSON (objects and lists compare as a whole).
QJsonValue evalJson(testclient::TestClient& client, const QString& expression)
{
    const QString text = client.eval(QStringLiteral("JSON.stringify([%1])").arg(expression)).toString();
    return QJsonDocument::fromJson(text.toUtf8()).array().at(0);
}

QVariant storedValue(const char* file, const QString& key)
{
    QSettings settings(settingsFilePath(file), QSettings::IniFormat);
    return settings.value(key);
}

QStringList storedKeys(const char* file)
{
    if (!QFile::exists(settingsFilePath(file)))
        return {};
    QSettings settings(settingsFilePath(file), QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    return keys;
}

std::size_t writesOf(const char* file)
{
    return static_cast<std::size_t>(std::count_if(settingsWrites.begin(), settingsWrites.end(),
        [&](const SettingsWrite& w) { return w.file == QLatin1String(file); }));
}

bool affiliatedBuild()
{
    return BuildEnv::buildEnv() != BuildEnv::Production;
}

QString expectedEnvName()
{
    switch (BuildEnv::buildEnv()) {
    case BuildEnv::StagingStable:
        return QStringLiteral("Staging-Stable");
    case BuildEnv::StagingBeta:
        return QStringLiteral("Staging-Beta");
    case BuildEnv::StagingInternal:
        return QStringLiteral("Staging-Internal");
    case BuildEnv::ProductionInsider:
        return QStringLiteral("Insider");
    case BuildEnv::Production:
        return QStringLiteral("Production");
    case BuildEnv::Dev:
        return QStringLiteral("Dev");
    }
    return QStringLiteral("<undefined>");
}

// What every event of this build carries: the build's site name and default properties.
void expectBuildEnvelope(testclient::TestClient& client, const SentEvent& event)
{
    const QString domain = QStringLiteral(KORVANTA_TEST_ANALYTICS_DOMAIN)
        + (BuildEnv::buildEnv() == BuildEnv::Dev ? QStringLiteral(".dev") : QString());
    EXPECT_EQ(event.body.value("domain").toString(), domain);
    const QJsonObject props = event.body.value("props").toObject();
    EXPECT_EQ(props.value("Version").toString(), client.eval("App.appInfo.version").toString());
    EXPECT_EQ(props.value("Env").toString(), expectedEnvName());
    EXPECT_EQ(props.value("Web"), QJsonValue(false));
    EXPECT_EQ(props.value("Mobile"), QJsonValue(false));
    EXPECT_EQ(props.value("AffiliatedInstallation"), QJsonValue(affiliatedBuild()));
    EXPECT_TRUE(event.userAgent.contains(QLatin1String("korvanta"))) << event.userAgent.toStdString();
}

// Waits until the main window has gone through its start.
::testing::AssertionResult started(testclient::TestClient& client)
{
    if (!client.waitForEval("app.mainWindowStartupComplete === true"))
        return ::testing::AssertionFailure() << "the main window's start did not complete";
    return ::testing::AssertionSuccess();
}

// The user closes the main window while in no room, which quits the client.
void quitAsTheUser(testclient::TestClient& client)
{
    client.window()->close();
}

} // namespace

// --- The start after a crashed run ---

class AnalyticsAfterACrash : public ClientTest { };

TEST_F(AnalyticsAfterACrash, StartSendsTheCrashReportTheInfoTheLaunchAndThePing)
{
    ASSERT_TRUE(started(client));
    ASSERT_TRUE(client.eval("app.analytics.debug && app.analytics.dryRun").toBool());
    ASSERT_TRUE(client.waitFor([&] { return !named(sentEvents(client), "Ping").empty(); }))
        << client.logs().dump();
    const std::vector<SentEvent> events = sentEvents(client);

    const std::vector<SentEvent> crash = named(events, "CrashReport", "/Event");
    ASSERT_EQ(crash.size(), 1u) << eventNames(events);
    const QJsonObject crashProps = crash[0].body.value("props").toObject();
    for (auto it = crashReport.begin(); it != crashReport.end(); ++it)
        EXPECT_EQ(crashProps.value(it.key()), it.value()) << it.key().toStdString();
    expectBuildEnvelope(client, crash[0]);

    // The crash report goes out first, then the configuration.
    const std::vector<SentEvent> info = named(events, "Info", "/Event");
    ASSERT_EQ(info.size(), 1u) << eventNames(events);
    EXPECT_LT(crash[0].record, info[0].record);

    const std::vector<SentEvent> launch = named(events, "pageview", "/AppLaunch");
    ASSERT_EQ(launch.size(), 1u) << eventNames(events);
    expectBuildEnvelope(client, launch[0]);

    // The previous run's report was taken: the next start has none to send.
    EXPECT_FALSE(QFile::exists(CrashReporter::latestReportPath()));
    EXPECT_FALSE(QDir(CrashReporter::crashFolder()).entryList({ "crash_*.json" }, QDir::Files).isEmpty());
    EXPECT_TRUE(client.logs().mentions("previous session ended without clean UI shutdown"));
    EXPECT_FALSE(client.eval("app.settings.cleanAppUiShutdown.value").toBool());
}

// The Info event reports the stored settings of the previous run and the native objects' state.
TEST_F(AnalyticsAfterACrash, InfoReportsTheStoredSettingsAndTheNatives)
{
    ASSERT_TRUE(started(client));
    const std::vector<SentEvent> info = named(sentEvents(client), "Info", "/Event");
    ASSERT_EQ(info.size(), 1u);
    const QJsonObject props = info[0].body.value("props").toObject();
    expectBuildEnvelope(client, info[0]);

    // Stored in the file.
    EXPECT_EQ(props.value("Audio.PushToTalk"), QJsonValue(true));
    EXPECT_EQ(props.value("Video.BlurMode"), QJsonValue(3));
    EXPECT_EQ(props.value("Feature.ColorCodeUsers"), QJsonValue(false));
    // Not stored: their defaults.
    EXPECT_EQ(props.value("Audio.ActivateMicOnJoin"), QJsonValue(false));
    EXPECT_EQ(props.value("Feature.ReactionEffects"), QJsonValue(true));
    EXPECT_EQ(props.value("Video.BlurStrength"), QJsonValue(2));
    EXPECT_EQ(props.value("Video.BackgroundImage"), QJsonValue(false));
    EXPECT_EQ(props.value("FeaturePreview.RoomlistTreeView"), QJsonValue(false));
    EXPECT_EQ(props.value("FeaturePreview.MacScreenShareWithAudio"), QJsonValue(false));
    EXPECT_EQ(props.value("Feature.SpeakerViewShowSelfFirst"), QJsonValue(false));
    EXPECT_EQ(props.value("Feature.NextGenVirtualBackground"), QJsonValue(true));

    // The natives as the running client has them.
    EXPECT_EQ(props.value("OSInfo"), evalJson(client, "QuintelUtils.getOSInfo()"));
    EXPECT_EQ(props.value("Environment"), evalJson(client, "App.appInfo.environment"));
    EXPECT_EQ(props.value("Git"), evalJson(client, "App.appInfo.gitDescribe"));
    EXPECT_EQ(props.value("BuildEnv"), QJsonValue(static_cast<int>(BuildEnv::buildEnv())));
    EXPECT_EQ(props.value("Audio.EchoCancellation"), evalJson(client, "App.audioDeviceManager.aecEnabled"));
    EXPECT_EQ(props.value("Audio.NoiseCancellation"),
        evalJson(client, "App.audioDeviceManager.noiseReductionEnabled"));
    EXPECT_EQ(props.value("Audio.VadModes"), evalJson(client, "App.audioDeviceManager.vadModes"));
    EXPECT_EQ(
        props.value("System.GpuDriversInstalled"), evalJson(client, "App.gpuDetector.gpuDriversInstalled"));
    EXPECT_EQ(
        props.value("System.GpuDriversOutdated"), evalJson(client, "App.gpuDetector.isGpuDriversOutdated"));

    // Usage events, the GPU's identity and the user agent only where the build is affiliated.
    EXPECT_EQ(props.value("UsageEventsEnabled"), QJsonValue(affiliatedBuild()));
    EXPECT_EQ(props.contains("System.GpuName"), affiliatedBuild());
    EXPECT_EQ(props.contains("System.GpuVendor"), affiliatedBuild());
    EXPECT_EQ(props.contains("UserAgent"),
        BuildEnv::buildEnv() != BuildEnv::Production && BuildEnv::buildEnv() != BuildEnv::ProductionInsider);
}

// Only an affiliated installation gets an installation id; it goes into its user agent.
TEST_F(AnalyticsAfterACrash, InstallationIdOnlyWhereAffiliated)
{
    ASSERT_TRUE(started(client));
    const QString id = client.eval("app.settings.uniqueInstallationId.value").toString();
    const std::vector<SentEvent> events = sentEvents(client);
    ASSERT_FALSE(events.empty());
    if (affiliatedBuild()) {
        EXPECT_TRUE(QRegularExpression("^[0-9A-Z]{10}$").match(id).hasMatch()) << id.toStdString();
        for (const SentEvent& e : events)
            EXPECT_TRUE(e.userAgent.contains(id)) << e.userAgent.toStdString();
    } else {
        EXPECT_EQ(id, QString());
        // A usage event is refused without any record.
        client.logs().clear();
        client.eval("app.analytics.trackUsageEvent('SomeControlUsed', {})");
        EXPECT_TRUE(sentEvents(client).empty());
        // Nothing to store: the id never reaches the file.
        client.eval("app.settings.pushToTalk.value = false");
        ASSERT_TRUE(client.waitFor([] { return writesOf(localFile) > 0; }));
        EXPECT_FALSE(storedKeys(localFile).contains("UniqueInstallationId"))
            << storedKeys(localFile).join(' ').toStdString();
    }
}

// --- A start after a clean exit, the jitter-buffer warnings and the user's quit ---

class AnalyticsAfterACleanExit : public ClientTest { };

TEST_F(AnalyticsAfterACleanExit, StartWithoutACrashReport)
{
    ASSERT_TRUE(started(client));
    ASSERT_TRUE(client.waitFor([&] { return !named(sentEvents(client), "Ping").empty(); }));
    const std::vector<SentEvent> events = sentEvents(client);
    EXPECT_TRUE(named(events, "CrashReport").empty()) << eventNames(events);
    EXPECT_EQ(named(events, "Info").size(), 1u) << eventNames(events);
    EXPECT_EQ(named(events, "pageview", "/AppLaunch").size(), 1u) << eventNames(events);
    EXPECT_FALSE(client.logs().mentions("previous session ended without clean UI shutdown"));

    // The first ping names the view state of the moment.
    const std::vector<SentEvent> pings = named(events, "Ping", "/Event");
    ASSERT_EQ(pings.size(), 1u) << eventNames(events);
    const QJsonObject props = pings[0].body.value("props").toObject();
    ASSERT_TRUE(props.contains("AppState"));
    const QStringList states { "", "Welcome", "Login", "Home", "QuickSetup", "InRoom" };
    EXPECT_TRUE(states.contains(props.value("AppState").toString()))
        << props.value("AppState").toString().toStdString();
    expectBuildEnvelope(client, pings[0]);

    // Until its orderly shutdown the run counts as crashed.
    EXPECT_FALSE(client.eval("app.settings.cleanAppUiShutdown.value").toBool());
    ASSERT_TRUE(client.waitFor([] { return writesOf(localFile) > 0; }));
    EXPECT_FALSE(storedValue(localFile, "CleanAppUiShutdown").toBool());
}

struct JitterCase {
    int depth;
    int reported;
    const char* event;
};

TEST_F(AnalyticsAfterACleanExit, JitterBufferWarningsFromTheUserModel)
{
    ASSERT_TRUE(started(client));
    const std::vector<JitterCase> cases { { 41, 50, "AudioJitterBufferDepthSevere" },
        { 40, 40, "AudioJitterBufferDepthWarning" }, { 21, 30, "AudioJitterBufferDepthWarning" },
        { 1, 10, "AudioJitterBufferDepthWarning" } };
    for (const JitterCase& c : cases) {
        SCOPED_TRACE(c.depth);
        client.logs().clear();
        client.eval(QStringLiteral("App.userModel.jitterBufferDepthWarning(%1)").arg(c.depth));
        const std::vector<SentEvent> events = sentEvents(client);
        ASSERT_EQ(events.size(), 1u) << eventNames(events);
        EXPECT_EQ(events[0].body.value("name").toString(), QLatin1String(c.event));
        EXPECT_EQ(events[0].body.value("url").toString(), QLatin1String("/Event"));
        const QJsonObject props = events[0].body.value("props").toObject();
        EXPECT_EQ(props.value("AudioJitterBufferDepth"), QJsonValue(c.reported));
        EXPECT_EQ(props.value("AppState"), evalJson(client, "app.helpers ? app.helpers.appStateString : ''"));
        EXPECT_EQ(props.value("UserProxyModelSize"), evalJson(client, "app.userProxyModel.size"));
    }
}

// Closing the main window quits: the exit page goes out before the shutdown starts, and the
// orderly end is stored for the next start.
TEST_F(AnalyticsAfterACleanExit, UserExitIsSentBeforeTheShutdown)
{
    ASSERT_TRUE(started(client));
    // The log-in view counts as a page once it has appeared.
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* view = client.item(QStringLiteral("loginView"));
        return view && view->isVisible() && view->opacity() > 0;
    }));
    client.logs().clear();
    const std::size_t writesBefore = writesOf(localFile);
    quitAsTheUser(client);
    ASSERT_TRUE(client.waitFor([&] { return client.logs().find("client shutdown initiated").has_value(); }));
    const std::vector<CapturedRecord> records = client.logs().records();
    const std::vector<SentEvent> events = sentEvents(records);
    const std::vector<SentEvent> exits = named(events, "pageview", "/AppExitUser");
    ASSERT_EQ(exits.size(), 1u) << eventNames(events);
    // The log-in view was the page before.
    EXPECT_EQ(exits[0].body.value("referrer").toString(), QLatin1String("/AppState/LoginView"));
    expectBuildEnvelope(client, exits[0]);
    std::size_t shutdown = 0;
    while (shutdown < records.size() && records[shutdown].message != "client shutdown initiated")
        ++shutdown;
    EXPECT_LT(exits[0].record, shutdown);

    ASSERT_TRUE(client.waitFor([&] { return writesOf(localFile) > writesBefore; }));
    EXPECT_TRUE(storedValue(localFile, "CleanAppUiShutdown").toBool());
}

// --- The user's switch ---

class AnalyticsSwitchedOff : public ClientTest { };

// Without the user's consent nothing is sent, the ping at start included; consent given later
// counts at once.
TEST_F(AnalyticsSwitchedOff, NothingIsSentUntilTheUserAgrees)
{
    ASSERT_TRUE(started(client));
    ASSERT_TRUE(client.eval("app.analytics.debug && app.analytics.dryRun").toBool());
    EXPECT_FALSE(client.eval("app.analytics.enabled").toBool());
    EXPECT_FALSE(client.logs().mentions("[Analytics]")) << client.logs().dump();

    client.eval("app.settings.shareTechnicalAnalytics.value = true");
    EXPECT_TRUE(client.eval("app.analytics.enabled").toBool());
    quitAsTheUser(client);
    const std::vector<SentEvent> events = sentEvents(client);
    ASSERT_EQ(events.size(), 1u) << eventNames(events);
    EXPECT_EQ(events[0].body.value("url").toString(), QLatin1String("/AppExitUser"));
}

// --- Settings files the previous run left ---

class AppSettingsStored : public ClientTest { };

struct StoredCase {
    const char* property;
    const char* expected; // JSON
};

// Keys are read exactly as spelled, the four lower-case ones included.
TEST_F(AppSettingsStored, KeysAreReadAsSpelled)
{
    ASSERT_TRUE(started(client));
    const std::vector<StoredCase> cases {
        { "showAppAudioShareInfo", "false" },
        { "a11yEnableUserJoinLeaveAnnouncements", "false" },
        { "lightThemeVariant", "\"1\"" },
        { "wasmMaxCanvasWidth", "320" },
        { "lastSelectedActionCamDevice", "\"action-cam-7\"" },
        { "enableVideoPostProcessing", "true" },
        { "sidebarWidth", "450" },
        { "highlightOnBreakUsers", "false" },
        { "faceVideoBlurStrength", "1" },
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.property);
        const QJsonValue expected = QJsonDocument::fromJson(QByteArray("[") + c.expected + "]").array().at(0);
        EXPECT_EQ(evalJson(client, QStringLiteral("app.settings.%1.value").arg(QLatin1String(c.property))),
            expected);
    }
}

// A wrong-typed value falls back to its default with one warning; the file's other values stay.
TEST_F(AppSettingsStored, WrongTypedValueTakesItsDefaultWithOneWarning)
{
    ASSERT_TRUE(started(client));
    EXPECT_EQ(evalJson(client, "app.settings.faceVideoBlurSize.value"), QJsonValue(75));
    const std::vector<CapturedRecord> warnings = client.logs().withMessage(incompatibleValue);
    ASSERT_EQ(warnings.size(), 1u) << client.logs().dump();
    EXPECT_NE(warnings[0].field("setting").find("FaceVideoBlurSize"), std::string::npos)
        << warnings[0].field("setting");
    EXPECT_EQ(evalJson(client, "app.settings.faceVideoBlurStrength.value"), QJsonValue(1));
}

// A background image chosen under the old resource layout is moved to the new one, and the new
// path reaches the file.
TEST_F(AppSettingsStored, OldResourcePathIsMigrated)
{
    ASSERT_TRUE(started(client));
    const QString migrated = QStringLiteral("qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Study/desk.jpg");
    EXPECT_EQ(client.eval("app.settings.faceVideoBackgroundMattingImagePath.value").toString(), migrated);
    ASSERT_TRUE(client.waitFor([&] {
        return storedValue(localFile, "FaceVideoBackgroundMattingImagePath").toString() == migrated;
    })) << storedValue(localFile, "FaceVideoBackgroundMattingImagePath").toString().toStdString();
}

// Outside developer mode the developer file is neither read nor written.
TEST_F(AppSettingsStored, DeveloperFileIsIgnoredOutsideDeveloperMode)
{
    ASSERT_TRUE(started(client));
    ASSERT_FALSE(client.eval("App.devMode").toBool());
    EXPECT_FALSE(client.eval("app.settingsDev.minimalStage.value").toBool());
    EXPECT_FALSE(client.eval("app.settingsDev.debugLayoutBounds.value").toBool());
    // A developer change, then a local one: by the local write the developer container's timer,
    // started first with the same delay, has fired too.
    const std::size_t before = writesOf(localFile);
    client.eval("app.settingsDev.showAudioCpuUsage.value = true");
    client.eval("app.settings.experimentalFeatures.value = true");
    ASSERT_TRUE(client.waitFor([&] { return writesOf(localFile) > before; }));
    EXPECT_EQ(writesOf(devFile), 0u);
    EXPECT_EQ(fileContent(settingsFilePath(devFile)),
        QByteArray("[General]\nMinimalStage=true\nDebugLayoutBounds=true\n"));
}

// --- Writes of a fresh installation ---

class AppSettingsWrites : public ClientTest { };

// A fresh installation has no file and the settings without a default read as unset.
TEST_F(AppSettingsWrites, FreshInstallationHasNoFileAndUnsetDevices)
{
    ASSERT_TRUE(started(client));
    for (const char* name :
        { "lastSelectedVideoDevice", "lastSelectedAudioInputDevice", "lastSelectedAudioOutputDevice",
            "lastSelectedAudioInputDeviceName", "lastSelectedAudioOutputDeviceName" }) {
        SCOPED_TRACE(name);
        const QString setting = QStringLiteral("app.settings.%1").arg(QLatin1String(name));
        EXPECT_TRUE(client.eval(QStringLiteral("!%1.value").arg(setting)).toBool())
            << client.eval(QStringLiteral("typeof %1.value + ' ' + JSON.stringify(%1.value)").arg(setting))
                   .toString()
                   .toStdString();
    }
    // No geometry remembered: the main window keeps its own.
    EXPECT_TRUE(
        client
            .eval("!app.settings.appWindowRect.value || (app.settings.appWindowRect.value.width === 0 "
                  "&& app.settings.appWindowRect.value.height === 0)")
            .toBool());
    EXPECT_FALSE(QFile::exists(settingsFilePath(localFile)));
}

// Changes reach the file through one write 1000 ms after the last of them; a value equal to its
// default leaves the file, and with every setting reset the file goes.
TEST_F(AppSettingsWrites, ChangesAreWrittenOnceAfterTheLast)
{
    ASSERT_TRUE(started(client));
    const std::size_t before = writesOf(localFile);
    client.eval("app.settings.darkTheme.value = true");
    const qint64 first = processClock.elapsed();
    // The second change comes while the first is still pending (a deliberate gap, no sync).
    QTest::qWait(400);
    client.eval("app.settings.fontScaleFactor.value = 1.2");
    client.eval("app.settings.lastSelectedActionCamDevice.value = 'action-cam-2'");
    const qint64 second = processClock.elapsed();
    ASSERT_TRUE(client.waitFor([&] { return writesOf(localFile) > before; }));
    ASSERT_EQ(writesOf(localFile), before + 1);
    const SettingsWrite& write = settingsWrites.back();
    EXPECT_GE(write.atMs - second, 1000);
    EXPECT_GE(write.atMs - first, 1400);
    EXPECT_EQ(storedKeys(localFile), QStringList({ "DarkTheme", "FontScaleFactor", "LastActionCamDevice" }));
    EXPECT_TRUE(storedValue(localFile, "DarkTheme").toBool());
    EXPECT_DOUBLE_EQ(storedValue(localFile, "FontScaleFactor").toDouble(), 1.2);

    client.eval("app.settings.darkTheme.value = false");
    ASSERT_TRUE(client.waitFor([&] { return writesOf(localFile) > before + 1; }));
    EXPECT_EQ(storedKeys(localFile), QStringList({ "FontScaleFactor", "LastActionCamDevice" }));

    client.eval("app.settings.container.resetSettings()");
    ASSERT_TRUE(client.waitFor([&] { return writesOf(localFile) > before + 2; }));
    EXPECT_FALSE(QFile::exists(settingsFilePath(localFile)));
    EXPECT_TRUE(client.eval("!app.settings.lastSelectedActionCamDevice.value").toBool())
        << client.eval("typeof app.settings.lastSelectedActionCamDevice.value").toString().toStdString();
}
