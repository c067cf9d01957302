// The random interface tester on the real client in developer mode: a bounded run of 300 keys
// with ada in demo-room beside another user, with a korvanta-fakecam camera where FUSE allows it,
// ends by itself, shuts the client down and reports no QML warning; a start with a count from the
// state debug tools runs at once and quits at its end. The tester's records are printed so that a
// failing run shows what it did.
#include <iostream>
#include <memory>
#include <string>

#include <QRegularExpression>
#include <QString>

#include "app_core/app_core.h"
#include "fake_camera_fixture.h"
#include "test_client.h"

namespace {

std::unique_ptr<FakeCamera> camera;
FakeCamera::Start cameraStart = FakeCamera::Start::Unavailable;

class FuzzMonkeyEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppCore::setDevModeOptionForTesting(true);
        // The device folder is set before anything lists cameras, so that only our camera is seen.
        FakeCamera::folder();
        if (testclient::runsSuite("FuzzMonkeyRun")) {
            camera = std::make_unique<FakeCamera>(QStringList { "--name", "Monkey Cam" });
            cameraStart = camera->start();
        }
        const qint32 count = testclient::runsSuite("FuzzMonkeyStart") ? 20 : 0;
        AppCore::setDebugToolsForTesting(
            AppCore::DebugToolsForTesting { {}, QStringLiteral("demo-company"), count });
    }
    void TearDown() override { camera.reset(); }
};

[[maybe_unused]] ::testing::Environment* const fuzzMonkeyEnvironment
    = ::testing::AddGlobalTestEnvironment(new FuzzMonkeyEnvironment);

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Whether a warning report of the tester names a warning that fails a client test: the harness's
// own rule, so the developer documents that are not delivered do not count here either.
bool reportFails(const std::string& message)
{
    static const char prefix[] = "[FuzzMonkey QML WARNING] ";
    const std::size_t at = message.find(prefix);
    if (at == std::string::npos)
        return false;
    static const QRegularExpression screenshot(QStringLiteral(" \\[(no )?screenshot: [^\\]]*\\]$"));
    QString warning = QString::fromStdString(message.substr(at + sizeof(prefix) - 1)).trimmed();
    warning.remove(screenshot);
    return testclient::qmlWarningFails(warning);
}

class FuzzMonkeyTest : public ClientTest {
protected:
    // The tester's own records since the start, printed; counts what the run must not have.
    int printRecordsAndCountFaults()
    {
        int faults = 0;
        for (const CapturedRecord& record : client.logs().records()) {
            if (!contains(record.message, "FuzzMonkey"))
                continue;
            std::cout << record.message << "\n";
            if (reportFails(record.message) || contains(record.message, "run failed!"))
                ++faults;
        }
        return faults;
    }

    bool logged(const char* text)
    {
        for (const CapturedRecord& record : client.logs().records()) {
            if (contains(record.message, text))
                return true;
        }
        return false;
    }

    bool waitForLog(const char* text, int timeoutMs)
    {
        return client.waitFor([&] { return logged(text); }, timeoutMs);
    }
};

using FuzzMonkeyRun = FuzzMonkeyTest;
using FuzzMonkeyStart = FuzzMonkeyTest;

} // namespace

TEST_F(FuzzMonkeyRun, ThreeHundredKeysInTheDemoRoomEndTheRunAndTheClientWithoutWarnings)
{
    ASSERT_NE(cameraStart, FakeCamera::Start::Failed) << camera->message().toStdString();
    // Without FUSE the run goes on without a camera: the tester still has the rest to press.
    if (cameraStart != FakeCamera::Start::Ready)
        std::cout << "running without a camera: " << camera->message().toStdString() << "\n";
    ASSERT_TRUE(becomes(QStringLiteral("App.devMode === true && app.visible")));
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    ASSERT_TRUE(becomes(QStringLiteral("app.fuzzMonkey !== null && !app.fuzzMonkey.active")));

    client.eval(QStringLiteral("app.fuzzMonkey.toggle(300, true)"));
    EXPECT_TRUE(becomes(QStringLiteral("app.fuzzMonkey.active && app.title.indexOf('ETA: ') >= 0")));
    // 300 keys at four a second, with room for the steps that send none.
    const bool ended = waitForLog("actionCount: 300", 360000);
    const int faults = printRecordsAndCountFaults();
    ASSERT_TRUE(ended) << "the run did not end after 300 keys";
    EXPECT_TRUE(logged("===== FuzzMonkey Started ====="));
    EXPECT_TRUE(logged("===== FuzzMonkey Stopped ====="));
    EXPECT_EQ(faults, 0);
    EXPECT_TRUE(becomes(QStringLiteral("app.isShuttingDown")));
}

TEST_F(FuzzMonkeyStart, ACountFromTheDebugToolsStartsARunThatQuitsAtItsEnd)
{
    const bool ended = waitForLog("actionCount: 20", 300000);
    const int faults = printRecordsAndCountFaults();
    ASSERT_TRUE(ended) << "the run from the start did not end after 20 keys";
    EXPECT_EQ(faults, 0);
    EXPECT_TRUE(becomes(QStringLiteral("app.isShuttingDown")));
}
