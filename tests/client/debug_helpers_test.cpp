// The diagnostic utilities on the real client in developer mode. With a korvanta-fakecam camera,
// ada in demo-room copies her own debug info from the user context menu (her face upstream, the
// camera capturing) and that of grace's room_probe, who sends no video (only the user block).
// Without FUSE the camera cannot run (exit 77): that case skips with the reason. A stall of the
// interface thread after the start-up is logged by the window's block detector. One fresh start
// per entry.
#include <memory>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QRegularExpression>
#include <QTimer>

#include "app.h"
#include "app_core/app_core.h"
#include "base/x11_wrapper.h"
#include "fake_camera_fixture.h"
#include "log_capture.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "test_client.h"

namespace {

// Started once for the whole run and shared by the tests, since the environment and not a fixture
// owns its lifetime.
std::unique_ptr<FakeCamera> camera;
QString cameraProblem; // why the camera cannot run here (empty when it runs)
// Separates a camera that broke from one that cannot run here: the first fails the test, the
// second skips it.
bool cameraFailed = false;

// Global environments are set up before the first test, so developer mode and the camera are in
// place before a fixture starts its client.
class DebugHelpersStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The development block of the context menu exists only in developer mode.
        AppCore::setDevModeOptionForTesting(true);
        // The stall test needs no camera, so a run without the copy suite does not start one.
        // Developer mode is set above this return because it applies to both suites.
        if (!testclient::runsSuite("DebugInfoCopy"))
            return;
        FakeCamera::folder(); // sets the device folder before anything lists cameras
        camera
            = std::make_unique<FakeCamera>(QStringList { "--name", "Debug Cam" }, QStringLiteral("video0"));
        const FakeCamera::Start started = camera->start();
        // Any result but Ready leaves a message in cameraProblem; Failed sets the flag in
        // addition.
        if (started != FakeCamera::Start::Ready) {
            cameraProblem = camera->message();
            cameraFailed = started == FakeCamera::Start::Failed;
        }
    }

    void TearDown() override { camera.reset(); }
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of the
// object, so it must not be deleted here, and the pointer itself is never read.
[[maybe_unused]] ::testing::Environment* const debugHelpersStart
    = ::testing::AddGlobalTestEnvironment(new DebugHelpersStart);

class DebugHelpersTest : public ClientTest {
protected:
    // Opens the user context menu for `user` and clicks "Copy debug info"; the clipboard's text
    // once it changed.
    QString copyDebugInfo(QObject* user)
    {
        // Fatal assertions need a function returning void, so each problem is recorded with
        // ADD_FAILURE and answered with an empty string. Callers must assert that the result is
        // not empty.
        QQuickItem* loader = client.item(QStringLiteral("dialogUserContext"));
        if (!loader || !user) {
            ADD_FAILURE() << "the user context menu or its user is missing";
            return {};
        }
        // The wait further down takes any text as the copy's arrival. Without clearing, the second
        // call in a test would return the first user's text.
        QGuiApplication::clipboard()->clear();
        // Near the window's top left corner, so that the whole menu fits below and beside it.
        QMetaObject::invokeMethod(loader, "openAtPoint", Q_ARG(QVariant, QVariant::fromValue(user)),
            Q_ARG(QVariant, QVariant::fromValue<QObject*>(client.window()->contentItem())),
            Q_ARG(QVariant, QVariant(QPointF(20, 20))), Q_ARG(QVariant, QStringLiteral("default")),
            Q_ARG(QVariant, false), Q_ARG(QVariant, QVariant()));
        // An item that is open but still about to show is not ready, so both conditions must hold
        // before the entry is looked up.
        if (!client.waitForEval(
                QStringLiteral("app.dialogUserContext.item && app.dialogUserContext.item.isOpen"
                               " && !app.dialogUserContext.item.isAboutToShow"))) {
            ADD_FAILURE() << "the user context menu did not open";
            return {};
        }
        QQuickItem* entry = client.visibleItem(QStringLiteral("userContextCopyDebugInfo"));
        if (!entry) {
            ADD_FAILURE() << "\"Copy debug info\" is not in the menu";
            return {};
        }
        // The click goes to a position, so an entry that is still moving could be missed.
        if (!client.waitUntilStill(entry)) {
            ADD_FAILURE() << "the menu kept moving";
            return {};
        }
        // The centre is mapped to scene coordinates to compare it with the window's area. An entry
        // of 200 by 30 at scene position (20, 100) has its centre at (120, 115). Outside the
        // window a click could not reach it, and the failure would otherwise look like a clipboard
        // problem.
        const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
        if (!QRectF(QPointF(0, 0), QSizeF(client.window()->size())).contains(centre)) {
            ADD_FAILURE() << "\"Copy debug info\" lies outside the window at " << centre.x() << ","
                          << centre.y();
            return {};
        }
        client.click(entry);
        if (!client.waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); })) {
            ADD_FAILURE() << "nothing reached the clipboard";
            return {};
        }
        const QString text = QGuiApplication::clipboard()->text();
        // The menu is closed again so that the next call opens it from a closed state; a failed
        // wait here is not reported.
        client.eval(QStringLiteral("app.dialogUserContext.close()"));
        client.waitForEval(QStringLiteral("!app.dialogUserContext.isOpen"));
        return text;
    }

    static QStringList blockHeaders(const QString& text)
    {
        // Whole lines are kept in their order of appearance, which the checks on the first and
        // last header rely on. The trailing space in the prefix belongs to the match.
        QStringList headers;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("====== ")))
                headers.append(line);
        }
        return headers;
    }

    bool notifiedCopyOf(const QString& name)
    {
        const QString message
            = QStringLiteral("Debug info for user '%1' has been copied into your clipboard as a string")
                  .arg(name);
        // The notification may come later than the clipboard text, so the list is searched again
        // until the time runs out. Title and message must match exactly, including the user's
        // name.
        return client.waitFor([&] {
            for (const testclient::Notification& notification : client.notifications()) {
                if (notification.title == QLatin1String("Copy debug info") && notification.message == message)
                    return true;
            }
            return false;
        });
    }
};

// The suite name is also the string given to runsSuite in the environment. Renaming one without
// the other would leave the camera unstarted.
class DebugInfoCopy : public DebugHelpersTest { };
class MainThreadBlock : public DebugHelpersTest { };

} // namespace

TEST_F(DebugInfoCopy, OwnInfoHoldsTheFaceUpstreamAndAPeerWithoutVideoOnlyTheUserBlock)
{
    // This check comes before the skip because a broken camera fills cameraProblem too and would
    // otherwise be passed over as merely unavailable.
    ASSERT_FALSE(cameraFailed) << cameraProblem.toStdString();
    if (!cameraProblem.isEmpty())
        GTEST_SKIP() << "fake camera unavailable: " << cameraProblem.toStdString();
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.eval(QStringLiteral("app.settingsDev.developerMenuOptions.value = true"));
    // The copied text is a snapshot, so the camera has to be capturing before the menu is used, or
    // the capture status expected below would be missing.
    ASSERT_TRUE(becomes(QStringLiteral("app.video.videoCapturingCorrectly")));

    User* ada = client.app().userModel()->self();
    ASSERT_NE(ada, nullptr);
    const QString own = copyDebugInfo(ada);
    ASSERT_FALSE(own.isEmpty());
    const QStringList ownHeaders = blockHeaders(own);
    ASSERT_FALSE(ownHeaders.isEmpty()) << own.toStdString();
    EXPECT_EQ(ownHeaders.first(), QStringLiteral("====== Face Up ======")) << own.toStdString();
    EXPECT_TRUE(ownHeaders.contains(QStringLiteral("====== Screen Up ======"))) << own.toStdString();
    EXPECT_EQ(ownHeaders.last(), QStringLiteral("====== User info ======")) << own.toStdString();
    // The face block names the camera that captures and the encoder that feeds the upstream.
    const QString faceUp
        = own.section(QStringLiteral("====== Face Up ======\n"), 1).section(QStringLiteral("======"), 0, 0);
    // faceUp holds just the face block: the first section call takes what follows its header, the
    // second cuts at the next "======". A matching line in the screen block therefore cannot
    // satisfy these checks.
    EXPECT_TRUE(faceUp.contains(QStringLiteral("# capture status: capturing from Debug Cam\n")))
        << own.toStdString();
    EXPECT_TRUE(faceUp.contains(QStringLiteral("- current fps: "))) << own.toStdString();
    EXPECT_TRUE(faceUp.contains(QStringLiteral("# encoder: "))) << own.toStdString();
    EXPECT_TRUE(own.contains(QStringLiteral("# user: %1\n- id: %2\n").arg(ada->name(), ada->id())))
        << own.toStdString();
    // The word boundaries keep a longer word containing "self" from matching, and the character
    // class keeps the match on the flags line.
    EXPECT_TRUE(own.contains(QRegularExpression(QStringLiteral("- flags: [a-z, ]*\\bself\\b"))))
        << own.toStdString();
    EXPECT_TRUE(notifiedCopyOf(ada->name()));

    testclient::ProbeUser& grace
        = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
            { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    ASSERT_TRUE(grace.waitUntilConnected());
    User* graceUser = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        graceUser = client.app().userModel()->getUserById(QStringLiteral("user-grace"));
        return graceUser != nullptr;
    }));
    // The single block expected below depends on this: a face video for grace would be a reason
    // for a further block.
    ASSERT_EQ(graceUser->videoFace(), nullptr) << "the probe sends video";
    const QString peer = copyDebugInfo(graceUser);
    ASSERT_FALSE(peer.isEmpty());
    // Comparing the whole list rules out an additional face or screen block, which a search for
    // the user header alone would not notice.
    EXPECT_EQ(blockHeaders(peer), QStringList { QStringLiteral("====== User info ======") })
        << peer.toStdString();
    EXPECT_TRUE(peer.startsWith(
        QStringLiteral("====== User info ======\n# user: %1\n- id: user-grace\n").arg(graceUser->name())))
        << peer.toStdString();
    EXPECT_FALSE(peer.contains(QRegularExpression(QStringLiteral("- flags: [^\\n]*\\bself\\b"))))
        << peer.toStdString();
    EXPECT_TRUE(notifiedCopyOf(graceUser->name()));
}

TEST_F(MainThreadBlock, AStallAfterTheStartUpIsLogged)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(becomes(QStringLiteral("app.mainWindowStartupComplete")));
    client.window()->requestActivate();
    auto* display = static_cast<Display*>(client.x().display());
    // The focus is also set directly on the X server, so activation does not hang on the request
    // above alone. XSync waits until the server has processed it.
    XSetInputFocus(display, static_cast<Window>(client.window()->winId()), RevertToParent, CurrentTime);
    XSync(display, x11::False);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->isActive(); }));
    // Watching starts once the delay after the start-up ran out.
    ASSERT_TRUE(becomes(QStringLiteral("mainThreadBlockDetector.enabled")));
    // Blocks logged up to now, such as those of a slow start, must not pass for the one caused
    // below.
    client.logs().clear();

    // The interface thread busy for 300 ms.
    QTimer::singleShot(0, client.window(), [] {
        // The timer fires from the event loop that waitFor runs, with the window as context, so
        // this loop occupies the interface thread itself. It spins without handling events, which
        // is what makes it a stall.
        const QDeadlineTimer end(300);
        while (!end.hasExpired()) { }
    });
    ASSERT_TRUE(client.waitFor([&] { return client.logs().mentions("main thread block; duration:"); }))
        << client.logs().dump();
    std::string warning;
    // The first matching record is taken, and its level must be at least warning. The text is kept
    // for the duration check below.
    for (const CapturedRecord& record : client.logs().records()) {
        if (record.message.find("main thread block; duration:") != std::string::npos) {
            EXPECT_GE(record.level, flog::warning_level);
            warning = record.message;
            break;
        }
    }
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("main thread block; duration: (\\d+) ms"))
              .match(QString::fromStdString(warning));
    ASSERT_TRUE(match.hasMatch()) << warning;
    // The bound lies 50 ms under the 300 ms stall, leaving room for a measurement that does not
    // cover all of it. A message with "duration: 290 ms" passes, one with 240 fails.
    EXPECT_GE(match.captured(1).toInt(), 250) << warning;
}
