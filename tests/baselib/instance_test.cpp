#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "instance_process.h"

namespace {

QByteArray hex(const QByteArray& utf8)
{
    return utf8.toHex();
}

TEST(RunningMarkProcesses, SecondProcessIsToldAnotherRuns)
{
    InstanceProcess first({ "mark" });
    ASSERT_EQ(first.waitFor("mark"), "mark acquired") << first.allOutput().toStdString();

    InstanceProcess second({ "mark" });
    EXPECT_EQ(second.waitFor("already"), "already running") << second.allOutput().toStdString();
    EXPECT_EQ(second.exitCode(), 3);

    first.send("quit");
    ASSERT_EQ(first.exitCode(), 0);
    InstanceProcess third({ "mark" });
    EXPECT_EQ(third.waitFor("mark"), "mark acquired") << third.allOutput().toStdString();
    third.send("quit");
    EXPECT_EQ(third.exitCode(), 0);
}

class ChannelProcesses : public ::testing::Test {
protected:
    // Starts the serving process; it must be the first and run its listener thread.
    void SetUp() override
    {
        _listener = std::make_unique<InstanceProcess>(QStringList { "channel", _key.text() });
        ASSERT_EQ(_listener->waitFor("main="), "main=yes threads_added=1")
            << _listener->allOutput().toStdString();
        ASSERT_EQ(_listener->waitFor("ready"), "ready");
    }

    void TearDown() override
    {
        if (_listener) {
            _listener->send("quit");
            EXPECT_EQ(_listener->waitFor("quit"), "quit") << "ending the first process must not hang";
            EXPECT_EQ(_listener->exitCode(), 0);
        }
    }

    // A later process writes one message and ends; it starts no listener of its own.
    QString send(const QByteArray& utf8)
    {
        InstanceProcess sender({ "send", _key.text(), QString::fromLatin1(hex(utf8)) });
        EXPECT_EQ(sender.waitFor("main="), "main=no threads_added=0");
        EXPECT_EQ(sender.waitFor("written"), "written");
        EXPECT_EQ(sender.exitCode(), 0);
        return sender.allOutput();
    }

    ChannelKey _key;
    std::unique_ptr<InstanceProcess> _listener;
};

TEST_F(ChannelProcesses, DeliversWhatFitsAndRefusesTheRest)
{
    const QByteArray euro = QStringLiteral("€").toUtf8(); // three bytes
    const struct {
        const char* name;
        QByteArray message;
        bool delivered;
    } cases[] = {
        { "999 ASCII bytes", QByteArray(999, 'a'), true },
        { "1000 ASCII bytes", QByteArray(1000, 'b'), false },
        { "999 bytes of three-byte characters", euro.repeated(333), true },
        { "1000 bytes, 334 characters", euro.repeated(333) + 'x', false },
        { "characters outside ASCII", QStringLiteral("korvanta://cmd/joinRoom?name=Grüße 🎉 Ω—ü").toUtf8(),
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString senderOutput = send(c.message);
        if (c.delivered) {
            EXPECT_EQ(_listener->waitFor("received"), "received " + hex(c.message));
            continue;
        }
        EXPECT_TRUE(senderOutput.contains(
            "failed to write the message into the shared memory because it is too long"))
            << senderOutput.toStdString();
        EXPECT_TRUE(senderOutput.contains("allocated=999")) << senderOutput.toStdString();
        EXPECT_TRUE(senderOutput.contains(QStringLiteral("messageSize=%1").arg(c.message.size())));
        // The first process was not woken: the next thing it reports is the next message.
        const QByteArray marker = QByteArray("marker for ") + c.name;
        send(marker);
        EXPECT_EQ(_listener->waitFor("received"), "received " + hex(marker));
        for (const QByteArray& line : _listener->lines()) {
            EXPECT_FALSE(line.contains(QByteArray(1000, 'b').toHex())) << "a refused message arrived";
        }
    }
}

TEST_F(ChannelProcesses, EmptyMessageWakesButReportsNothing)
{
    send(QByteArray());
    EXPECT_FALSE(_listener->waitForContaining("ignoring empty data from shared memory").isEmpty())
        << _listener->allOutput().toStdString();
    send("after the empty one");
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("after the empty one"));
    int received = 0;
    for (const QByteArray& line : _listener->lines()) {
        received += line.startsWith("received") ? 1 : 0;
    }
    EXPECT_EQ(received, 1) << "the empty message was reported";
}

TEST_F(ChannelProcesses, TwoWritesBeforeAReadBothReadTheLaterMessage)
{
    _listener->send("pause");
    ASSERT_EQ(_listener->waitFor("paused"), "paused");
    send("the first link");
    send("the second link");
    _listener->send("resume");
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("the second link"));
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("the second link"));
}

TEST_F(ChannelProcesses, NextProcessServesOnceTheFirstHasEnded)
{
    _listener->send("quit");
    ASSERT_EQ(_listener->waitFor("quit"), "quit");
    ASSERT_EQ(_listener->exitCode(), 0);
    _listener.reset();

    InstanceProcess next({ "channel", _key.text() });
    EXPECT_EQ(next.waitFor("main="), "main=yes threads_added=1");
    next.send("read");
    EXPECT_EQ(next.waitFor("message"), "message=") << "the new first process starts with an empty block";
    next.send("quit");
    EXPECT_EQ(next.exitCode(), 0);
}

} // namespace
