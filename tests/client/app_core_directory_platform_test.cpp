// AppCore's directory managers against the in-process local platform on the deployment's platform
// port: after ada's log-in and a raised counter the directory and the meetings fill, and the
// shutdown ends the service threads in order.

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app_core/app_core.h"
#include "core/deployment.h"
#include "directory/meeting_manager.h"
#include "directory/meeting_model.h"
#include "directory/platform_manager.h"
#include "directory/platform_user_model.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/room_model.h"
#include "spin_until.h"
#include "user_stream_server.h"

namespace {

class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

TEST(AppCoreDirectoryPlatform, LoggedInDirectoryAndMeetingsFill)
{
    const int port = deployment::platformApiPort();
    testplatform::Platform platform(localplatform::demoScenario(), port);
    ASSERT_TRUE(testplatform::startedOnFixedPort(platform, port, "KORVANTA_PLATFORM_API_PORT"));
    localplatform::UserStreamServer streams(platform.server, "127.0.0.1:1");
    std::string error;
    ASSERT_TRUE(streams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
        testplatform::readOrFail(testcerts::serverKeyPath), &error))
        << error;
    testplatform::trustLocalCaByDefault();

    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    ClientService* service = core->clientService();
    PlatformManager* directory = core->platformManager();
    MeetingManager* meetings = core->meetingManager();
    QSignalSpy loggedIn(service, &ClientService::loggedInChanged);
    service->setEnabled(true);
    emit service->requestAuthentication(QStringLiteral("ada@example.com"), QStringLiteral("korvanta-demo"));
    ASSERT_TRUE(spinUntil([&] { return service->loggedIn(); }));

    // Nothing is fetched until something wants the lists.
    EXPECT_TRUE(directory->roomModel()->rooms().isEmpty());
    directory->setRefCounter(directory->refCounter() + 1);
    meetings->setRefCounter(meetings->refCounter() + 1);
    ASSERT_TRUE(spinUntil([&] {
        return directory->initialFetchCompleted() && directory->roomModel()->rooms().size() == 15
            && meetings->initialFetchCompleted() && meetings->meetingModel()->meetings().size() == 7
            && !directory->userModel()->users().isEmpty();
    }));
    // The create right is a call of its own, which may answer after the lists.
    EXPECT_TRUE(spinUntil([&] { return meetings->canCreateMeeting(); }));

    LogCapture::instance().clear();
    QSignalSpy completed(&core->shutdownHandler(), &ShutdownHandler::shutdownCompleted);
    core->shutdownHandler().shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(LogCapture::instance().withMessage("unexpected shutdown").empty());
    core.reset();
}

} // namespace
