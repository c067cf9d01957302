// The directory's default platform calls against the in-process local platform.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/platform_service.h"
#include "platform_fixture.h"
#include "spin_until.h"

namespace {

// No config is passed, so the service's own fetch functions make real gRPC calls. The test first
// checks what the signals delivered, then reads the platform's journal to check what was sent.
TEST(PlatformServicePlatformTest, DefaultCallsFillTheDirectory)
{
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started) << platform.startError;
    // Issued for user-ada, the same id the service is given as the logged-in user below.
    const QByteArray token
        = QByteArray::fromStdString(platform.server.state().issueAccessToken("user-ada", "demo-company"));

    PlatformService service(nullptr);
    QSignalSpy rooms(&service, &PlatformService::roomsUpdated);
    QSignalSpy users(&service, &PlatformService::usersUpdated);
    service.setSelfUserId(QStringLiteral("user-ada"));
    service.setGrpcChannel(platform.channel());
    service.setToken(token);
    service.setEnabled(true);
    // A cycle reports rooms before users, so once users have arrived the room signal has been
    // recorded too.
    ASSERT_TRUE(spinUntil([&] { return users.count() >= 1; }));
    service.setEnabled(false);

    ASSERT_GE(rooms.count(), 1);
    EXPECT_GE(rooms[0][0].value<QList<RoomInfo>>().size(), 2);
    // Stays default-constructed if nobody has the id, so the name checks below fail instead of
    // reading a missing entry.
    PlatformUserInfo ada;
    for (const PlatformUserInfo& user : users.last()[0].value<QList<PlatformUserInfo>>()) {
        if (user.id == "user-ada") {
            ada = user;
        }
    }
    EXPECT_EQ(ada.name, "Ada Lovelace") << "the profile's names";
    EXPECT_EQ(ada.city, "London");
    EXPECT_EQ(ada.initials, "AL");
    EXPECT_EQ(ada.email, "ada@example.com");

    // What the calls sent: one page of 1000 rooms, the rooms' status by subroom, the users asked.
    bool sawList = false;
    // The checks inside the loop pass trivially when a call was never made; these flags make a
    // missing List or userList call fail.
    bool sawUsers = false;
    for (const QJsonObject& call : platform.journal()) {
        const QString path = call.value("path").toString();
        const QJsonObject request = call.value("request").toObject();
        if (path.startsWith("/roomService") || path.startsWith("/roomStateService")
            || path.startsWith("/user.")) {
            // 10 s deadlines, as gRPC carries them (rounded up a little).
            const double deadline = call.value("deadlineMs").toDouble();
            // A call without a recorded deadline reads as 0 here and fails the lower bound.
            EXPECT_GT(deadline, 5000) << path.toStdString();
            EXPECT_LE(deadline, 10500) << path.toStdString();
        }
        if (path == "/roomService.roomService/List") {
            sawList = true;
            EXPECT_EQ(request.value("limit").toInt(), 1000)
                << "call: " << QJsonDocument(call).toJson().toStdString();
        }
        if (path == "/user.UserService/userList") {
            sawUsers = true;
            EXPECT_TRUE(request.value("userIdList").toArray().contains("user-ada"));
        }
        if (path == "/roomStateService.roomStateService/Status") {
            EXPECT_TRUE(request.value("groupBySubroom").toBool());
        }
    }
    EXPECT_TRUE(sawList);
    EXPECT_TRUE(sawUsers);
}

} // namespace
