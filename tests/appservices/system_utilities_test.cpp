// SystemUtilities without D-Bus services (the bus addresses name no bus), on the offscreen
// platform: autostart entries, screenshots, key names and consent, graphics class, the
// application-state path and the session lock without logind.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include "appservices/system_autostart_linux.h"
#include "appservices/system_lock_listener.h"
#include "appservices/system_session_registration_helper.h"
#include "appservices/system_utilities.h"
#include "core/utils.h"
#include "log_capture.h"

namespace {

QString autostartFile()
{
    return appservices::autostart::desktopFilePath();
}

// Puts any text in place of the autostart entry. The folder is made first, since it may not exist
// yet, and the file is flushed and closed when it goes out of scope. The function returns void
// because ASSERT_TRUE requires it.
void writeAutostartFile(const QString& text)
{
    QDir().mkpath(QFileInfo(autostartFile()).path());
    QFile file(autostartFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// A file that cannot be opened reads as an empty string, so the checks on its text fail instead of
// needing a separate case.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the creation of the process-wide object logged (main creates it before the tests).
std::vector<CapturedRecord> creationRecords;

// Counts records of warning level or above whose "bus" field is the given name. This keeps a
// missing system bus (logind) apart from a missing session bus (the screen saver).
size_t warningsOnBus(const char* bus, const std::vector<CapturedRecord>& records)
{
    size_t count = 0;
    for (const CapturedRecord& record : records) {
        if (record.level >= flog::warning_level && record.field("bus") == bus) {
            ++count;
        }
    }
    return count;
}

// Receives the URLs that the desktop services would open.
class UrlSink : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Must be a slot: QDesktopServices::setUrlHandler finds it by the name "open" through the
    // meta-object, which is also why this file includes its own moc output at the end.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(AutostartQuoting, ExecValueRoundTripsEveryPath)
{
    // Each path brings one character that needs care in an Exec value: space, quote, dollar,
    // backslash, percent and backtick. The first is plain and the last mixes them, to show that
    // the escapes do not disturb each other when undone.
    const QStringList paths { QStringLiteral("/opt/korvanta/bin/korvanta"),
        QStringLiteral("/home/a b/korvanta"), QStringLiteral("/tmp/q\"uote/korvanta"),
        QStringLiteral("/tmp/$HOME/korvanta"), QStringLiteral("/tmp/back\\slash/korvanta"),
        QStringLiteral("/tmp/100%/korvanta"), QStringLiteral("/tmp/tick`s/korvanta"),
        QStringLiteral("/tmp/all \" $ \\ % ` of them") };
    for (const QString& path : paths) {
        const auto program = appservices::autostart::programOf(appservices::autostart::execValue(path));
        ASSERT_TRUE(program.has_value()) << path.toStdString();
        EXPECT_EQ(*program, path);
    }
}

TEST(AutostartQuoting, ExecValueUsesTheDesktopEntryEscapes)
{
    using appservices::autostart::execValue;
    // A space needs only the surrounding quotes, no escape.
    EXPECT_EQ(execValue(QStringLiteral("/a b/c")), QStringLiteral("\"/a b/c\""));
    // The quoting's backslashes are escaped again for the string value: "\\" in the file.
    EXPECT_EQ(execValue(QStringLiteral("/a\"b")), QStringLiteral("\"/a\\\\\"b\""));
    // Two stages again: the quoting turns $ into \$, then the string value doubles that backslash,
    // so the file holds \\$.
    EXPECT_EQ(execValue(QStringLiteral("/a$b")), QStringLiteral("\"/a\\\\$b\""));
    // A backslash is escaped for the quoting, then both for the string value: four in the file.
    EXPECT_EQ(execValue(QStringLiteral("/a\\b")), QStringLiteral("\"/a\\\\\\\\b\""));
    // A percent sign starts a field code in an Exec value, so it is doubled rather than given a
    // backslash, and the second stage has nothing left to escape.
    EXPECT_EQ(execValue(QStringLiteral("/a%b")), QStringLiteral("\"/a%%b\""));
}

TEST(AutostartQuoting, BrokenOrUnquotedValues)
{
    using appservices::autostart::programOf;
    // An empty value and a quote that never closes give no program at all, rather than a partial
    // path that might be compared with the executable.
    EXPECT_FALSE(programOf(QString()).has_value());
    EXPECT_FALSE(programOf(QStringLiteral("\"/never/closed")).has_value());
    // Without quotes the program ends at the first space, and the argument after it is dropped.
    EXPECT_EQ(programOf(QStringLiteral("/usr/bin/korvanta --minimized")).value_or(QString()),
        QStringLiteral("/usr/bin/korvanta"));
}

TEST(SystemUtilitiesAutostart, WritesReadsAndRemovesTheEntry)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    // An entry left by an earlier, aborted run would make the first check fail.
    QFile::remove(autostartFile());
    EXPECT_FALSE(utilities->launchOnSystemStartup());

    QSignalSpy changed(utilities, &SystemUtilities::launchOnSystemStartupChanged);
    utilities->setLaunchOnSystemStartup(true);
    utilities->setLaunchOnSystemStartup(true);
    // The setter signals on every call, even when the value stays the same: two calls with true
    // give two signals, and the removal below gives the third. This differs from the screen saver
    // property, which is silent on a repeated value.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());

    const QString text = readAll(autostartFile());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // The newline on either side makes sure that the key begins its line and that the value is
    // complete, not merely the start of a longer one.
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=") + utils::applicationName() + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=")
        + appservices::autostart::execValue(QCoreApplication::applicationFilePath()) + QLatin1Char('\n')));
    // The getter is checked against the file just written, so writer and reader must agree on the
    // escaping of this executable's path.
    EXPECT_TRUE(utilities->launchOnSystemStartup());

    utilities->setLaunchOnSystemStartup(false);
    EXPECT_FALSE(QFile::exists(autostartFile()));
    EXPECT_FALSE(utilities->launchOnSystemStartup());
    ASSERT_EQ(changed.size(), 3);
    EXPECT_FALSE(changed.at(2).at(0).toBool());
}

// The getter answers "does the entry start this program", not "is there an entry". A file that
// names another copy, lacks Exec or has it outside the [Desktop Entry] group must therefore count
// as off.
TEST(SystemUtilitiesAutostart, ReadsOnlyAnEntryThatNamesThisExecutable)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    const QString ours = appservices::autostart::execValue(QCoreApplication::applicationFilePath());
    struct Case {
        const char* name;
        QString text;
        bool expected;
    };
    const QList<Case> cases {
        { "our executable",
            QStringLiteral("[Desktop Entry]\nType=Application\nExec=") + ours + QLatin1Char('\n'), true },
        { "another copy", QStringLiteral("[Desktop Entry]\nExec=\"/opt/other/korvanta\"\n"), false },
        { "no Exec key", QStringLiteral("[Desktop Entry]\nType=Application\n"), false },
        { "Exec in another group", QStringLiteral("[Desktop Action x]\nExec=") + ours + QLatin1Char('\n'),
            false },
    };
    for (const Case& c : cases) {
        writeAutostartFile(c.text);
        EXPECT_EQ(utilities->launchOnSystemStartup(), c.expected) << c.name;
    }
    // The last case leaves a file behind, which is removed so that nothing remains in the
    // autostart folder.
    QFile::remove(autostartFile());
}

// Gives each screenshot test a small visible window, an empty log and no screenshot folder. The
// folder is removed both before and after, so a test can count the files it made and leaves none
// for the next one.
class SystemUtilitiesScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(utils::screenshotsPath()).removeRecursively();
        // Needed besides the recursive removal, because FolderThatCannotBeMade puts a plain file
        // at this path and removeRecursively deals with directories.
        QFile::remove(utils::screenshotsPath());
        window.setColor(Qt::darkGreen);
        window.resize(64, 48);
        window.show();
        LogCapture::instance().clear();
    }

    void TearDown() override
    {
        QDir(utils::screenshotsPath()).removeRecursively();
        QFile::remove(utils::screenshotsPath());
    }

    QQuickWindow window;
};

TEST_F(SystemUtilitiesScreenshot, NullWindowGivesNothing)
{
    EXPECT_EQ(SystemUtilities::instance()->takeScreenshot(nullptr), QString());
    const auto record = LogCapture::instance().find("cannot capture a null window!");
    ASSERT_TRUE(record.has_value());
    // A null window is a mistake of the caller and logged as an error, while a folder or file that
    // cannot be written is only a warning in the tests below.
    EXPECT_EQ(record->level, flog::error_level);
    EXPECT_TRUE(record->hasField("obj"));
}

TEST_F(SystemUtilitiesScreenshot, SavesAValidPngNamedAfterTheApplication)
{
    const QString name = SystemUtilities::instance()->takeScreenshot(&window);
    // The expected form is application name, eight digits, six digits, an underscore, one to three
    // digits, the launch id and ".png". The third number is not padded, so both "_7-" and "_421-"
    // match. Name and id are escaped because they may contain characters with a meaning in a
    // pattern.
    const QRegularExpression pattern(QLatin1Char('^')
        + QRegularExpression::escape(QCoreApplication::applicationName())
        + QStringLiteral("-\\d{8}-\\d{6}_\\d{1,3}-")
        + QRegularExpression::escape(QString::fromStdString(utils::launchId())) + QStringLiteral("\\.png$"));
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();

    // The return value is the bare file name, so the folder has to be added to open the file; the
    // log record carries the full path.
    const QString path = QDir(utils::screenshotsPath()).filePath(name);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    // The image is in device pixels. At a ratio of 1 it measures 64 by 48, at a ratio of 2 it
    // would be 128 by 96.
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    const auto record = LogCapture::instance().find("screenshot taken");
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(QString::fromStdString(record->field("fullPath")).endsWith(name));
}

TEST_F(SystemUtilitiesScreenshot, CustomNamesStayInTheFolder)
{
    struct Case {
        QString customName;
        QString expectedPrefix;
    };
    const QString app = QCoreApplication::applicationName() + QLatin1Char('-');
    // A custom name becomes a prefix joined with a dash, after path parts are taken out: "../../x"
    // leaves "x" and "/etc/x" leaves "etcx". If nothing is left, as with "../", the dash goes too
    // and the name starts with the application's name.
    const QList<Case> cases {
        { QStringLiteral("QML_WARNING"), QStringLiteral("QML_WARNING-") + app },
        { QStringLiteral("../../x"), QStringLiteral("x-") + app },
        { QStringLiteral("/etc/x"), QStringLiteral("etcx-") + app },
        { QStringLiteral("..\\..\\y"), QStringLiteral("y-") + app },
        { QStringLiteral("../"), app },
        { QString(), app },
    };
    QSet<QString> names; // two names may fall into one millisecond and be one file
    for (const Case& c : cases) {
        const QString name = SystemUtilities::instance()->takeScreenshot(&window, c.customName);
        names.insert(name);
        EXPECT_TRUE(name.startsWith(c.expectedPrefix))
            << c.customName.toStdString() << " -> " << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_TRUE(QFileInfo::exists(QDir(utils::screenshotsPath()).filePath(name))) << name.toStdString();
    }
    // Every file landed in the folder itself, and nothing beside it.
    EXPECT_EQ(QDir(utils::screenshotsPath()).entryList(QDir::Files).size(), names.size());
    // Looks one level up as well. A name that had climbed out of the folder by one step would show
    // here as a second entry.
    EXPECT_EQ(QDir(utils::dataPath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("screenshots") });
}

TEST_F(SystemUtilitiesScreenshot, FolderThatCannotBeMade)
{
    // The parent folder is created, then a plain file takes the place of the screenshot folder, so
    // making the directory must fail whatever the user's permissions are.
    QDir().mkpath(QFileInfo(utils::screenshotsPath()).path());
    QFile blocker(utils::screenshotsPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(SystemUtilities::instance()->takeScreenshot(&window), QString());
    const auto record = LogCapture::instance().find("failed to create screenshot directory");
    ASSERT_TRUE(record.has_value()) << LogCapture::instance().dump();
    EXPECT_EQ(record->level, flog::warning_level);
    EXPECT_TRUE(record->hasField("obj"));
    EXPECT_TRUE(record->hasField("screenshotPath"));
}

TEST_F(SystemUtilitiesScreenshot, NameTooLongToWrite)
{
    // 300 characters plus the usual suffix exceed the 255 bytes that common Linux file systems
    // allow for a name. The folder can be made, so the failure happens at saving and is reported
    // with a different message from the one above.
    EXPECT_EQ(
        SystemUtilities::instance()->takeScreenshot(&window, QString(300, QLatin1Char('n'))), QString());
    const auto record = LogCapture::instance().find("failed to save screenshot image!");
    ASSERT_TRUE(record.has_value()) << LogCapture::instance().dump();
    EXPECT_EQ(record->level, flog::warning_level);
    for (const char* key : { "obj", "image", "filePath", "errorString" }) {
        EXPECT_TRUE(record->hasField(key)) << key;
    }
    EXPECT_FALSE(record->field("errorString").empty());
}

TEST_F(SystemUtilitiesScreenshot, OpenScreenshotDirHandsOverTheFolderAndCreatesNothing)
{
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    SystemUtilities::instance()->openScreenshotDir();
    // The handler is removed before the sink goes out of scope, as the desktop services must not
    // keep a pointer to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.at(0), QUrl::fromLocalFile(utils::screenshotsPath()));
    // Opening only passes on the address; the folder is made by taking a screenshot, not by asking
    // to see it.
    EXPECT_FALSE(QFileInfo::exists(utils::screenshotsPath()));
}

TEST(SystemUtilitiesAnswers, KeyNamesConsentAndTrust)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    const auto authorized = QVariant::fromValue(SystemUtilities::DeviceAccess::DeviceAccessAuthorized);
    struct Case {
        const char* what;
        QVariant actual;
        QVariant expected;
    };
    // The values are held as QVariant so that strings, enumerators and booleans fit into one
    // table. keyName takes a plain int, therefore the Ctrl+S row combines modifier and key into
    // one number first.
    const QList<Case> cases {
        { "keyName(A)", utilities->keyName(Qt::Key_A), QStringLiteral("A") },
        { "keyName(F5)", utilities->keyName(Qt::Key_F5), QStringLiteral("F5") },
        { "keyName(Space)", utilities->keyName(Qt::Key_Space), QStringLiteral("Space") },
        { "keyName(Ctrl+S)", utilities->keyName((Qt::CTRL | Qt::Key_S).toCombined()),
            QStringLiteral("Ctrl+S") },
        { "getCameraAccess", QVariant::fromValue(utilities->getCameraAccess()), authorized },
        { "getMicrophoneAccess", QVariant::fromValue(utilities->getMicrophoneAccess()), authorized },
        { "isProcessTrusted", utilities->isProcessTrusted(), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
    // Pins the number itself, so that reordering the enumeration is noticed by code that compares
    // plain integers.
    EXPECT_EQ(static_cast<int>(SystemUtilities::DeviceAccess::DeviceAccessAuthorized), 2);
}

TEST(SystemUtilitiesAnswers, ConsentRequestsOpenNothing)
{
    UrlSink sink;
    // Catches the schemes a consent request might plausibly open, so a stray call would land in
    // the sink and not start a program on the test machine.
    for (const char* scheme : { "ms-settings", "file", "http", "https" }) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    }
    LogCapture::instance().clear();
    SystemUtilities::instance()->requestCameraAccess();
    SystemUtilities::instance()->requestMicrophoneAccess();
    for (const char* scheme : { "ms-settings", "file", "http", "https" }) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    EXPECT_TRUE(sink.opened.isEmpty());
    // One record for each of the two requests, and neither of them a problem: asking for consent
    // on this platform is a normal, empty operation.
    EXPECT_EQ(LogCapture::instance().records().size(), 2u);
    EXPECT_TRUE(LogCapture::instance().problems().empty());
}

TEST(SystemUtilitiesGraphics, RendererRule)
{
    struct Case {
        const char* renderer;
        bool highPerformance;
    };
    // The rule looks for "Intel" in the renderer's name, and only a match counts as low
    // performance. An empty name, a software renderer and a lower-case "intel" therefore all come
    // out as high performance.
    const Case cases[] = {
        { "", true },
        { "Mesa Intel(R) UHD Graphics 620", false },
        { "intel", true }, // the rule is case-sensitive
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            SystemUtilities::isHighPerformanceRenderer(QString::fromLatin1(c.renderer)), c.highPerformance)
            << c.renderer;
    }
}

TEST(SystemUtilitiesGraphics, NoContextOffscreenCountsAsHighPerformance)
{
    // States the precondition: with an X display the answer could depend on the machine's real
    // renderer.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    EXPECT_TRUE(SystemUtilities::instance()->isHighPerformanceGraphics());
}

TEST(SystemUtilitiesWindows, RaiseWindowNeedsX11)
{
    QWindow window;
    // Creates the native window, so that winId is that of an existing window. The refusal is then
    // due to the platform and not to a bad id.
    window.create();
    EXPECT_FALSE(SystemUtilities::instance()->raiseWindow(window.winId()));
}

TEST(SystemUtilitiesNativeEvents, FiltersReadNothingAndConsumeNothing)
{
    // Something shaped like an xcb event: the filters must not take it for a Windows message.
    unsigned char event[32] = { 0x21 };
    // An arbitrary mark. The filters must not write to the result of an event they do not consume,
    // so it has to be unchanged at the end.
    qintptr result = 7;
    EXPECT_FALSE(SystemUtilities::instance()->nativeEventFilter("xcb_generic_event_t", event, &result));
    SystemLockListenerNativeFilter filter(nullptr);
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", event, &result));
    // Even with the Windows event type the filter must not read the message here; the null
    // pointers would crash it if it did.
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", nullptr, nullptr));
    EXPECT_EQ(result, 7);
}

TEST(SystemUtilitiesApplicationState, SuspendAndUnsuspendThroughTheSlot)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    QSignalSpy suspended(utilities, &SystemUtilities::aboutToBeSuspended);
    QSignalSpy resumed(utilities, &SystemUtilities::unsuspended);
    // Calls the slot by name, as it is not reached through a public method here. The direct
    // connection runs it before invokeMethod returns, so the spies can be checked at once.
    auto applyState = [&](Qt::ApplicationState state) {
        ASSERT_TRUE(QMetaObject::invokeMethod(utilities, "onApplicationStateChanged", Qt::DirectConnection,
            Q_ARG(Qt::ApplicationState, state)));
    };
    struct Case {
        Qt::ApplicationState next;
        const char* stateName;
    };
    // Any state other than suspended ends the suspension, whatever its name. The number 3 has no
    // enumerator, so its name cannot be looked up and the record must say "invalid" instead of
    // being empty.
    const Case cases[] = {
        { Qt::ApplicationActive, "ApplicationActive" }, { Qt::ApplicationInactive, "ApplicationInactive" },
        { static_cast<Qt::ApplicationState>(3), "invalid" }, // within the type, but no key
    };
    for (const Case& c : cases) {
        LogCapture::instance().clear();
        suspended.clear();
        resumed.clear();
        // The first call sets the suspended flag, the second clears it and signals the resume, and
        // the third finds it cleared. That gives exactly one signal and one record for each case.
        applyState(Qt::ApplicationSuspended);
        EXPECT_EQ(suspended.size(), 1);
        applyState(c.next);
        applyState(c.next); // no longer suspended: nothing more
        EXPECT_EQ(resumed.size(), 1) << c.stateName;

        const auto about = LogCapture::instance().find("app is about to be suspended");
        ASSERT_TRUE(about.has_value());
        EXPECT_EQ(about->level, flog::info_level);
        const auto records = LogCapture::instance().withMessage("app was unsuspended");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("state"), c.stateName);
        EXPECT_TRUE(records[0].hasField("obj"));
    }
    // Without a suspension before, another state changes nothing.
    resumed.clear();
    // The flag is already cleared by the last case, so this checks the path from active to active.
    applyState(Qt::ApplicationActive);
    EXPECT_EQ(resumed.size(), 0);
}

TEST(SystemUtilitiesWithoutBus, UnlockedAndNothingFollowed)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    EXPECT_FALSE(utilities->systemLocked());
    EXPECT_FALSE(SystemLockListener::isSessionLocked());
    QWindow window;
    SystemSessionRegistrationHelper helper;
    helper.setWindow(&window);
    // Registrations count the helpers with a window and do not depend on the bus. The count goes
    // to 1 although there is no session to follow, and must come back to 0 so that later counts
    // are right.
    EXPECT_EQ(SystemLockListener::registrationCount(), 1);
    EXPECT_FALSE(utilities->lockListener()->isFollowing());
    helper.setWindow(nullptr);
    EXPECT_EQ(SystemLockListener::registrationCount(), 0);
    // Read from the records saved in main, since the warning was logged at creation and the log
    // has been cleared since.
    EXPECT_GE(warningsOnBus("system", creationRecords), 1u);
}

TEST(SystemUtilitiesWithoutBus, ScreensaverPropertyFollowsItsSetterWithOneWarning)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    LogCapture::instance().clear();
    QSignalSpy changed(utilities, &SystemUtilities::screensaverSuppressionChanged);
    utilities->setScreensaverSuppressed(true);
    EXPECT_TRUE(utilities->screensaverSuppressed());
    utilities->setScreensaverSuppressed(false);
    utilities->setScreensaverSuppressed(true);
    // On, off and on again are three real changes, each signalled although no service can be
    // reached. The failed bus is reported for the first attempt only.
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(warningsOnBus("session", LogCapture::instance().records()), 1u)
        << LogCapture::instance().dump();

    LogCapture::instance().clear();
    // The value is already true, so the setter returns early: the count stays at 3 and nothing is
    // logged.
    utilities->setScreensaverSuppressed(true);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_TRUE(LogCapture::instance().records().empty());
    // Puts the shared object back to its initial value for whatever runs after this.
    utilities->setScreensaverSuppressed(false);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    // The application object comes first, as SystemUtilities depends on it. The log is cleared
    // right before the creation and copied right after, because the tests clear it again and the
    // creation happens only once in the process.
    LogCapture::instance().clear();
    SystemUtilities::instance();
    creationRecords = LogCapture::instance().records();
    return RUN_ALL_TESTS();
}

#include "system_utilities_test.moc"
