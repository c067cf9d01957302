/*
 * Takes one PlatformManager through its life in a single test: idle, counted by views, a company
 * change, failing authentication, counted down to zero and shut down. The fetch functions are
 * injected and run on the manager's worker thread, so they share nothing but atomics and a fixed
 * thread pointer with the test. Results therefore arrive some time after each step, and the test
 * waits for them with spinUntil. Each step starts from the state the previous one left, so the
 * order of the steps matters.
 */
#include <atomic>
#include <mutex>

#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "directory/platform_manager.h"
#include "log_capture.h"
#include "service/grpc_helpers_common.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace {

// The platform the manager's service polls from its worker thread.
struct WorkerPlatform {
    std::atomic<int> roomCalls { 0 };
    std::atomic<bool> tokenOutdated { false };
    std::atomic<bool> calledOnWorker { true };
    // Taken when the struct is built, so a WorkerPlatform has to be constructed on the test's own
    // thread for the check in fetchRooms to mean anything.
    QThread* mainThread = QThread::currentThread();

    // The room lambda captures this, so the platform must outlive the manager; the test declares
    // it first, which destroys it last.
    PlatformService::PlatformServiceConfig config()
    {
        PlatformService::PlatformServiceConfig config;
        config.fetchRooms = [this](const GrpcSharedChannel&, const QByteArray&) {
            ++roomCalls;
            // The flag is only ever lowered, so one call on a wrong thread is still visible when
            // the test checks it after many cycles.
            if (QThread::currentThread() == mainThread
                || QThread::currentThread()->objectName() != "PlatformServiceThread") {
                calledOnWorker = false;
            }
            if (tokenOutdated) {
                common::ReplyInfo info;
                info.set_statuscode(common::TOKEN_OUTDATED);
                throw ReplyInfoException("RoomList", info);
            }
            PlatformService::RoomMap rooms;
            rooms["r1"].set_displayname("One");
            rooms["r1"].set_type(common::ROOM_TYPE_ROOM);
            return rooms;
        };
        // Ann is the one seated person, in r1's nil subroom. The logged-in user is absent from
        // every status, so it can reach the models only through its details.
        config.fetchRoomStatus = [](const GrpcSharedChannel&, const QByteArray&, const QSet<QString>&) {
            PlatformService::RoomStatusMap status;
            (*status["r1"].mutable_subrooms())[nilId().toStdString()]
                .mutable_users()
                ->
                operator[]("ann")
                .set_displayname("Ann");
            return status;
        };
        config.fetchUsers = [](const GrpcSharedChannel&, const QByteArray&, const QList<QString>& ids) {
            // The logged-in user in no room reaches the models once its details fill its record.
            PlatformService::UserMap users;
            for (const QString& id : ids) {
                // The id doubles as the first name, which gives "me" a filled record.
                users[id.toStdString()].mutable_userprofile()->set_firstname(id.toStdString());
            }
            return users;
        };
        // Short enough that the waits for repeated cycles below end quickly.
        config.refreshInterval = std::chrono::milliseconds(20);
        return config;
    }
};

TEST(PlatformManagerTest, FillsItsModelsWhileCountedAndFollowsCompanyChanges)
{
    ShutdownHandler handler(nullptr);
    WorkerPlatform platform;
    // The manager keeps using the handler's registry, so the handler is declared before it.
    PlatformManager manager(&handler.registry(), platform.config(), nullptr);
    ASSERT_NE(manager.workerThread(), nullptr);
    EXPECT_EQ(manager.workerThread()->objectName(), "PlatformServiceThread");
    EXPECT_EQ(manager.refCounter(), 0);

    QSignalSpy initialChanged(&manager, &PlatformManager::initialFetchCompletedChanged);
    QSignalSpy refChanged(&manager, &PlatformManager::refCounterChanged);
    manager.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    manager.setToken("login-token");
    manager.setSelfUserId("me");
    // Runs whatever the setters may have queued, so that the zero below is not just a call that
    // had no chance to start.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.roomCalls, 0) << "no view counts itself yet";

    manager.setRefCounter(1);
    ASSERT_TRUE(spinUntil([&] { return manager.initialFetchCompleted(); }));
    ASSERT_TRUE(spinUntil([&] { return manager.userModel()->rowCount() == 2; }));
    EXPECT_EQ(manager.roomModel()->rowCount(), 1);
    EXPECT_EQ(manager.flatUserModel()->rowCount(), 1) << "ann in r1; the logged-in user in no room";
    ASSERT_NE(manager.userModel()->selfUser(), nullptr);
    EXPECT_EQ(manager.userModel()->selfUser()->id(), "me");
    EXPECT_EQ(initialChanged.count(), 1);
    EXPECT_TRUE(platform.calledOnWorker);

    // The second call repeats the value and must not signal: 0 to 1 and 1 to 2 make two changes,
    // not three.
    manager.setRefCounter(2);
    manager.setRefCounter(2);
    EXPECT_EQ(refChanged.count(), 2);

    // A company change: the models empty and the first fetch is waited for again.
    QSignalSpy roomsRemoved(manager.roomModel(), &RoomModel::roomsRemoved);
    manager.clearCache();
    ASSERT_TRUE(spinUntil([&] { return roomsRemoved.count() == 1; }));
    // One signal came from the first fetch; the clear adds a change to false and the next fetch a
    // change back to true, hence 3.
    ASSERT_TRUE(spinUntil([&] { return initialChanged.count() == 3; }));
    EXPECT_TRUE(manager.initialFetchCompleted());

    // Authentication failures come back once per failed cycle.
    QSignalSpy authErrors(&manager, &PlatformManager::authenticationError);
    platform.tokenOutdated = true;
    // Two errors are needed to show that the report repeats with each failing cycle instead of
    // coming once.
    ASSERT_TRUE(spinUntil([&] { return authErrors.count() >= 2; }));
    EXPECT_EQ(authErrors[0][0].value<ServiceError::Code>(), ServiceError::Code::TokenOutdated);

    // Counted down to 0: polling stops, the models keep their data.
    platform.tokenOutdated = false;
    // The clear emptied the users, so polling may stop only once both rows are back; the last
    // check expects them to survive the shutdown.
    ASSERT_TRUE(spinUntil([&] { return manager.userModel()->rowCount() == 2; }));
    manager.setRefCounter(0);
    // The spy has to exist before shutdown() is called, or a completion signalled at once would be
    // missed.
    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(manager.workerThread(), nullptr);
    EXPECT_EQ(manager.userModel()->rowCount(), 2);
}

} // namespace
