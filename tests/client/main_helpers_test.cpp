// The main window's notices to the self user on the real client (tests/common/test_client.h):
// Linus in the demo room while Ada, a moderator there, changes his rights through room_probe; the
// platform's spectator notice; and a group move with a raised hand. Each test is a fresh start of
// its own (CTest entry per filter).

#include <QJsonDocument>
#include <QJsonObject>

#include "app.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using testclient::Notification;

class MainHelpersRoom : public ClientTest {
protected:
    User* joinAsLinus()
    {
        if (!client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword))
            || !client.join(QStringLiteral("demo-room"))) {
            return nullptr;
        }
        return client.app().userModel()->self();
    }

    // The first notification from index `from` on with this title; an empty title once the time
    // is up.
    Notification waitForNotice(const QString& title, qsizetype from)
    {
        Notification found;
        client.waitFor([&] {
            const QList<Notification> all = client.notifications();
            for (qsizetype i = from; i < all.size(); ++i) {
                if (all[i].title == title) {
                    found = all[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    QStringList titlesSince(qsizetype from) const
    {
        QStringList titles;
        const QList<Notification> all = client.notifications();
        for (qsizetype i = from; i < all.size(); ++i)
            titles << all[i].title;
        return titles;
    }
};

struct RightCase {
    const char* right; // room_probe's permission name
    const char* property; // the self user's flag
    const char* granted;
    const char* withdrawn;
    const char* grantedMessage;
};

// Each right withdrawn and given back by the moderator: one notice each way, in the main
// window's context, high priority and discreet.
TEST_F(MainHelpersRoom, RightsNoticesBothWays)
{
    User* self = joinAsLinus();
    ASSERT_NE(self, nullptr);
    testclient::ProbeUser& ada
        = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));

    const RightCase cases[] = {
        { "VOICE", "audioAllowed", "You have received permission to share your microphone",
            "You no longer have permission to share your microphone", "" },
        { "SCREEN", "canScreenshare", "You have received permission to share your screen",
            "You no longer have permission to share your screen", "" },
        { "CHAT", "chatAllowed", "You can now write chat messages", "You can no longer write chat messages",
            "" },
        { "VIDEO", "videoAllowed", "You have received permission to share your camera",
            "You no longer have permission to share your camera", "" },
        { "VIP", "vip", "You have been marked as VIP", "Your VIP marker has been removed",
            "Your camera image is now displayed larger and you have been moved to the top of the participant "
            "list." },
    };
    for (const RightCase& right : cases) {
        SCOPED_TRACE(right.right);
        const QString property = QString::fromLatin1(right.property);
        const bool initially = self->property(right.property).toBool();
        // First away from how the room starts, then back.
        for (const bool value : { !initially, initially }) {
            const qsizetype from = client.notifications().size();
            ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus %1 %2")
                                        .arg(QString::fromLatin1(right.right), value ? "on" : "off")));
            ASSERT_TRUE(client.waitFor([&] { return self->property(right.property).toBool() == value; }))
                << property.toStdString() << " stays " << !value;
            const QString title = QString::fromLatin1(value ? right.granted : right.withdrawn);
            const Notification notice = waitForNotice(title, from);
            ASSERT_EQ(notice.title, title) << titlesSince(from).join(" | ").toStdString();
            EXPECT_EQ(notice.message, value ? QString::fromLatin1(right.grantedMessage) : QString());
            EXPECT_EQ(notice.context, QStringLiteral("app"));
            EXPECT_EQ(notice.priority, 3); // Priority_High
            EXPECT_EQ(notice.type, 0); // Discreet
            EXPECT_EQ(titlesSince(from).size(), 1) << titlesSince(from).join(" | ").toStdString();
        }
    }

    // The platform turns the self user into a spectator when the room is full.
    const qsizetype from = client.notifications().size();
    const QJsonObject pushed = client.platformControl(QJsonObject {
        { "cmd", "push" },
        { "user", "user-linus" },
        { "room", "demo-room" },
        { "event", QJsonObject { { "replyInfo", QJsonObject { { "statusCode", "DOWNGRADED" } } } } },
    });
    ASSERT_TRUE(pushed.value("ok").toBool()) << QJsonDocument(pushed).toJson().toStdString();
    ASSERT_TRUE(client.waitFor([&] { return self->downgradedToSpectator(); }));
    EXPECT_EQ(waitForNotice(QStringLiteral("You are now in spectator mode"), from).title,
        QStringLiteral("You are now in spectator mode"));
}

// Moving to another group with a raised hand: the platform lowers the hand for the move, which
// the self user is not told; a hand raised afterwards is announced again.
TEST_F(MainHelpersRoom, GroupMoveWithARaisedHandIsNoNews)
{
    User* self = joinAsLinus();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.self.state === UserState.Connected")));

    qsizetype from = client.notifications().size();
    self->setHandState(UserHandState::Raised);
    ASSERT_TRUE(client.waitFor([&] { return self->handState() == UserHandState::Raised; }));

    from = client.notifications().size();
    client.app().clientService()->setSubroomId(QStringLiteral("group-a"));
    ASSERT_TRUE(client.waitFor([&] { return self->subroomId() == QStringLiteral("group-a"); }));
    ASSERT_TRUE(client.waitFor([&] { return self->handState() == UserHandState::Lowered; }));
    EXPECT_EQ(client.eval(QStringLiteral("app.raisedHandsProxyModelAll.getUserQueuePosition(app.selfUser)"))
                  .toInt(),
        -1);

    // Raising again in the new group is news: the move's lowering was the one change ignored.
    self->setHandState(UserHandState::Raised);
    ASSERT_TRUE(client.waitFor([&] { return self->handState() == UserHandState::Raised; }));
    EXPECT_EQ(waitForNotice(QStringLiteral("You are raising your hand"), from).title,
        QStringLiteral("You are raising your hand"));
    EXPECT_EQ(titlesSince(from).join(" | ").toStdString(), "You are raising your hand");
    EXPECT_EQ(client.eval(QStringLiteral("app.raisedHandsProxyModelAll.getUserQueuePosition(app.selfUser)"))
                  .toInt(),
        1);
}

} // namespace
