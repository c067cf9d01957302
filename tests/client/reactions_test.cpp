// Stage reactions between real clients in demo-room: ada, who administers the room, sends confetti
// from the reaction chip's menu; grace (a room_probe without the right to promote) receives it as
// an invisible chat message, and ada's own stage layer plays it. Grace's reaction reaches ada
// too, and plays nothing there.

#include <QSignalSpy>

#include "app.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

class StageReactions : public ClientTest { };

const QString confetti = QString::fromUtf8("\xF0\x9F\x8E\x89");

// The reaction chip and the stage's reaction layer over the window's content, as the stage holds
// them.
const char placeReactionDocuments[] = R"(
    Qt.createQmlObject('import QtQuick; import Korvanta.Components.Reactions;
        Item {
            objectName: "testReactionHolder"
            anchors.fill: parent
            z: 1000
            StageParticleEffects {}
            ToolMenuChipReaction { x: 200; y: parent.height - 100 }
        }', app.contentItem) !== null
)";

bool isActive(QQuickItem* item)
{
    return item != nullptr && item->property("active").toBool();
}

TEST_F(StageReactions, AHostsConfettiReachesThePeersAndANonHostsPlaysNothing)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    User* self = client.app().userModel()->self();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(self->canPromote());

    ProbeUser& grace = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    ASSERT_TRUE(grace.waitUntilConnected());
    ASSERT_TRUE(
        client.waitFor([&] { return client.app().userModel()->getUserById("user-grace") != nullptr; }));
    ASSERT_FALSE(client.app().userModel()->getUserById("user-grace")->canPromote());

    ASSERT_TRUE(client.eval(QString::fromLatin1(placeReactionDocuments)).toBool());
    QQuickItem* adaConfetti = client.item(QStringLiteral("stageConfetti"));
    QQuickItem* adaReaction = client.item(QStringLiteral("stageReaction"));
    ASSERT_NE(adaConfetti, nullptr);
    ASSERT_NE(adaReaction, nullptr);
    ASSERT_FALSE(isActive(adaConfetti));

    // Ada chooses confetti in the chip's menu, once the tool menu shows the chip.
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("toolMenuChipReaction")));
    QQuickItem* chip = client.item(QStringLiteral("toolMenuChipReaction"));
    QQuickItem* entry = nullptr;
    // The menu lays itself out above the chip once open.
    ASSERT_TRUE(client.waitFor([&] {
        entry = client.item(QStringLiteral("reactionEntry_confetti"));
        return entry != nullptr && entry->isVisible() && entry->height() > 0
            && entry->mapToScene(QPointF(0, entry->height())).y() <= chip->mapToScene(QPointF(0, 0)).y();
    }));
    const std::size_t before = grace.lines().size();
    client.click(entry);

    const QJsonObject received = grace.waitForLine(
        [](const QJsonObject& line) {
            const QJsonObject added = line.value("added").toObject();
            return line.value("model") == "chat" && added.value("from") == "user-ada";
        },
        before);
    ASSERT_FALSE(received.isEmpty()) << "grace got no reaction";
    EXPECT_EQ(received.value("added").toObject().value("type").toString(), QStringLiteral("Invisible"));
    EXPECT_EQ(received.value("added").toObject().value("text").toString(), confetti);
    // The platform hands ada her own message too: a host's reaction plays.
    EXPECT_TRUE(client.waitFor([&] { return isActive(adaConfetti); }));
    // Once the confetti has landed the effect unloads itself.
    ASSERT_TRUE(client.waitFor([&] { return !isActive(adaConfetti); }));

    // Grace's confetti reaches ada as the same invisible message and plays nothing: the layer
    // hears it before this spy does.
    QSignalSpy messages(client.app().chatModel(), &ChatModel::newMessage);
    ASSERT_TRUE(grace.command(QStringLiteral("chat ") + QChar(0x07) + confetti));
    ASSERT_TRUE(client.waitFor([&] {
        for (const QList<QVariant>& arguments : messages) {
            auto* msg = arguments.value(0).value<ChatMsg*>();
            if (msg != nullptr && msg->fromUserId() == QStringLiteral("user-grace"))
                return msg->type() == ChatMsgType::Invisible && msg->text() == confetti;
        }
        return false;
    }));
    EXPECT_FALSE(isActive(adaConfetti));
    EXPECT_FALSE(isActive(adaReaction));
    // The refusal is logged.
    bool logged = false;
    for (const CapturedRecord& record : client.logs().records())
        logged = logged
            || record.message.find("stage reaction ignored: the sender may not send reactions")
                != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
