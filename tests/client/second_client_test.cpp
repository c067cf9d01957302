// A second real client: hedy runs the korvanta program in a child process beside ada's client in
// process, both in the demo room.

#include <cstdio>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "second_client.h"
#include "test_client.h"

namespace {

using SecondClient = ClientTest;

// Whether the platform's journal holds a user record of `subject` sent to `receiver`'s stream.
bool journalSentUserTo(testclient::TestClient& client, const QString& receiver, const QString& subject)
{
    const QJsonArray lines
        = client.platformControl(QStringLiteral(R"({"cmd":"journal","since":0})")).value("lines").toArray();
    for (const QJsonValue& line : lines) {
        const QJsonObject entry = line.toObject();
        if (entry.value("stream") == "toClient" && entry.value("user") == receiver
            && entry.value("message").toObject().value("userStreamReply").toObject().value("userId")
                == subject)
            return true;
    }
    return false;
}

// Each sees the other in the room's users: ada in her model, hedy in her console (her verbose
// client names each user it makes) and in what the platform sent her. Her window shows on the
// test's display; quitting ends her program cleanly and she leaves ada's list.
TEST_F(SecondClient, HedyAsAChildProgramMeetsAdaInTheDemoRoom)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testclient::SecondClient::Options options = testclient::SecondClient::hedy();
    options.camera = true;
    options.cameraArguments = QStringList { QStringLiteral("--name"), QStringLiteral("Hedy Camera") };
    testclient::SecondClient hedy(options, folder.path());

    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(hedy.start());
    ASSERT_TRUE(hedy.logIn());
    ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));

    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.userModel.getUserById('user-hedy') !== null")));
    EXPECT_GE(hedy.waitForConsole({ QStringLiteral("created user"), QStringLiteral("user-ada") }), 0);
    EXPECT_TRUE(journalSentUserTo(client, QStringLiteral("user-hedy"), QStringLiteral("user-ada")));
    EXPECT_TRUE(journalSentUserTo(client, QStringLiteral("user-ada"), QStringLiteral("user-hedy")));

    const unsigned long window = hedy.window(client.x());
    EXPECT_NE(window, 0ul);
    EXPECT_FALSE(client.x().boundingShape(window).isEmpty());

    // Where FUSE is missing her camera is left out; the rest holds all the same.
    if (hedy.camera() == testclient::SecondClient::Camera::Unavailable)
        std::printf("hedy's camera is unavailable here: %s\n", qPrintable(hedy.cameraMessage()));

    EXPECT_TRUE(hedy.stop());
    EXPECT_FALSE(hedy.running());
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.userModel.getUserById('user-hedy') === null")));
}

} // namespace
