// The korvanta-mediarelay program on the deployment's default ports: its lines, a TLS handshake
// that openssl verifies with the local CA, a bad option, SIGTERM; libprotobuf's complaint about a
// bad message in its log rather than on standard error.

#include "relay_framing.h"
#include "test_certificates.h"
#include "vandrel/vandrelMain.pb.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Upper bound for a wait that succeeds as soon as its condition holds, so a passing run does not
// spend this time.
constexpr int waitMs = 20000; // only how long a failing test waits

QString program()
{
    return qEnvironmentVariable("KORVANTA_MEDIARELAY");
}

quint16 envPort(const char* name)
{
    // An unset or non-numeric variable reads as 0, which as a listening port means any free one,
    // so the probe in the first test would then pass without testing the real port.
    return static_cast<quint16>(qEnvironmentVariableIntValue(name));
}

// Starts the relay with a plain vandrel port besides the other arguments; its three lines.
QList<QByteArray> startRelay(QProcess& relay, QStringList arguments)
{
    // Port 0 lets the system choose a free port, which the caller can learn from the third line.
    // The list is taken by value, so appending here leaves the caller's arguments alone.
    relay.start(program(), arguments << QStringLiteral("--vandrel-plain-port") << QStringLiteral("0"));
    // The ASSERT_ macros return without a value and cannot stand in a function that returns a
    // list, so failures are recorded here and the caller checks the lines it gets.
    EXPECT_TRUE(relay.waitForStarted(waitMs));
    QByteArray out;
    // Output may come in pieces, so it is gathered until three line ends are in. A relay that
    // quits early ends the wait at once, and the caller then finds too few lines.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            out += relay.readAllStandardOutput();
            return out.count('\n') >= 3 || relay.state() != QProcess::Running;
        },
        waitMs))
        << relay.readAllStandardError().toStdString();
    // Without trimming, the newline after the third line would make split return a fourth, empty
    // item.
    return out.trimmed().split('\n');
}

TEST(MediaRelayProgramTest, ServesOnTheDefaultPortsAndStopsOnSigterm)
{
    const quint16 mediaPort = envPort("KORVANTA_MEDIA_PORT");
    const quint16 vandrelPort = envPort("KORVANTA_VANDREL_PORT");
    for (const auto& [name, port] : { std::pair { "KORVANTA_MEDIA_PORT", mediaPort },
             std::pair { "KORVANTA_VANDREL_PORT", vandrelPort } }) {
        // Binding the port first turns a clash with another program into a clear message. The
        // probe goes out of scope in each round, which frees the port before the relay starts.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, port))
            << name << " port " << port
            << " is taken by another program: " << probe.errorString().toStdString();
    }

    QProcess relay;
    const QList<QByteArray> lines = startRelay(relay, {});
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QByteArray("listening on 127.0.0.1:") + QByteArray::number(mediaPort));
    EXPECT_EQ(lines[1], QByteArray("vandrel listening on 127.0.0.1:") + QByteArray::number(vandrelPort));
    EXPECT_TRUE(lines[2].startsWith("vandrel-plain listening on 127.0.0.1:")) << lines[2].toStdString();

    for (const quint16 port : { mediaPort, vandrelPort }) {
        QProcess client;
        client.start(QStringLiteral("openssl"),
            { QStringLiteral("s_client"), QStringLiteral("-CAfile"),
                QString::fromUtf8(testcerts::caCertificatePath), QStringLiteral("-connect"),
                QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-verify_return_error") });
        ASSERT_TRUE(client.waitForStarted(waitMs));
        // End of input makes s_client finish after the handshake; with its input open it would
        // wait for something to send and the next line would time out.
        client.closeWriteChannel();
        ASSERT_TRUE(client.waitForFinished(waitMs));
        const QByteArray text = client.readAllStandardOutput();
        EXPECT_TRUE(text.contains("Verify return code: 0 (ok)")) << port << ": " << text.toStdString();
    }

    ::kill(static_cast<pid_t>(relay.processId()), SIGTERM);
    ASSERT_TRUE(relay.waitForFinished(waitMs));
    // A process ended by the signal itself would count as CrashExit, so NormalExit with code 0
    // shows that the relay caught SIGTERM and shut down by its own path.
    EXPECT_EQ(relay.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(relay.exitCode(), 0);
}

TEST(MediaRelayProgramTest, BadOptionsExitWithTwoNamingThem)
{
    struct Case {
        QStringList args;
        const char* named;
    };
    const Case cases[] = {
        { { QStringLiteral("--bogus") }, "bogus" },
        { { QStringLiteral("--fault"), QStringLiteral("drop=7") }, "--fault" },
        { { QStringLiteral("--port"), QStringLiteral("70000") }, "--port" },
        { { QStringLiteral("--seed"), QStringLiteral("x") }, "--seed" },
        { { QStringLiteral("--cert"), QStringLiteral("/nonexistent.pem") }, "--cert" },
    };
    for (const Case& c : cases) {
        QProcess relay;
        relay.start(program(), c.args);
        // No port is overridden in most rows, so the relay has to reject the option before it
        // begins to serve; one that kept running would fail here by timeout.
        ASSERT_TRUE(relay.waitForFinished(waitMs));
        EXPECT_EQ(relay.exitCode(), 2) << c.named;
        EXPECT_TRUE(relay.readAllStandardError().contains(c.named)) << c.named;
    }
}

TEST(MediaRelayProgramTest, ProtobufsComplaintGoesToTheLogNotStandardError)
{
    QProcess relay;
    const QList<QByteArray> lines = startRelay(relay,
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--vandrel-port"),
            QStringLiteral("0") });
    // With fewer than three lines value(2) is empty, the number reads as 0 and the assertion below
    // stops the test. A line ending in ":41234" gives 41234.
    const QByteArray plainLine = lines.value(2);
    const quint16 plainPort = static_cast<quint16>(plainLine.mid(plainLine.lastIndexOf(':') + 1).toUInt());
    ASSERT_NE(plainPort, 0) << plainLine.toStdString();

    // A stream request whose stream id (a proto3 string) is not UTF-8.
    vandrel::VandrelMsgFromClient request;
    // The id is set as two valid characters and swapped after serializing, so this process's own
    // protobuf has nothing to complain about. The two new bytes keep the length field right; 0xC3
    // opens a two-byte character that 0x28 cannot continue.
    request.mutable_streamrequest()->set_streamid("@@");
    std::string body = request.SerializeAsString();
    body.replace(body.find("@@"), 2, "\xC3\x28");
    std::string frame;
    ASSERT_TRUE(mediarelay::makeVandrelFrame(frame, body));
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), plainPort);
    ASSERT_TRUE(client.waitForConnected(waitMs));
    // The write is queued; the event loop run by qWaitFor below sends it.
    client.write(frame.data(), static_cast<qint64>(frame.size()));
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += relay.readAllStandardOutput();
            return out.contains("category=protobuf") || relay.state() != QProcess::Running;
        },
        waitMs))
        << out.toStdString();
    EXPECT_TRUE(out.contains("invalid UTF-8")) << out.toStdString();

    ::kill(static_cast<pid_t>(relay.processId()), SIGTERM);
    ASSERT_TRUE(relay.waitForFinished(waitMs));
    EXPECT_EQ(relay.exitCode(), 0);
    // Read after the process has ended, so that a complaint written late, during shutdown, is
    // caught too.
    const QByteArray errors = relay.readAllStandardError();
    EXPECT_FALSE(errors.contains("UTF-8")) << errors.toStdString();
}

} // namespace
