// Processes killed with SIGKILL: nothing of theirs may block or mislead the next start.

#include <gtest/gtest.h>

#include "instance_process.h"

namespace {

// SIGKILL lets no destructor or cleanup code run, so the mark has to become free through the death
// of its holder alone.
TEST(KilledInstances, KilledMarkHolderDoesNotBlockTheNextStart)
{
    InstanceProcess first({ "mark" });
    // The probe prints this line after taking the mark, so the kill is certain to hit a holder.
    ASSERT_EQ(first.waitFor("mark"), "mark acquired");
    first.killHard();

    InstanceProcess next({ "mark" });
    EXPECT_EQ(next.waitFor("mark"), "mark acquired") << next.allOutput().toStdString();
    next.send("quit");
    EXPECT_EQ(next.exitCode(), 0);
}

TEST(KilledInstances, KilledFirstInstanceLeavesNoStaleLink)
{
    const struct {
        const char* name;
        bool killedWhileWriting;
    } cases[] = {
        { "killed while idle, with a link it never read", false },
        { "killed while holding the lock, half a link written", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives longer than the inner block, so the next process joins the same channel the killed
        // one served.
        ChannelKey key;
        {
            InstanceProcess stuck(c.killedWhileWriting ? QStringList { "stuck", key.text(), "locked" }
                                                       : QStringList { "stuck", key.text() });
            ASSERT_EQ(stuck.waitFor("main="), "main=yes threads_added=1");
            // With "locked", the probe reports ready after it has taken the lock and copied half a
            // link, so the kill cannot come too early.
            ASSERT_EQ(stuck.waitFor("ready"), "ready") << stuck.allOutput().toStdString();
            if (!c.killedWhileWriting) {
                // Written and signalled, but the first process never gets to read it: stopped
                // before the write, its listener cannot take the wake-up, which stays counted.
                stuck.stop();
                InstanceProcess sender(
                    { "send", key.text(), QString::fromLatin1(QByteArray("stale link").toHex()) });
                EXPECT_EQ(sender.waitFor("written"), "written");
                EXPECT_EQ(sender.exitCode(), 0);
            }
            // SIGKILL also ends a stopped process, so no resume is needed in the idle case.
            stuck.killHard();
        }

        InstanceProcess next({ "channel", key.text() });
        // The new process must become the main one itself instead of joining as a later process of
        // a dead one.
        ASSERT_EQ(next.waitFor("main="), "main=yes threads_added=1") << next.allOutput().toStdString();
        next.send("read");
        // Nothing after the "=" means an empty message: neither the unread link nor the
        // half-written one survived.
        EXPECT_EQ(next.waitFor("message"), "message=");

        // A fresh link sent end to end shows that the lock and the wake-up still work after the
        // takeover.
        InstanceProcess sender({ "send", key.text(), QString::fromLatin1(QByteArray("fresh link").toHex()) });
        EXPECT_EQ(sender.waitFor("written"), "written") << sender.allOutput().toStdString();
        EXPECT_EQ(sender.exitCode(), 0);
        EXPECT_EQ(next.waitFor("received"), "received " + QByteArray("fresh link").toHex());
        for (const QByteArray& line : next.lines()) {
            EXPECT_FALSE(line.contains("ignoring empty data"))
                << "a stale wake-up was left: " << line.toStdString();
            EXPECT_FALSE(line.contains(QByteArray("stale link").toHex())) << line.toStdString();
        }
        next.send("quit");
        EXPECT_EQ(next.exitCode(), 0);
    }
}

TEST(KilledInstances, LiveLockHolderMakesSendFailOnceTheWaitEnds)
{
    ChannelKey key;
    InstanceProcess stuck({ "stuck", key.text(), "locked" });
    ASSERT_EQ(stuck.waitFor("ready"), "ready") << stuck.allOutput().toStdString();

    // The lock wait is cut to 200 ms for the test; the holder never lets go.
    InstanceProcess sender(
        { "send", key.text(), QString::fromLatin1(QByteArray("late link").toHex()), "200" });
    // The probe exits with 4 when an exception reaches its main(), so write() threw here.
    // "written" is printed after write() returns, hence its absence below.
    EXPECT_EQ(sender.exitCode(), 4);
    const QString output = sender.allOutput();
    EXPECT_TRUE(output.contains("failed to lock QSharedMemory")) << output.toStdString();
    EXPECT_TRUE(output.contains("timed out waiting for the lock")) << output.toStdString();
    EXPECT_FALSE(output.contains("written")) << output.toStdString();
}

} // namespace
