// The directory end to end: the local platform program with the demo and two headless clients
// (room_probe --directory) for ada and grace in the demo room. The room tree, the people with
// their rooms and groups, a seat moved by the control, a favourite kept across a restart, the
// meetings in their order with the create and edit links and a cancel, a toolbox action seen by
// both, transcription started by ada and followed by grace, transcript lines and their copies, and
// a company switch.
//
// The platform runs on the deployment's platform port (the probes find it there like the client
// does) with its user-stream server and web listener on free ports and its control on a private
// Unix socket.

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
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

constexpr const char* lobby = "00000000-0000-0000-0000-000000000000";

// Runs the event loop until `done` holds; the cap only keeps a broken run from hanging (the
// directory refreshes every 10 s, so a change may take one cycle).
bool waitUntil(const std::function<bool()>& done, int capMs = 40000)
{
    QDeadlineTimer cap(capMs);
    while (!done()) {
        if (cap.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY",
             "all_proxy", "ALL_PROXY" }) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DISPLAY", "");
    return env;
}

using Match = std::function<bool(const QJsonObject&)>;

// One room_probe process and every JSON line it printed.
class Probe {
public:
    Probe(const QString& name, const QStringList& args, const QString& folder)
        : name(name)
    {
        process.setProcessEnvironment(childEnvironment());
        process.setStandardErrorFile(folder + "/" + name + ".err", QIODevice::Append);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { read(); });
        process.start(
            QStringLiteral(ROOM_PROBE), args + QStringList { "--log", folder + "/" + name + ".log" });
    }

    ~Probe() { quit(); }

    void send(const QString& command) { process.write(command.toUtf8() + "\n"); }

    // Asks the probe to quit and waits for its orderly end.
    void quit()
    {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        send("quit");
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The first line from `from` on that matches, or an empty object once the cap is reached.
    QJsonObject waitFor(const Match& match, std::size_t from = 0)
    {
        QJsonObject found;
        waitUntil([&] {
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (match(lines[i])) {
                    found = lines[i];
                    return true;
                }
            }
            return process.state() == QProcess::NotRunning;
        });
        return found;
    }

    // The newest snapshot of `model` once it matches (from `from` on).
    QJsonObject waitForModel(const QString& model, const Match& match, std::size_t from = 0)
    {
        return waitFor(
            [&](const QJsonObject& line) { return line.value("model") == model && match(line); }, from);
    }

    std::size_t mark() const { return lines.size(); }

    void read()
    {
        buffer.append(process.readAllStandardOutput());
        qsizetype end = 0;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }

    QString name;
    QProcess process;
    QByteArray buffer;
    std::vector<QJsonObject> lines;
};

QJsonObject rowOf(const QJsonObject& snapshot, const QString& id, const char* key = "rows")
{
    for (const QJsonValue& row : snapshot.value(key).toArray()) {
        if (row.toObject().value("id") == id) {
            return row.toObject();
        }
    }
    return QJsonObject();
}

QStringList idsOf(const QJsonObject& snapshot)
{
    QStringList ids;
    for (const QJsonValue& row : snapshot.value("rows").toArray()) {
        ids.append(row.toObject().value("id").toString());
    }
    return ids;
}

// The room and group entries of one person.
QJsonObject seatOf(const QJsonObject& people, const QString& user, const QString& room)
{
    for (const QJsonValue& seat : rowOf(people, user).value("rooms").toArray()) {
        if (seat.toObject().value("room") == room) {
            return seat.toObject();
        }
    }
    return QJsonObject();
}

// The option `id` of a toolbox snapshot (cards and controls).
QJsonObject optionOf(const QJsonObject& toolbox, const QString& id)
{
    for (const QJsonValue& card : toolbox.value("cards").toArray()) {
        const QJsonObject option = rowOf(card.toObject(), id, "options");
        if (!option.isEmpty()) {
            return option;
        }
    }
    return rowOf(toolbox, id, "controls");
}

class DirectoryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const int port = deployment::platformApiPort();
        {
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
            out.append(platform.readAllStandardOutput());
            const qsizetype web = out.indexOf("web listening on ");
            return (web >= 0 && out.indexOf('\n', web) >= 0) || platform.state() == QProcess::NotRunning;
        });
        const qsizetype web = out.indexOf("web listening on ");
        ASSERT_TRUE(listening && web >= 0)
            << "the local platform did not start on port " << port << " (KORVANTA_PLATFORM_API_PORT)";
        // The web line comes last.
        webBase = QString::fromUtf8(out.mid(web + 17, out.indexOf('\n', web) - web - 17).trimmed());
    }

    void TearDown() override
    {
        if (platform.state() != QProcess::NotRunning) {
            platform.terminate();
            if (!platform.waitForFinished(10000)) {
                platform.kill();
                platform.waitForFinished(5000);
            }
        }
    }

    QJsonObject control(const QJsonObject& request)
    {
        const QJsonObject reply = askPlatformControl(controlPath, request);
        EXPECT_EQ(reply.value("ok"), true)
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
        return reply;
    }

    std::unique_ptr<Probe> ada()
    {
        return std::make_unique<Probe>("ada",
            QStringList { "--user", "ada@example.com", "--password", "korvanta-demo", "--room", "demo-room",
                "--directory" },
            folder.path());
    }

    QTemporaryDir folder;
    QString journalPath;
    QString controlPath;
    QString webBase;
    QProcess platform;
};

TEST_F(DirectoryEndToEnd, TwoClientsFollowTheDirectoryMeetingsToolboxAndTranscription)
{
    auto adaProbe = ada();
    Probe grace("grace",
        { "--user", "grace@example.com", "--password", "korvanta-demo", "--code", "424242", "--room",
            "demo-room", "--directory" },
        folder.path());

    // The tree: top level first, then Headquarters opened three levels deep; the meeting rooms'
    // department is no row.
    ASSERT_FALSE(
        adaProbe
            ->waitForModel("tree", [](const QJsonObject& t) { return !rowOf(t, "headquarters").isEmpty(); })
            .isEmpty());
    for (const char* node : { "headquarters", "hq-engineering", "hq-platform" }) {
        const std::size_t from = adaProbe->mark();
        adaProbe->send(QStringLiteral("expand %1 on").arg(node));
        ASSERT_EQ(adaProbe->waitFor([](const QJsonObject& l) { return l.value("command") == "expand"; }, from)
                      .value("ok"),
            true)
            << node;
    }
    const QJsonObject tree = adaProbe->waitForModel(
        "tree", [](const QJsonObject& t) { return !rowOf(t, "platform-room").isEmpty(); });
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(rowOf(tree, "demo-room").value("depth"), 1);
    EXPECT_EQ(rowOf(tree, "headquarters").value("depth"), 1);
    EXPECT_EQ(rowOf(tree, "headquarters").value("expanded"), true);
    EXPECT_EQ(rowOf(tree, "hq-engineering").value("depth"), 2);
    EXPECT_EQ(rowOf(tree, "hq-platform").value("depth"), 3);
    EXPECT_EQ(rowOf(tree, "platform-room").value("depth"), 4);
    EXPECT_TRUE(rowOf(tree, "meeting-rooms").isEmpty()) << QJsonDocument(tree).toJson().toStdString();

    // The people in their rooms and groups.
    const QJsonObject people = adaProbe->waitForModel("people", [](const QJsonObject& p) {
        return !seatOf(p, "user-katherine", "engineering-lounge").isEmpty()
            && !rowOf(p, "user-visitor").isEmpty()
            && !rowOf(p, "user-interpreter").value("city").toString().isEmpty();
    });
    ASSERT_FALSE(people.isEmpty());
    EXPECT_EQ(seatOf(people, "user-katherine", "engineering-lounge").value("group"), "lounge-pairing");
    EXPECT_EQ(seatOf(people, "user-margaret", "platform-room").value("onBreak"), true);
    EXPECT_EQ(rowOf(people, "user-linus").value("rooms").toArray().size(), 2);
    EXPECT_EQ(rowOf(people, "user-visitor").value("guest"), true);
    EXPECT_EQ(rowOf(people, "user-interpreter").value("city"), "INTERPRETER");

    // A seat moved by the control shows within a cycle.
    const std::size_t beforeMove = adaProbe->mark();
    control({ { "cmd", "present" }, { "room", "engineering-lounge" }, { "user", "user-katherine" } });
    EXPECT_FALSE(adaProbe
                     ->waitForModel(
                         "people",
                         [](const QJsonObject& p) {
                             return seatOf(p, "user-katherine", "engineering-lounge").value("group") == lobby;
                         },
                         beforeMove)
                     .isEmpty());

    // A seat in the probes' own room shows in their user lists, in its group, and goes again.
    const std::size_t beforeSeat = grace.mark();
    control({ { "cmd", "present" }, { "room", "demo-room" }, { "user", "user-katherine" },
        { "subroom", "group-a" } });
    EXPECT_FALSE(grace
                     .waitForModel(
                         "users",
                         [](const QJsonObject& u) {
                             return rowOf(u, "user-katherine").value("subroomId") == "group-a";
                         },
                         beforeSeat)
                     .isEmpty());
    const std::size_t seated = grace.mark();
    control(
        { { "cmd", "present" }, { "room", "demo-room" }, { "user", "user-katherine" }, { "leave", true } });
    EXPECT_FALSE(grace
                     .waitForModel(
                         "users",
                         [](const QJsonObject& u) {
                             return rowOf(u, "user-katherine").isEmpty() && !rowOf(u, "user-grace").isEmpty();
                         },
                         seated)
                     .isEmpty());

    // The meetings in the proxy's order (the canceled one is left out), the links and a cancel.
    const QStringList order { "meeting-all-hands", "meeting-weekly", "meeting-review", "meeting-planning",
        "meeting-lunch", "meeting-retro" };
    const QJsonObject meetings
        = adaProbe->waitForModel("meetings", [&](const QJsonObject& m) { return idsOf(m) == order; });
    ASSERT_FALSE(meetings.isEmpty());
    EXPECT_EQ(rowOf(meetings, "meeting-weekly").value("state"), "Ongoing");
    EXPECT_EQ(rowOf(meetings, "meeting-all-hands").value("state"), "Ended");
    adaProbe->send("meeting create");
    EXPECT_EQ(adaProbe->waitFor([](const QJsonObject& l) { return l.value("meetingUrl") == "create"; })
                  .value("url")
                  .toString()
                  .toStdString(),
        (webBase + "/meetings/create").toStdString());
    adaProbe->send("meeting edit meeting-weekly");
    EXPECT_EQ(adaProbe->waitFor([](const QJsonObject& l) { return l.value("meetingUrl") == "edit"; })
                  .value("url")
                  .toString()
                  .toStdString(),
        (webBase + "/meetings/edit?id=meeting-weekly").toStdString());
    adaProbe->send("meeting cancel meeting-review");
    QStringList afterCancel = order;
    afterCancel.removeAll("meeting-review");
    EXPECT_FALSE(
        adaProbe->waitForModel("meetings", [&](const QJsonObject& m) { return idsOf(m) == afterCancel; })
            .isEmpty());

    // Ada's toolbox action flips the option for both.
    const auto toolboxWith = [](const char* option, bool checked) {
        return [option, checked](const QJsonObject& t) {
            const QJsonObject o = optionOf(t, option);
            return !o.isEmpty() && o.value("checked") == checked;
        };
    };
    ASSERT_FALSE(adaProbe->waitForModel("toolbox", toolboxWith("agenda-next", false)).isEmpty());
    ASSERT_FALSE(grace.waitForModel("toolbox", toolboxWith("agenda-next", false)).isEmpty());
    EXPECT_FALSE(adaProbe->waitForModel("toolbox", toolboxWith("control-quiet", false)).isEmpty());
    std::size_t adaMark = adaProbe->mark();
    std::size_t graceMark = grace.mark();
    adaProbe->send("action agenda-next");
    EXPECT_FALSE(adaProbe->waitForModel("toolbox", toolboxWith("agenda-next", true), adaMark).isEmpty());
    const QJsonObject graceTools = grace.waitForModel("toolbox", toolboxWith("agenda-next", true), graceMark);
    ASSERT_FALSE(graceTools.isEmpty());
    EXPECT_TRUE(optionOf(graceTools, "control-quiet").isEmpty()) << "the room-wide controls are ada's only";

    // Ada starts transcription and adds a translation; grace follows.
    const auto transcription = [](bool active, const char* translation) {
        return [active, translation](const QJsonObject& t) {
            return t.value("active") == active
                && t.value("translations").toArray().contains(QString(translation));
        };
    };
    ASSERT_FALSE(grace.waitForModel("transcription", transcription(false, "de-DE")).isEmpty());
    adaProbe->send("transcription on");
    adaProbe->send("translation add it-IT");
    EXPECT_FALSE(adaProbe->waitForModel("transcription", transcription(true, "it-IT")).isEmpty());
    EXPECT_FALSE(grace.waitForModel("transcription", transcription(true, "it-IT")).isEmpty());

    // A transcript line of ada and its copies per translation reach grace; the same id again
    // replaces the text.
    graceMark = grace.mark();
    const QJsonObject sent = control({ { "cmd", "transcript" }, { "room", "demo-room" },
        { "user", "user-ada" }, { "text", "Good morning" }, { "id", "t-1" } });
    EXPECT_EQ(sent.value("messages"), 5) << "en-US and its copies in de-DE, fr-FR, es-ES and it-IT";
    const auto chatAdded = [](const QString& id) {
        return [id](const QJsonObject& l) {
            return l.value("model") == "chat" && l.value("added").toObject().value("id") == id;
        };
    };
    const QJsonObject original = grace.waitFor(chatAdded("t-1"), graceMark);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(original.value("added").toObject().value("text"), "Good morning");
    EXPECT_EQ(original.value("added").toObject().value("type"), "Transcription");
    EXPECT_EQ(original.value("added").toObject().value("from"), "user-ada");
    const QJsonObject german = grace.waitFor(chatAdded("t-1/de-DE"), graceMark);
    ASSERT_FALSE(german.isEmpty());
    EXPECT_EQ(german.value("added").toObject().value("text"), "[de-DE] Good morning");
    EXPECT_EQ(german.value("added").toObject().value("language"), "de-DE");
    graceMark = grace.mark();
    control({ { "cmd", "transcript" }, { "room", "demo-room" }, { "user", "user-ada" },
        { "text", "Good morning all" }, { "id", "t-1" } });
    const QJsonObject replaced = grace.waitFor(
        [](const QJsonObject& l) {
            return l.value("model") == "chat" && l.value("changed").toObject().value("id") == "t-1";
        },
        graceMark);
    EXPECT_EQ(replaced.value("changed").toObject().value("text"), "Good morning all");
    for (std::size_t i = graceMark; i < grace.lines.size(); ++i) {
        EXPECT_FALSE(chatAdded("t-1")(grace.lines[i])) << "no second message";
    }

    // A favourite survives a restart of the probe.
    adaMark = adaProbe->mark();
    adaProbe->send("favorite second-room on");
    EXPECT_EQ(
        adaProbe->waitFor([](const QJsonObject& l) { return l.value("command") == "favorite"; }, adaMark)
            .value("ok"),
        false)
        << "second-room is no room of this company";
    adaProbe->send("favorite hq-reception on");
    ASSERT_FALSE(
        adaProbe
            ->waitForModel(
                "rooms",
                [](const QJsonObject& r) { return rowOf(r, "hq-reception").value("favorite") == true; },
                adaMark)
            .isEmpty());
    adaProbe->quit();
    adaProbe = ada();
    EXPECT_FALSE(
        adaProbe
            ->waitForModel("rooms",
                [](const QJsonObject& r) { return rowOf(r, "hq-reception").value("favorite") == true; })
            .isEmpty());

    // Another company empties ada's directory and fills it with that company's rooms.
    ASSERT_FALSE(
        adaProbe->waitForModel("rooms", [](const QJsonObject& r) { return !rowOf(r, "demo-room").isEmpty(); })
            .isEmpty());
    adaMark = adaProbe->mark();
    adaProbe->send("company second-company");
    EXPECT_FALSE(adaProbe
                     ->waitForModel(
                         "rooms", [](const QJsonObject& r) { return idsOf(r).isEmpty(); }, adaMark)
                     .isEmpty());
    EXPECT_FALSE(
        adaProbe
            ->waitForModel(
                "rooms", [](const QJsonObject& r) { return idsOf(r) == QStringList { "second-room" }; },
                adaMark)
            .isEmpty());
}

} // namespace
