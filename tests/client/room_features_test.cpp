// The host tools of the real client in demo-room: ada (an administrator) switches a room feature,
// which reaches the platform and comes back as the room's value; a refused change leaves the switch
// as the room has it; the copy entry puts the attendance list on the clipboard with its notice.

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>

#include "test_client.h"

namespace {

const QString roomUpdateCall = QStringLiteral("/roomService.roomService/Update");

class RoomFeatures : public ClientTest {
protected:
    ::testing::AssertionResult openHostTools()
    {
        if (menuOpen())
            return ::testing::AssertionSuccess();
        QQuickItem* chip = client.visibleItem(QStringLiteral("toolMenuChipHostTools"));
        if (!chip)
            return ::testing::AssertionFailure() << "no host tools chip";
        client.click(chip);
        if (!client.waitFor([&] { return client.visibleItem(QStringLiteral("roomFeature_raiseHands")) != nullptr; }))
            return ::testing::AssertionFailure() << "the host tools show no switches";
        return ::testing::AssertionSuccess();
    }

    // The room updates the platform answered so far, with their gRPC status.
    std::vector<int> roomUpdateOutcomes()
    {
        std::vector<int> outcomes;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("path")).toString() == roomUpdateCall)
                outcomes.push_back(line.value(QStringLiteral("outcome"))
                                       .toObject()
                                       .value(QStringLiteral("grpcStatus"))
                                       .toInt());
        }
        return outcomes;
    }

    bool menuOpen()
    {
        QQuickItem* menu = client.item(QStringLiteral("hostToolsMenu"));
        return menu && menu->property("isOpen").toBool();
    }

    bool switchChecked(const QString& property)
    {
        QQuickItem* item = client.item(QStringLiteral("roomFeature_") + property);
        return item && item->property("checked").toBool();
    }
};

TEST_F(RoomFeatures, SwitchesWriteTheRoomAndTheCopyEntryFillsTheClipboard)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(openHostTools());

    const bool before = client.eval(QStringLiteral("app.currentRoom.raiseHands")).toBool();
    EXPECT_EQ(switchChecked(QStringLiteral("raiseHands")), before);
    ASSERT_TRUE(client.click(QStringLiteral("roomFeature_raiseHands")));
    ASSERT_TRUE(client.waitForEval(
        QStringLiteral("app.currentRoom.raiseHands === %1").arg(before ? "false" : "true")));
    EXPECT_TRUE(client.waitFor([&] { return switchChecked(QStringLiteral("raiseHands")) == !before; }));
    ASSERT_EQ(roomUpdateOutcomes(), std::vector<int> { 0 });

    // The platform refuses the next change: the switch keeps the room's value.
    const QJsonObject fault = client.platformControl(QJsonObject {
        { QStringLiteral("cmd"), QStringLiteral("fail") }, { QStringLiteral("method"), roomUpdateCall },
        { QStringLiteral("grpcStatus"), 13 }, { QStringLiteral("times"), 1 } });
    ASSERT_TRUE(fault.value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(openHostTools());
    ASSERT_TRUE(client.click(QStringLiteral("roomFeature_raiseHands")));
    ASSERT_TRUE(client.waitFor([&] { return roomUpdateOutcomes().size() == 2; }));
    EXPECT_EQ(roomUpdateOutcomes().back(), 13);
    EXPECT_EQ(client.eval(QStringLiteral("app.currentRoom.raiseHands")).toBool(), !before);
    EXPECT_EQ(switchChecked(QStringLiteral("raiseHands")), !before);

    // The copy entry: the list on the clipboard, its notice, and the menu closed.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(openHostTools());
    QQuickItem* copy = client.visibleItem(QStringLiteral("manageRoomCopyAttendanceList"));
    ASSERT_NE(copy, nullptr);
    client.click(copy);

    const QString notice = QStringLiteral("The attendance list was copied to the clipboard.");
    EXPECT_TRUE(client.waitFor([&] {
        for (const testclient::Notification& notification : client.notifications()) {
            if (notification.title == notice)
                return true;
        }
        return false;
    })) << "no notice of the copy";
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Demo Room"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ada"))) << text.toStdString();
    // The entry left the menu before it copied.
    EXPECT_TRUE(client.waitFor([&] { return !menuOpen(); }));
}

} // namespace
