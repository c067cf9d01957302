// Two headless clients (room_probe) in one room of the local platform program: they see each
// other, chat, raise a hand and change groups, get the media-server lists and live events, survive
// a dropped stream within the grace time, and notice a leave; the last one quits in order.
//
// The platform runs on the deployment's platform port (the probes find it there like the client
// does) with its user-stream server on a free port and its control on a private Unix socket.

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/deployment.h"
#include "platform_control_client.h"

namespace {

// Runs the event loop until `done` holds; the cap only keeps a broken run from hanging.
bool waitUntil(const std::function<bool()>& done, int capMs = 30000)
{
    // The deadline is read only after `done` has failed, so a condition that already holds
    // succeeds whatever the cap, and false means that it was still unmet at the last check.
    QDeadlineTimer cap(capMs);
    while (!done()) {
        if (cap.hasExpired()) {
            return false;
        }
        // Process output is delivered inside this call, in the test's own thread, so `done` may
        // read what the handlers changed without a lock. The 20 ms bound a busy round, so that the
        // cap is still looked at when events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Starts from the test's own environment, so a setting the test runs with reaches the platform and
// the probes alike; they differ from it only in the entries changed here.
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Loopback calls never go through a proxy of the environment; no session or system bus.
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY",
             "all_proxy", "ALL_PROXY" }) {
        env.remove(QString::fromLatin1(name));
    }
    // The bus addresses are set rather than removed: without them a D-Bus library falls back to
    // its default address, while a socket path that does not exist makes the connection fail.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DISPLAY", "");
    return env;
}

// One room_probe process and every JSON line it printed.
class Probe {
public:
    // Starts the process without waiting for it. A failed start leaves it not running, which makes
    // the next waitForLine end with -1 instead of using up its cap. The error file and the log are
    // named after the probe, so probes that share a folder need different names.
    Probe(const QString& name, const QStringList& args, const QString& folder)
        : name(name)
    {
        process.setProcessEnvironment(childEnvironment());
        process.setStandardErrorFile(folder + "/" + name + ".err");
        // Connected before the start, so no output is missed. The handler holds `this` for as long
        // as `process` lives, so a Probe has to stay at its address.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { read(); });
        process.start(
            QStringLiteral(ROOM_PROBE), args + QStringList { "--log", folder + "/" + name + ".log" });
    }

    ~Probe()
    {
        // The process is ended while all members still exist: `lines` and `buffer` are declared
        // after `process`, so they are destroyed before it, and read() writes to both. This
        // matters when a failed ASSERT leaves the test before its quit command.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // One command per line. QProcess buffers the write and passes it on as the event loop runs, so
    // an answer can only appear during a wait that follows.
    void send(const QString& command) { process.write(command.toUtf8() + "\n"); }

    // The index of the first line from `from` on that matches, or -1 once the cap is reached.
    int waitForLine(const std::function<bool(const QJsonObject&)>& match, std::size_t from = 0)
    {
        int found = -1;
        waitUntil([&] {
            // Each round scans again from `from`, so a line that was there before the call counts
            // too. A caller that needs a new event passes a mark taken before its command; one
            // that needs an order of events passes the index of the event before.
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (match(lines[i])) {
                    found = int(i);
                    return true;
                }
            }
            // A probe that has exited prints nothing more, so the wait ends early. The result of
            // waitUntil is not needed, since `found` stays -1 unless a line matched.
            return process.state() == QProcess::NotRunning;
        });
        return found;
    }

    // The index the next line will get. Taken before a command is sent, it keeps older lines that
    // look the same out of the search.
    std::size_t mark() const { return lines.size(); }

    // Each line is kept as soon as it is complete.
    void read()
    {
        buffer.append(process.readAllStandardOutput());
        qsizetype end = 0;
        // Output comes in arbitrary pieces. From {"a":1}, a newline and {"b" the loop takes one
        // line and leaves the last four bytes in `buffer` until the rest arrives.
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            // A line that is no JSON object is kept as an empty one, so it still has an index, and
            // the matchers find its keys missing.
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }

    QString name;
    QProcess process;
    QByteArray buffer;
    // Lines are only appended, so an index from mark() or waitForLine stays valid for the whole
    // test. A reference to an element does not survive the next wait, since the vector may move
    // its contents.
    std::vector<QJsonObject> lines;
};

bool isUsers(const QJsonObject& line)
{
    return line.value("model") == "users";
}

// The row of `userId` in a users snapshot, empty when absent.
QJsonObject rowOf(const QJsonObject& users, const QString& userId)
{
    for (const QJsonValue& row : users.value("rows").toArray()) {
        if (row.toObject().value("id") == userId) {
            return row.toObject();
        }
    }
    // An absent user's fields are undefined, which equals neither 0 nor 1. A check such as
    // value("self") == 0 therefore also demands that the row exists.
    return QJsonObject();
}

// Copies `test` into the matcher, so a temporary lambda will do, though what that lambda captures
// by reference must outlive the wait. The model check comes first because some tests also hold
// without rows: a count of 0 fakes would otherwise accept a chat line.
std::function<bool(const QJsonObject&)> usersWhere(const std::function<bool(const QJsonObject&)>& test)
{
    return [test](const QJsonObject& line) { return isUsers(line) && test(line); };
}

// Each test gets its own platform process and folder, so no users or journal lines carry over. The
// platform port is not private to a test, so tests of this fixture cannot run side by side on the
// same port.
class TwoClientsInOneRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const int port = deployment::platformApiPort();
        {
            // Taking the port for a moment turns another program on it into a clear failure here,
            // before the probes could talk to that program. The end of the block closes the socket
            // again, which must happen before the platform starts and binds the port itself.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, quint16(port)))
                << "port " << port << " (KORVANTA_PLATFORM_API_PORT) is taken";
        }
        journalPath = folder.path() + "/journal.jsonl";
        controlPath = folder.path() + "/control.sock";
        platform.setProcessEnvironment(childEnvironment());
        platform.setStandardErrorFile(folder.path() + "/platform.err");
        platform.start(QStringLiteral(KORVANTA_LOCALPLATFORM),
            { "--scenario", "demo", "--stream-port", "0", "--web-port", "0", "--journal", journalPath,
                "--control", controlPath });
        QByteArray out;
        const bool listening = waitUntil([&] {
            // The text is gathered over all reads, since one announcement may be split between
            // two. An early exit of the platform ends the wait as well, so the count is checked
            // again afterwards.
            out.append(platform.readAllStandardOutput());
            return out.count("listening on") >= 2 || platform.state() == QProcess::NotRunning;
        });
        ASSERT_TRUE(listening && out.count("listening on") >= 2)
            << "the local platform did not start on port " << port
            << " (KORVANTA_PLATFORM_API_PORT): " << readFile(folder.path() + "/platform.err").toStdString();
    }

    void TearDown() override
    {
        // googletest calls this after a fatal failure in SetUp too, when the platform may not have
        // been started and there is nothing to end. The probes are locals of the test body, so
        // they are gone by now.
        if (platform.state() != QProcess::NotRunning) {
            // The platform is asked to end first and gets 10 seconds for it; only then is it
            // killed.
            platform.terminate();
            if (!platform.waitForFinished(10000)) {
                platform.kill();
                platform.waitForFinished(5000);
            }
        }
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so journal() then returns an empty list and
        // does not fail by itself.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // One control request on the platform's socket; its reply.
    QJsonObject control(const QJsonObject& request)
    {
        const QJsonObject reply = askPlatformControl(controlPath, request);
        if (reply.isEmpty()) {
            // Not fatal, because ASSERT cannot be used in a function that returns a value. The
            // empty reply goes back to the caller, whose check of "ok" then fails as well.
            ADD_FAILURE() << "no answer on the control socket at " << controlPath.toStdString();
        }
        return reply;
    }

    std::vector<QJsonObject> journal() const
    {
        // The file is read anew on each call, while the platform may still be writing. A last line
        // caught half written parses to an empty object that matches nothing, and a caller that
        // polls sees it whole in a later round.
        std::vector<QJsonObject> out;
        for (const QByteArray& line : readFile(journalPath).split('\n')) {
            if (!line.isEmpty()) {
                out.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return out;
    }

    // Declared before `platform` and so destroyed after it; its destructor deletes the folder with
    // the journal and the logs.
    QTemporaryDir folder;
    QString journalPath;
    QString controlPath;
    QProcess platform;
};

TEST_F(TwoClientsInOneRoom, SeeEachOtherChatMoveSurviveADropAndLeave)
{
    const QString ada = "user-ada";
    const QString grace = "user-grace";
    Probe adaProbe("ada",
        { "--user", "ada@example.com", "--password", "korvanta-demo", "--room", "demo-room" }, folder.path());
    Probe graceProbe("grace",
        { "--user", "grace@example.com", "--password", "korvanta-demo", "--code", "424242", "--room",
            "demo-room" },
        folder.path());

    // Each lists both, its own row marked.
    const auto both = [](const QString& self, const QString& other) {
        return usersWhere([self, other](const QJsonObject& users) {
            // All three must hold in one snapshot, as two snapshots could each show just one of
            // the users properly.
            return rowOf(users, self).value("self") == 1 && rowOf(users, other).value("self") == 0
                && rowOf(users, other).value("state") == "Connected";
        });
    };
    ASSERT_GE(adaProbe.waitForLine(both(ada, grace)), 0);
    ASSERT_GE(graceProbe.waitForLine(both(grace, ada)), 0);

    // Ada's chat reaches both with the server's id, and the journal has it going to both.
    adaProbe.send("chat hello from ada");
    const auto chatLine = [](const QJsonObject& line) {
        return line.value("model") == "chat"
            && line.value("added").toObject().value("text") == "hello from ada";
    };
    const int adaChat = adaProbe.waitForLine(chatLine);
    const int graceChat = graceProbe.waitForLine(chatLine);
    // Fatal, because both results are used as indexes right below and -1 would reach outside the
    // vector.
    ASSERT_GE(adaChat, 0);
    ASSERT_GE(graceChat, 0);
    const QString chatId = adaProbe.lines[adaChat].value("added").toObject().value("id").toString();
    EXPECT_FALSE(chatId.isEmpty());
    EXPECT_EQ(graceProbe.lines[graceChat].value("added").toObject().value("id").toString(), chatId);
    EXPECT_EQ(graceProbe.lines[graceChat].value("added").toObject().value("from"), ada);
    QStringList chatReceivers;
    for (const QJsonObject& line : journal()) {
        if (line.value("stream") == "toClient"
            && line.value("message").toObject().value("chatMessage").toObject().value("id") == chatId) {
            chatReceivers << line.value("user").toString();
        }
    }
    // Sorting takes the send order out of the comparison. Duplicates stay in the list, so a
    // message sent twice to one client gives three entries and fails.
    chatReceivers.sort();
    EXPECT_EQ(chatReceivers, (QStringList { ada, grace }));

    // Grace's raised hand and group move show on Ada's side.
    graceProbe.send("hand raise");
    EXPECT_GE(adaProbe.waitForLine(usersWhere(
                  [&](const QJsonObject& u) { return rowOf(u, grace).value("handState") == "Raised"; })),
        0);
    graceProbe.send("subroom group-a");
    EXPECT_GE(adaProbe.waitForLine(usersWhere(
                  [&](const QJsonObject& u) { return rowOf(u, grace).value("subroomId") == "group-a"; })),
        0);

    // The media-server lists arrive and name a best server for audio and video.
    for (Probe* probe : { &adaProbe, &graceProbe }) {
        SCOPED_TRACE(probe->name.toStdString());
        // The mark ties the answer to this request, so an earlier line with lists cannot pass for
        // it.
        const std::size_t from = probe->mark();
        probe->send("lists");
        const int lists
            = probe->waitForLine([](const QJsonObject& line) { return line.contains("lists"); }, from);
        ASSERT_GE(lists, 0);
        const QJsonObject best = probe->lines[lists].value("lists").toObject().value("best").toObject();
        EXPECT_FALSE(best.value("audio").toString().isEmpty());
        EXPECT_FALSE(best.value("video").toString().isEmpty());
    }

    // Both live-event streams connect.
    const auto liveOn = [](const QJsonObject& line) { return line.value("live") == true; };
    EXPECT_GE(adaProbe.waitForLine(liveOn), 0);
    EXPECT_GE(graceProbe.waitForLine(liveOn), 0);

    // The control drops Ada's stream: she comes back with Grace listed; Grace sees her time out
    // and connect again and never sees her leave.
    ASSERT_EQ(control({ { "cmd", "grace" }, { "seconds", 60 } }).value("ok"), true);
    // Both marks come before the drop: Grace's older snapshots already show Ada as connected, and
    // a search from the start would be content with those.
    const std::size_t adaMark = adaProbe.mark();
    const std::size_t graceMark = graceProbe.mark();
    ASSERT_EQ(control({ { "cmd", "close" }, { "user", ada }, { "mode", "reset" } }).value("ok"), true);
    const int adaLost = adaProbe.waitForLine(
        [](const QJsonObject& l) { return l.value("state") == "Connecting"; }, adaMark);
    ASSERT_GE(adaLost, 0);
    // Each search starts where the one before ended, which checks the order: connecting,
    // connected, then a users snapshot with both in it.
    const int adaBack = adaProbe.waitForLine(
        [](const QJsonObject& l) { return l.value("state") == "Connected"; }, std::size_t(adaLost));
    ASSERT_GE(adaBack, 0);
    EXPECT_GE(adaProbe.waitForLine(both(ada, grace), std::size_t(adaBack)), 0);
    const int timedOut = graceProbe.waitForLine(
        usersWhere([&](const QJsonObject& u) { return rowOf(u, ada).value("state") == "TimedOut"; }),
        graceMark);
    ASSERT_GE(timedOut, 0);
    // Starting at the timed-out snapshot matters, since one printed between the mark and the drop
    // would also show Ada as connected.
    const int reconnected = graceProbe.waitForLine(
        usersWhere([&](const QJsonObject& u) { return rowOf(u, ada).value("state") == "Connected"; }),
        std::size_t(timedOut));
    ASSERT_GE(reconnected, 0);
    // A leave followed by a new join would end in the same connected row, so every snapshot since
    // the drop is checked and not just the last.
    for (std::size_t i = graceMark; i < graceProbe.lines.size(); ++i) {
        if (isUsers(graceProbe.lines[i])) {
            EXPECT_FALSE(rowOf(graceProbe.lines[i], ada).isEmpty())
                << "Ada left on Grace's side at line " << i;
        }
    }

    // Grace leaves: her row goes on Ada's side.
    const std::size_t beforeLeave = adaProbe.mark();
    graceProbe.send("leave");
    // Ada's own row is required too, because Grace is also missing from a snapshot without any
    // rows.
    EXPECT_GE(adaProbe.waitForLine(usersWhere([&](const QJsonObject& u) {
        return rowOf(u, grace).isEmpty() && rowOf(u, ada).value("self") == 1;
    }),
                  beforeLeave),
        0);
    EXPECT_GE(graceProbe.waitForLine(
                  [](const QJsonObject& l) { return l.value("state") == "Disconnected"; }, graceMark),
        0);

    // Ada quits: her last close says QUITTING (3) and the shutdown completes without its timeout.
    adaProbe.send("quit");
    ASSERT_TRUE(waitUntil([&] { return adaProbe.process.state() == QProcess::NotRunning; }));
    // Takes over output that is still unread after the exit, so that lines.back() below really is
    // the last line printed.
    adaProbe.read();
    // The exit code has a meaning only after a normal exit, so the status is checked along with
    // it.
    EXPECT_EQ(adaProbe.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(adaProbe.process.exitCode(), 0);
    ASSERT_FALSE(adaProbe.lines.empty());
    EXPECT_EQ(adaProbe.lines.back().value("shutdown"), "completed");
    int lastReason = -1;
    for (const QJsonObject& line : journal()) {
        const QJsonObject message = line.value("message").toObject();
        if (line.value("stream") == "fromClient" && line.value("user") == ada
            && message.contains("userStreamClose")) {
            // Each match replaces the one before, so the last close in the journal counts, also if
            // the dropped stream left one earlier; -1 remains when there is none.
            lastReason = message.value("userStreamClose").toObject().value("reason").toInt();
        }
    }
    EXPECT_EQ(lastReason, 3);

    graceProbe.send("quit");
    ASSERT_TRUE(waitUntil([&] { return graceProbe.process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(graceProbe.process.exitCode(), 0);
}

TEST_F(TwoClientsInOneRoom, ProbesSendingMediaSeeEachOthersPattern)
{
    Probe adaProbe("ada",
        { "--user", "ada@example.com", "--password", "korvanta-demo", "--room", "demo-room", "--send", "audio,face" },
        folder.path());
    Probe graceProbe("grace",
        { "--user", "grace@example.com", "--password", "korvanta-demo", "--code", "424242", "--room", "demo-room",
            "--send", "audio,face" },
        folder.path());
    const auto patternOk = [](const QString& from, const QString& kind) {
        return [from, kind](const QJsonObject& line) {
            const QJsonObject down = line.value("downstream").toObject();
            // An "ok" without frames would prove nothing, so frames and bytes must have been
            // counted as well. A line without "downstream" yields an empty object and does not
            // match.
            return down.value("user") == from && down.value("kind") == kind && down.value("pattern") == "ok"
                && down.value("frames").toDouble() > 0 && down.value("bytes").toDouble() > 0;
        };
    };
    // Counter payloads over the media service, the flag over vandrel (the demo room's video).
    for (const char* kind : { "audio", "face" }) {
        SCOPED_TRACE(kind);
        const int atAda = adaProbe.waitForLine(patternOk("user-grace", kind));
        ASSERT_GE(atAda, 0);
        EXPECT_EQ(adaProbe.lines[atAda].value("downstream").toObject().value("transport"),
            QString::fromLatin1(kind) == "audio" ? "media" : "vandrel");
        EXPECT_GE(graceProbe.waitForLine(patternOk("user-ada", kind)), 0);
    }
    // The face encoder follows the camera's chain: the profile's target step (above the encoder's
    // start value), taken whole while the link is not saturated.
    const int chained = adaProbe.waitForLine([](const QJsonObject& line) {
        const QJsonObject camera = line.value("camera").toObject();
        const int target = camera.value("target").toInt();
        // For example, a target, an allowed rate and a face bitrate of 800000 each match while the
        // link is not saturated. A target of 500000 does not, since the encoder could have that
        // rate without having followed the camera.
        return target > 500000 && !camera.value("saturated").toBool() && camera.value("allowed").toInt() == target
            && line.value("bitrates").toObject().value("face").toInt() == target;
    });
    EXPECT_GE(chained, 0);

    // The commands of the media side: a quality wish for grace's face, and the saving mode, which
    // reaches the platform as ada's state.
    const std::size_t mark = adaProbe.mark();
    adaProbe.send("quality user-grace high");
    adaProbe.send("quality nobody high");
    adaProbe.send("saving minimum");
    // Both quality answers carry the same verb and differ only in `ok`: grace's face is accepted,
    // the unknown user refused. They are searched from the same mark, so their order does not
    // matter.
    const auto answered = [](const char* verb, bool ok) {
        return [verb, ok](const QJsonObject& l) { return l.value("command") == verb && l.value("ok") == ok; };
    };
    EXPECT_GE(adaProbe.waitForLine(answered("quality", true), mark), 0);
    EXPECT_GE(adaProbe.waitForLine(answered("quality", false), mark), 0);
    EXPECT_GE(adaProbe.waitForLine(answered("saving", true), mark), 0);
    // The probe's own answer does not show that the platform got the change, so the journal is
    // polled until the update is in it.
    EXPECT_TRUE(waitUntil([&] {
        for (const QJsonObject& line : journal()) {
            if (line.value("stream") == "fromClient" && line.value("user") == "user-ada"
                && line.value("message").toObject().value("userStateUpdate").toObject().value("bandwidthMode").toInt()
                    == 2) { // MINIMUM
                return true;
            }
        }
        return false;
    }));

    for (Probe* probe : { &adaProbe, &graceProbe }) {
        probe->send("quit");
        ASSERT_TRUE(waitUntil([&] { return probe->process.state() == QProcess::NotRunning; }));
        probe->read();
        EXPECT_EQ(probe->process.exitCode(), 0) << probe->name.toStdString();
        // A stream that was "ok" once may turn "bad" later, so the whole run is checked after the
        // probe has ended and its last output is read.
        for (const QJsonObject& line : probe->lines) {
            EXPECT_NE(line.value("downstream").toObject().value("pattern"), "bad")
                << probe->name.toStdString() << ": " << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

// The debug tools as the probe wires them: fake users through the platform, clones of the self user
// waiting in the waiting room, and the attendance report of the room and of grace's group.
TEST_F(TwoClientsInOneRoom, DebugToolsAndAttendanceThroughTheProbe)
{
    Probe adaProbe("ada",
        { "--user", "ada@example.com", "--password", "korvanta-demo", "--room", "demo-room" }, folder.path());
    Probe graceProbe("grace",
        { "--user", "grace@example.com", "--password", "korvanta-demo", "--code", "424242", "--room",
            "demo-room" },
        folder.path());
    ASSERT_GE(graceProbe.waitForLine(usersWhere([](const QJsonObject& users) {
        return rowOf(users, "user-grace").value("self") == 1 && rowOf(users, "user-ada").value("self") == 0;
    })),
        0);
    // Ada's side has to show this move before she asks for the attendance of group-b further down.
    graceProbe.send("subroom group-b");
    ASSERT_GE(adaProbe.waitForLine(usersWhere([](const QJsonObject& users) {
        return rowOf(users, "user-grace").value("subroomId") == "group-b";
    })),
        0);
    const auto countRows = [](const char* flag, int wanted) {
        return usersWhere([flag, wanted](const QJsonObject& users) {
            int n = 0;
            for (const QJsonValue& row : users.value("rows").toArray()) {
                // Adds up the flag over the rows, where a missing or non-numeric flag counts as 0:
                // rows with 0, 1 and 1 give 2. The sum must equal `wanted` exactly, so a snapshot
                // taken while users are still being added is passed over.
                n += row.toObject().value(QLatin1String(flag)).toInt();
            }
            return n == wanted;
        });
    };

    std::size_t from = adaProbe.mark();
    adaProbe.send("tool fake 2 vip");
    EXPECT_GE(adaProbe.waitForLine(countRows("fake", 2), from), 0);
    EXPECT_GE(graceProbe.waitForLine(countRows("fake", 2)), 0) << "fakes are the platform's";
    from = adaProbe.mark();
    adaProbe.send("tool fake off");
    EXPECT_GE(adaProbe.waitForLine(countRows("fake", 0), from), 0);
    // Starts at the newest line Grace already has, because her update may have come in during
    // Ada's wait. From the start, a snapshot from before the fakes would match.
    EXPECT_GE(graceProbe.waitForLine(countRows("fake", 0), graceProbe.mark() - 1), 0);
    graceProbe.send("tool fake 1");
    EXPECT_GE(graceProbe.waitForLine([](const QJsonObject& line) {
        return line.value("command") == "tool" && line.value("ok") == false;
    }),
        0)
        << "grace lacks the rights";

    from = adaProbe.mark();
    adaProbe.send("tool clones 3 waiting 100");
    EXPECT_GE(adaProbe.waitForLine(countRows("clone", 3), from), 0);
    // With 100, all three clones must be waiting. Nobody else in the room is, so the count is
    // exactly the clones.
    EXPECT_GE(adaProbe.waitForLine(countRows("inWaitingRoom", 3), from), 0);
    for (const char* bad :
        { "tool clones x", "tool clones 2 waiting 101", "tool fake 0", "tool fake 2 gold" }) {
        // All refusals look alike, so without a new mark the first one would also answer for the
        // commands after it.
        from = adaProbe.mark();
        adaProbe.send(bad);
        EXPECT_GE(adaProbe.waitForLine(
                      [](const QJsonObject& line) {
                          return line.value("command") == "tool" && line.value("ok") == false;
                      },
                      from),
            0)
            << bad;
    }

    // Waiting clones are no attendees; grace is one, in her group.
    from = adaProbe.mark();
    adaProbe.send("attendance");
    const int whole
        = adaProbe.waitForLine([](const QJsonObject& line) { return line.contains("attendance"); }, from);
    ASSERT_GE(whole, 0);
    const QString room = adaProbe.lines[std::size_t(whole)].value("attendance").toString();
    EXPECT_TRUE(room.contains("Grace (Arlington)")) << room.toStdString();
    EXPECT_FALSE(room.contains("(clone)")) << room.toStdString();
    // The report for the whole room has the same key, so a new mark keeps it from being taken for
    // the group's.
    from = adaProbe.mark();
    adaProbe.send("attendance group-b");
    const int group
        = adaProbe.waitForLine([](const QJsonObject& line) { return line.contains("attendance"); }, from);
    ASSERT_GE(group, 0);
    const QString groupText = adaProbe.lines[std::size_t(group)].value("attendance").toString();
    EXPECT_TRUE(groupText.contains("Grace (Arlington)")) << groupText.toStdString();
    // Ada is in the room but not in group-b, so her absence shows that the report is limited to
    // the group.
    EXPECT_FALSE(groupText.contains("Ada")) << groupText.toStdString();

    adaProbe.send("quit");
    graceProbe.send("quit");
    // Both were told to quit before the wait, so they end side by side under a single cap.
    EXPECT_TRUE(waitUntil([&] {
        return adaProbe.process.state() == QProcess::NotRunning
            && graceProbe.process.state() == QProcess::NotRunning;
    }));
}

} // namespace
