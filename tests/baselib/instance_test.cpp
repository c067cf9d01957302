/*
 * Checks the single-instance mark and the message channel by running the probe as real separate
 * processes and comparing the lines it prints. ChannelProcesses starts a serving process in SetUp,
 * later processes pass messages through a shared block, and the test steers the serving one with
 * commands such as pause, resume, read and quit. Waiting for a line consumes the lines before it,
 * so expectations must follow the order in which the probe prints. PlantedObjects repeats a plain
 * delivery with foreign files already lying at certain names. Where a message must not remain, the
 * tests also search the files behind the channel's objects.
 */
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/private_object.h"
#include "scoped_env.h"
#include "spin_until.h"

#include "instance_process.h"

namespace {

QByteArray hex(const QByteArray& utf8)
{
    // Messages travel as hex on the probe's command line and in its output, so any byte survives
    // both: "a link" becomes 61206c696e6b.
    return utf8.toHex();
}

// Whether any file of the channel's object folder holds `bytes`.
bool objectFilesHold(const QByteArray& bytes)
{
    // Hidden files and subfolders are searched too. A file that cannot be opened is passed over,
    // so false means that no readable file holds the bytes.
    QDirIterator files(
        interprocess::objectFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) {
            return true;
        }
    }
    return false;
}

// The mark is held while its process runs: the second start is refused, and the third gets the
// mark once the first has gone.
TEST(RunningMarkProcesses, SecondProcessIsToldAnotherRuns)
{
    InstanceProcess first({ "mark" });
    ASSERT_EQ(first.waitFor("mark"), "mark acquired") << first.allOutput().toStdString();
    EXPECT_EQ(first.waitFor("own_fds"), "own_fds=1 inheritable=0");

    InstanceProcess second({ "mark" });
    EXPECT_EQ(second.waitFor("already"), "already running") << second.allOutput().toStdString();
    EXPECT_EQ(second.exitCode(), 3);

    first.send("quit");
    // Waiting for the exit, not only sending the command, matters: the third process could
    // otherwise start while the mark is still held.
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
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so no test runs
        // against a process that is not serving.
        ASSERT_EQ(_listener->waitFor("main="), "main=yes threads_added=1")
            << _listener->allOutput().toStdString();
        // The block and the mark stay open; the semaphore's descriptor is closed once mapped.
        EXPECT_EQ(_listener->waitFor("own_fds"), "own_fds=2 inheritable=0");
        EXPECT_EQ(_listener->waitFor("modes="), "modes=600,600,600");
        ASSERT_EQ(_listener->waitFor("ready"), "ready");
    }

    void TearDown() override
    {
        // Null when a test has ended the serving process itself and reset the pointer.
        if (_listener) {
            _listener->send("quit");
            EXPECT_EQ(_listener->waitFor("quit"), "quit") << "ending the first process must not hang";
            EXPECT_EQ(_listener->exitCode(), 0);
        }
    }

    // A later process writes one message and ends; it starts no listener of its own.
    QString send(const QByteArray& utf8)
    {
        // Returns only after the sender has ended, so its message has been written or refused by
        // the time the caller goes on. The output is handed back because a refusal shows only in
        // the log text: "written" and exit code 0 are expected either way.
        InstanceProcess sender({ "send", _key.text(), QString::fromLatin1(hex(utf8)) });
        EXPECT_EQ(sender.waitFor("main="), "main=no threads_added=0");
        EXPECT_EQ(sender.waitFor("own_fds"), "own_fds=1 inheritable=0");
        EXPECT_EQ(sender.waitFor("written"), "written");
        EXPECT_EQ(sender.exitCode(), 0);
        return sender.allOutput();
    }

    // A later process that hands `utf8` over as the client does, each wait cut to `waitMs`.
    std::unique_ptr<InstanceProcess> handOver(const QByteArray& utf8, int waitMs)
    {
        // The process is handed back still running. The caller must keep the pointer, because
        // destroying an InstanceProcess kills its process. Callers pass 60000 where the wait must
        // not run out, longer than the 15000 ms an InstanceProcess wait allows, and 200 where it
        // should.
        auto sender = std::make_unique<InstanceProcess>(
            QStringList { "handover", _key.text(), QString::fromLatin1(hex(utf8)), QString::number(waitMs) });
        // This line does not tell that the message is in the block yet; tests that need it there
        // poll with objectFilesHold().
        EXPECT_EQ(sender->waitFor("main="), "main=no threads_added=0");
        return sender;
    }

    int receivedLines()
    {
        // Counts over all output so far, including lines that earlier waits consumed, and leaves
        // the reading position alone.
        int received = 0;
        for (const QByteArray& line : _listener->lines()) {
            received += line.startsWith("received") ? 1 : 0;
        }
        return received;
    }

    const QByteArray secret = "c2EyvwF3IDZjr5B5f2Sg";
    // Declared before _listener and so destroyed after it: the serving process is gone before the
    // key's destructor removes the objects.
    ChannelKey _key;
    std::unique_ptr<InstanceProcess> _listener;
};

TEST_F(ChannelProcesses, DeliversWhatFitsAndRefusesTheRest)
{
    const QByteArray euro = QStringLiteral("€").toUtf8(); // three bytes
    // The limit is 999 bytes of UTF-8, not characters: 333 euro signs take 333 * 3 = 999 bytes and
    // fit, while one more "x" makes 1000 bytes and is refused, although that is only 334
    // characters.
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
        // Had the refused message been reported, its line would come before the marker's and the
        // comparison would fail. Without a marker the test could only wait for a time-out.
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
    // Lines arrive in order, so once this message is reported, a report of the empty one would
    // already be among the lines.
    send("after the empty one");
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("after the empty one"));
    int received = 0;
    // Goes through all lines because the waits above skip what does not match and would pass over
    // a wrong report silently.
    for (const QByteArray& line : _listener->lines()) {
        received += line.startsWith("received") ? 1 : 0;
    }
    EXPECT_EQ(received, 1) << "the empty message was reported";
}

TEST_F(ChannelProcesses, TwoRawWritesBeforeAReadDeliverTheLaterOnce)
{
    // Plain writes replace each other; the hand-over below never does. The reader empties the
    // block, so the second wake-up finds nothing.
    _listener->send("pause");
    // Without this wait the listener might read the first link before it pauses, and the second
    // would have nothing to replace.
    ASSERT_EQ(_listener->waitFor("paused"), "paused");
    send("the first link");
    send("the second link");
    _listener->send("resume");
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("the second link"));
    EXPECT_FALSE(_listener->waitForContaining("ignoring empty data from shared memory").isEmpty());
    EXPECT_EQ(receivedLines(), 1);
}

TEST_F(ChannelProcesses, AHandedOverLinkLeavesTheBlockAsSoonAsItIsRead)
{
    const QByteArray link = "korvanta://cmd/login?username=ada@example.com&password=" + secret;
    auto sender = handOver(link, 60000);
    // The sender prints this once the reader has taken the message, which is what gives the search
    // of the object files below its meaning.
    EXPECT_EQ(sender->waitFor("taken"), "taken") << sender->allOutput().toStdString();
    EXPECT_EQ(sender->exitCode(), 0);
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex(link));
    EXPECT_FALSE(objectFilesHold(secret));
    _listener->send("read");
    // An empty block prints as a bare "message=", so the whole line is compared and not just its
    // start.
    EXPECT_EQ(_listener->waitFor("message"), "message=");
}

TEST_F(ChannelProcesses, OneSlotAStalledFirstProcessLosesNoLinkAndGetsNoneTwice)
{
    _listener->send("pause");
    ASSERT_EQ(_listener->waitFor("paused"), "paused");
    auto first = handOver("the first link", 60000);
    // The slot must be occupied before the next process starts, or that one could get it instead.
    ASSERT_TRUE(spinUntil([&] { return objectFilesHold("the first link"); }));

    // A start that finds the slot taken for its whole wait says so, and leaves the slot alone.
    auto refused = handOver("the refused link", 200);
    EXPECT_EQ(refused->waitFor("slot busy"), "slot busy") << refused->allOutput().toStdString();
    EXPECT_EQ(refused->exitCode(), 5);
    EXPECT_TRUE(refused->allOutput().contains("the single-instance channel still holds an unread message"));
    EXPECT_TRUE(objectFilesHold("the first link"));

    // One that waits long enough goes in once the first link was read.
    auto second = handOver("the second link", 60000);
    _listener->send("resume");
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("the first link"));
    EXPECT_EQ(first->exitCode(), 0);
    // Arriving second, and not in place of the first, shows that this link waited for the slot to
    // become free.
    EXPECT_EQ(_listener->waitFor("received"), "received " + hex("the second link"));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(receivedLines(), 2);
    // The word occurs in all three messages, so one search covers the two delivered links and the
    // refused one.
    EXPECT_FALSE(objectFilesHold("link"));
}

TEST_F(ChannelProcesses, ALinkTheStalledFirstProcessNeverReadsIsTakenBackOutOfTheBlock)
{
    _listener->send("pause");
    ASSERT_EQ(_listener->waitFor("paused"), "paused");
    // Each row puts a message into the block of a paused reader and ends the sender's wait in a
    // different way; the message must be gone each time.
    const struct {
        const char* name;
        int signal; // 0: the wait ends
    } cases[]
        = { { "the wait ends", 0 }, { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT }, { "SIGHUP", SIGHUP } };
    int expectedWakeUps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = handOver("korvanta://cmd/login?password=" + secret, c.signal == 0 ? 200 : 60000);
        if (c.signal == 0) {
            EXPECT_EQ(sender->waitFor("not taken"), "not taken") << sender->allOutput().toStdString();
            EXPECT_EQ(sender->exitCode(), 5);
            EXPECT_TRUE(sender->allOutput().contains(
                "the running instance did not read the message; removed it again"));
        } else {
            // A signal sent before the message is in the block would leave nothing to take back.
            ASSERT_TRUE(spinUntil([&] { return objectFilesHold(secret); }));
            sender->signal(c.signal);
            // exitCode() gives -1 for a process ended by a signal. The sender has to clean up and
            // still die from the signal, not turn it into a normal exit.
            EXPECT_EQ(sender->exitCode(), -1) << "the signal takes its course";
            EXPECT_TRUE(sender->allOutput().contains("ended while the message was unread; removed it again"));
        }
        EXPECT_FALSE(objectFilesHold(secret));
        ++expectedWakeUps;
    }
    // The wake-ups come after all, and find nothing.
    _listener->send("resume");
    // Each wait consumes one log line, so the four rows need four separate records.
    for (int i = 0; i < expectedWakeUps; ++i) {
        EXPECT_FALSE(_listener->waitForContaining("ignoring empty data from shared memory").isEmpty()) << i;
    }
    EXPECT_EQ(receivedLines(), 0);
}

TEST_F(ChannelProcesses, NextProcessServesOnceTheFirstHasEnded)
{
    _listener->send("quit");
    ASSERT_EQ(_listener->waitFor("quit"), "quit");
    ASSERT_EQ(_listener->exitCode(), 0);
    // With the pointer empty, TearDown does not talk to a process that has already ended.
    _listener.reset();

    // Uses the same key, so it meets whatever the first process left under it.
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
        // The umask can take bits away from the mode given here, so fchmod sets it again to open
        // the file to everyone.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0666);
        // A fatal assertion in a helper only leaves the helper; the calling test goes on.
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
    // Fails when the folder already exists, so the temporary folder has to be fresh for the run.
    ASSERT_EQ(::mkdir(oldFolder.constData(), 0777), 0);
    ASSERT_EQ(::chmod(oldFolder.constData(), 0777), 0);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");

    for (const bool withRuntimeFolder : { true, false }) {
        SCOPED_TRACE(withRuntimeFolder ? "with XDG_RUNTIME_DIR" : "without XDG_RUNTIME_DIR");
        ScopedEnv runtimeEnv(
            "XDG_RUNTIME_DIR", withRuntimeFolder ? std::optional<QByteArray>(runtime) : std::nullopt);
        ScopedEnv tempEnv("TMPDIR", temp);
        // A new key per pass keeps the second pass from meeting the objects of the first. It is
        // declared after the two environment settings, so it is destroyed, and removes its
        // objects, before they are.
        ChannelKey key;
        const QByteArray uid = ".u" + QByteArray::number(::geteuid());
        const QByteArray name = key.text().toUtf8();
        for (const QByteArray& old : { "/dev/shm/" + name + uid, "/dev/shm/" + name + uid + ".main",
                 "/dev/shm/" + name + "_semaphore" + uid, oldFolder + "/" + name }) {
            // Planted before the listener starts, so the files are in place when it sets up its
            // own objects.
            plant(old);
        }

        // The child inherits the environment set above, so the passes run it with and then without
        // a runtime folder.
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
