#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_env.h"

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
    EXPECT_EQ(first.waitFor("own_fds"), "own_fds=1 inheritable=0");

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
        // The block and the mark stay open; the semaphore's descriptor is closed once mapped.
        EXPECT_EQ(_listener->waitFor("own_fds"), "own_fds=2 inheritable=0");
        EXPECT_EQ(_listener->waitFor("modes="), "modes=600,600,600");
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
        EXPECT_EQ(sender.waitFor("own_fds"), "own_fds=1 inheritable=0");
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

// Another local user may create any file in the shared-memory namespace and the temporary folder.
// What they put where the channel's objects and the fallback folder used to be must not stop it.
class PlantedObjects : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const QByteArray& path : _planted) {
            ::unlink(path.constData());
        }
    }

    void plant(const QByteArray& path)
    {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(fd, 0) << path.constData();
        ::fchmod(fd, 0666);
        // Running as root the files can belong to another user, as they would in real life.
        if (::geteuid() == 0) {
            EXPECT_EQ(::fchown(fd, 65534, 65534), 0);
        }
        ::close(fd);
        _planted.push_back(path);
    }

    std::vector<QByteArray> _planted;
};

TEST_F(PlantedObjects, ChannelWorksBesideForeignObjectsAtTheOldNames)
{
    const QByteArray temp = qgetenv("KORVANTA_TEST_TMP");
    ASSERT_FALSE(temp.isEmpty());
    const QByteArray oldFolder = temp + "/korvanta-runtime-" + QByteArray::number(::geteuid());
    ASSERT_EQ(::mkdir(oldFolder.constData(), 0777), 0);
    ASSERT_EQ(::chmod(oldFolder.constData(), 0777), 0);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");

    for (const bool withRuntimeFolder : { true, false }) {
        SCOPED_TRACE(withRuntimeFolder ? "with XDG_RUNTIME_DIR" : "without XDG_RUNTIME_DIR");
        ScopedEnv runtimeEnv(
            "XDG_RUNTIME_DIR", withRuntimeFolder ? std::optional<QByteArray>(runtime) : std::nullopt);
        ScopedEnv tempEnv("TMPDIR", temp);
        ChannelKey key;
        const QByteArray uid = ".u" + QByteArray::number(::geteuid());
        const QByteArray name = key.text().toUtf8();
        for (const QByteArray& old : { "/dev/shm/" + name + uid, "/dev/shm/" + name + uid + ".main",
                 "/dev/shm/" + name + "_semaphore" + uid, oldFolder + "/" + name }) {
            plant(old);
        }

        InstanceProcess listener({ "channel", key.text() });
        ASSERT_EQ(listener.waitFor("main="), "main=yes threads_added=1")
            << listener.allOutput().toStdString();
        EXPECT_EQ(listener.waitFor("own_fds"), "own_fds=2 inheritable=0");
        EXPECT_EQ(listener.waitFor("modes="), "modes=600,600,600");
        ASSERT_EQ(listener.waitFor("ready"), "ready");

        InstanceProcess sender({ "send", key.text(), QString::fromLatin1(QByteArray("a link").toHex()) });
        EXPECT_EQ(sender.waitFor("written"), "written") << sender.allOutput().toStdString();
        EXPECT_EQ(sender.exitCode(), 0);
        EXPECT_EQ(listener.waitFor("received"), "received " + QByteArray("a link").toHex());
        listener.send("quit");
        EXPECT_EQ(listener.exitCode(), 0);
    }
    ::rmdir(oldFolder.constData());
}

} // namespace
