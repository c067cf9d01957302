// The korvanta-localplatform program from the outside: its demo replies through the generated
// stubs, UNIMPLEMENTED, an injected delay and status metadata, the web listener's line and 404,
// the journal, its exit codes, and libprotobuf's complaint about a bad request in its log rather
// than on standard error.

#include <csignal>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <google/protobuf/stubs/logging.h>
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "authServiceV2/authService.grpc.pb.h"
#include "clientService/clientService.grpc.pb.h"
#include "companyService/settingsService.grpc.pb.h"
#include "https_request.h"
#include "meetingService/meeting.grpc.pb.h"
#include "roomService/roomService.grpc.pb.h"
#include "test_certificates.h"

namespace {

// A file that can't be opened fails the running test through EXPECT_TRUE, but the function still
// returns, with an empty string, so the caller carries on with no content.
std::string readAll(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
}

// One run of the program as a child process, owned by the test. Its start-up lines are read from
// standard output in the order they are printed, so the wait methods must be called in that order:
// platform port, user-stream port, then web port. A test that leaves early through an ASSERT still
// gets its child stopped by the destructor.
class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        process.setProgram(QStringLiteral(KORVANTA_LOCALPLATFORM));
        process.setArguments(arguments);
        // start() does not wait for the child. A program that can't be started shows up later, as
        // an empty line from nextLine() and so as port 0.
        process.start();
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            // The wait lets the killed child be collected before the QProcess member is destroyed.
            process.waitForFinished();
        }
    }

    // The port from the next line, "listening on 127.0.0.1:PORT", or 0.
    int waitForPort() { return portOfNextLine(QStringLiteral("listening on 127.0.0.1:")); }
    // The port from the next line, the web listener's, or 0.
    int waitForWebPort() { return portOfNextLine(QStringLiteral("web listening on https://127.0.0.1:")); }

    int portOfNextLine(const QString& prefix)
    {
        QString line = nextLine();
        // The media relay's line comes before the last two; it is read on its own.
        if (line.startsWith(QStringLiteral("media relay on "))) {
            // Kept for the media relay test, since the line is consumed here and can't be read
            // from the process again.
            relayLine = line;
            line = nextLine();
        }
        EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString();
        return line.startsWith(prefix) ? line.mid(prefix.size()).toInt() : 0;
    }

    // The next whole line of standard output without its line end, or a null string when the child
    // exits or stays silent for 20 seconds. The limit applies to each wait for more data, not to
    // the whole call.
    QString nextLine()
    {
        // Buffered lines are looked for before waiting: several may arrive in one read, and
        // waitForReadyRead() reports new data only, so waiting first could block with the wanted
        // line already here. Looping also covers a line that arrives in pieces.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000)) {
                return QString();
            }
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    // Asks the child to stop and returns its exit code, or -1 when the signal itself ended it. A
    // result of 0 therefore shows that the program caught SIGTERM and left in its own way.
    int terminate()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        EXPECT_TRUE(process.waitForFinished(20000));
        // exitCode() means something only after a normal exit, hence the check of exitStatus()
        // first.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
    // Empty until portOfNextLine() has met the relay's line, which is by the second waitForPort().
    QString relayLine;
};

// A TLS channel that accepts only certificates issued by the test CA. The channel connects lazily,
// so a wrong port or a rejected certificate appears as a failed status on the first call and not
// here.
std::shared_ptr<grpc::Channel> channelTo(int port)
{
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = readAll(testcerts::caCertificatePath);
    return grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::SslCredentials(options));
}

std::string metadataValue(const std::multimap<grpc::string_ref, grpc::string_ref>& metadata, const char* key)
{
    const auto it = metadata.find(key);
    return it == metadata.end() ? std::string("<none>") : std::string(it->second.data(), it->second.size());
}

// The order of the calls is part of the test: each one leaves a journal line, and the checks at
// the end pick lines by index. Ping is 0, CheckVersion 1, getVanityDomain 2, CanCreate 3, Create
// 4, RoomInfo 5, the login 6 and the web request 7. A call added or moved here changes those
// indexes and the expected count of 8.
TEST(LocalPlatformProgramTest, AnswersJournalsAndStopsOnSigterm)
{
    // gRPC reads these variables when it connects and would send even loopback calls through the
    // proxy they name, so they go before the first channel is made.
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy" }) {
        unsetenv(name);
    }
    QTemporaryDir dir;
    const QString journalPath = dir.filePath(QStringLiteral("journal.jsonl"));
    const QString scenarioPath = dir.filePath(QStringLiteral("scenario.json"));
    QFile scenario(scenarioPath);
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    // The values the calls below rely on: build 99 is under the minimum of 100, c1 has a vanity
    // domain, CanCreate has a canned reply, and RoomInfo fails with gRPC status 14, UNAVAILABLE,
    // its metadata placed in the initial part only.
    scenario.write(R"({
        "minimumBuild": 100,
        "companies": [{"id": "c1", "name": "C1", "vanityDomain": "c1.example"}],
        "users": [{"id": "u1", "email": "u@example.com", "password": "pw-secret", "companies": ["c1"]}],
        "faults": [
          {"method": "/clientService.clientService/Ping", "delayMs": 300, "times": 1},
          {"method": "/clientService.clientService/RoomInfo", "grpcStatus": 14, "grpcMessage": "away",
           "statusMetadata": {"status": "1049", "message": "late", "in": "initial"}}
        ],
        "replies": {"/meetingService.meeting/CanCreate": {"replyInfo": {"statusMessage": "canned"}}}
    })");
    // Closing writes out the buffered text, which must be on disk before the program starts and
    // reads it.
    scenario.close();

    // Port 0 lets the system pick a free port, so the real numbers are known only from the printed
    // lines.
    Program program({ QStringLiteral("--scenario"), scenarioPath, QStringLiteral("--port"),
        QStringLiteral("0"), QStringLiteral("--stream-port"), QStringLiteral("0"),
        QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--journal"), journalPath });
    const int port = program.waitForPort();
    ASSERT_GT(port, 0);
    // The user-stream server's own line follows the platform's, the web listener's comes last.
    const int streamPort = program.waitForPort();
    ASSERT_GT(streamPort, 0);
    EXPECT_NE(streamPort, port);
    const int webPort = program.waitForWebPort();
    ASSERT_GT(webPort, 0);
    EXPECT_NE(webPort, port);
    EXPECT_NE(webPort, streamPort);
    const auto channel = channelTo(port);

    {
        // Delayed once, then answered.
        grpc::ClientContext context;
        clientService::PingRequest request;
        clientService::PingReply reply;
        EXPECT_TRUE(clientService::clientService::NewStub(channel)->Ping(&context, request, &reply).ok());
    }
    {
        grpc::ClientContext context;
        clientService::CheckVersionRequest request;
        request.set_clientversion(99);
        clientService::CheckVersionReply reply;
        ASSERT_TRUE(
            clientService::clientService::NewStub(channel)->CheckVersion(&context, request, &reply).ok());
        // The outdated build is reported inside the reply; the gRPC status itself is OK, which is
        // why that is asserted first.
        EXPECT_EQ(reply.replyinfo().statuscode(), 1042);
    }
    {
        grpc::ClientContext context;
        companyService::GetVanityDomainRequest request;
        request.set_companyid("c1");
        companyService::GetVanityDomainReply reply;
        ASSERT_TRUE(companyService::SettingsService::NewStub(channel)
                        ->getVanityDomain(&context, request, &reply)
                        .ok());
        EXPECT_EQ(reply.domain(), "c1.example");
    }
    {
        grpc::ClientContext context;
        meetingService::CanCreateRequest request;
        meetingService::CanCreateReply reply;
        ASSERT_TRUE(meetingService::meeting::NewStub(channel)->CanCreate(&context, request, &reply).ok());
        EXPECT_EQ(reply.replyinfo().statusmessage(), "canned");
    }
    {
        grpc::ClientContext context;
        roomService::RoomCreateRequest request;
        roomService::RoomCreateReply reply;
        // The scenario holds nothing for Create, and the program has to say so with a status
        // rather than with an empty successful reply.
        EXPECT_EQ(roomService::roomService::NewStub(channel)->Create(&context, request, &reply).error_code(),
            grpc::StatusCode::UNIMPLEMENTED);
    }
    {
        grpc::ClientContext context;
        clientService::RoomInfoRequest request;
        clientService::RoomInfoReply reply;
        const grpc::Status status
            = clientService::clientService::NewStub(channel)->RoomInfo(&context, request, &reply);
        EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAVAILABLE);
        EXPECT_EQ(metadataValue(context.GetServerInitialMetadata(), "korvanta.status"), "1049");
        // The fault asks for "in": "initial", so the trailing part must stay without the key. The
        // failed login below carries its code in both parts.
        EXPECT_EQ(metadataValue(context.GetServerTrailingMetadata(), "korvanta.status"), "<none>");
    }
    {
        grpc::ClientContext context;
        authService::v2::AuthenticateUsernamePasswordRequest request;
        request.set_username("u@example.com");
        // Its 8 characters are what the journal check expects as the recorded length; the text
        // itself must not turn up in the journal.
        request.set_password("wrong-pw");
        authService::v2::AuthenticateUsernamePasswordReply reply;
        const grpc::Status status
            = authService::v2::AuthService::NewStub(channel)->AuthenticateUsernamePassword(
                &context, request, &reply);
        EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAUTHENTICATED);
        EXPECT_EQ(metadataValue(context.GetServerInitialMetadata(), "korvanta.status"), "1002");
        EXPECT_EQ(metadataValue(context.GetServerTrailingMetadata(), "korvanta.status"), "1002");
    }
    EXPECT_EQ(testweb::request(webPort, "GET", "/nowhere?x=1").status, 404);
    {
        // A second program cannot have the web port: exit code 2, the listener named.
        QProcess taken;
        // No media port is given here either, and a taken media port also ends in exit code 2. The
        // check for "web listener" in the error text is what ties this exit to the web port.
        taken.start(QStringLiteral(KORVANTA_LOCALPLATFORM),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"),
                QStringLiteral("0"), QStringLiteral("--web-port"), QString::number(webPort) });
        ASSERT_TRUE(taken.waitForFinished(20000));
        EXPECT_EQ(taken.exitCode(), 2);
        EXPECT_TRUE(taken.readAllStandardError().contains("web listener"));
    }
    // The journal is read only after the program has exited, when nothing more can be added to it.
    EXPECT_EQ(program.terminate(), 0);

    QFile journal(journalPath);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray text = journal.readAll();
    EXPECT_FALSE(text.contains("wrong-pw"));
    // Trimming drops the last line end; without it split() would add an empty ninth entry.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    // An ASSERT, because the code below indexes up to lines[7] and must not run on a shorter list.
    ASSERT_EQ(lines.size(), 8);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("path"), "/clientService.clientService/Ping");
    EXPECT_TRUE(first.value("peer").toString().startsWith("ipv4:127.0.0.1:"));
    const QJsonObject login = QJsonDocument::fromJson(lines[6]).object();
    EXPECT_EQ(login.value("request").toObject().value("password").toObject().value("length"), 8);
    // 16 is the number of UNAUTHENTICATED, the status the login call received.
    EXPECT_EQ(login.value("outcome").toObject().value("grpcStatus"), 16);
    const QJsonObject web = QJsonDocument::fromJson(lines[7]).object();
    EXPECT_EQ(web.value("web"), "GET");
    // The request was for "/nowhere?x=1"; the journal splits it at the question mark and keeps the
    // query in a field of its own.
    EXPECT_EQ(web.value("path"), "/nowhere");
    EXPECT_EQ(web.value("query"), "x=1");
    EXPECT_EQ(web.value("status"), 404);
}

TEST(LocalPlatformProgramTest, ControlSocketIsPrivateAnswersAndGoesAtExit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("control.sock"));
    Program program(
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"), QStringLiteral("0"),
            QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--control"), path });
    ASSERT_GT(program.waitForPort(), 0);
    // Kept to be compared with the port that the "state" command reports over the control socket.
    const int streamPort = program.waitForPort();
    ASSERT_GT(streamPort, 0);
    struct stat info { };
    // There is no wait or retry before this, so the socket has to exist by the time the
    // user-stream port is printed.
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the permission bits together with setuid, setgid and sticky, so the test
    // holds only when the mode is exactly read and write for the owner.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    QLocalSocket control;
    control.connectToServer(path);
    ASSERT_TRUE(control.waitForConnected(20000));
    // Sends one line and parses the one line that comes back. On a timeout the object is empty,
    // and the comparisons below then fail because the looked-up values are undefined.
    const auto ask = [&](const QByteArray& line) {
        control.write(line + "\n");
        control.flush();
        while (!control.canReadLine()) {
            if (!control.waitForReadyRead(20000)) {
                return QJsonObject();
            }
        }
        return QJsonDocument::fromJson(control.readLine()).object();
    };
    EXPECT_EQ(ask(R"({"cmd":"state"})").value("state").toObject().value("streamPort").toInt(), streamPort);
    // Broken JSON must get a refusal and leave the connection usable, as the next request goes
    // over the same socket. A missing "ok" would be undefined, which does not equal false.
    EXPECT_EQ(ask("{]").value("ok"), false);
    // The program found the second local key for its spare listener.
    EXPECT_TRUE(ask(R"({"cmd":"tcpHost","room":"demo-room","listener":"secondKey"})")
                    .value("tcpHost")
                    .toString()
                    .startsWith("127.0.0.1:"));
    EXPECT_EQ(program.terminate(), 0);
    // A clean stop removes the socket file, which also frees the path for the plain file created
    // next.
    EXPECT_FALSE(QFile::exists(path));

    // A path that is taken is refused with exit code 2.
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    QProcess refused;
    refused.start(QStringLiteral(KORVANTA_LOCALPLATFORM),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"), QStringLiteral("0"),
            QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--control"), path });
    ASSERT_TRUE(refused.waitForFinished(20000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(refused.readAllStandardError().contains(path.toUtf8()));
}

// One control request line on `control`, its reply (empty when none came).
QJsonObject askControl(QLocalSocket& control, const QByteArray& line)
{
    // The line end marks the end of a request, so `line` itself must not contain one.
    control.write(line + "\n");
    control.flush();
    // A reply may arrive in parts; reading starts only when its line end is in the buffer, so the
    // JSON is parsed whole.
    while (!control.canReadLine()) {
        if (!control.waitForReadyRead(20000)) {
            return QJsonObject();
        }
    }
    return QJsonDocument::fromJson(control.readLine()).object();
}

// Runs without a scenario, so names such as demo-room, demo-company and user-linus come from the
// program's own data. One program and one control connection serve all the rows and the web
// requests after them, which means state carries over from step to step.
TEST(LocalPlatformProgramTest, DirectoryCommandsAndToolboxRoutes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("control.sock"));
    Program program(
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"), QStringLiteral("0"),
            QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--control"), path });
    ASSERT_GT(program.waitForPort(), 0);
    ASSERT_GT(program.waitForPort(), 0);
    const int webPort = program.waitForWebPort();
    ASSERT_GT(webPort, 0) << "the web line comes last";
    QLocalSocket control;
    control.connectToServer(path);
    ASSERT_TRUE(control.waitForConnected(20000));

    // Each new command, accepted and refused with its reason.
    const struct {
        const char* line;
        const char* error; // empty: accepted
    } rows[] = {
        { R"({"cmd":"toolbox","room":"demo-room","toolbox":{"cards":[{"id":"c","options":[{"id":"ok","action":"post"},{"id":"bad","action":"fail"}]}]}})",
            "" },
        { R"({"cmd":"toolbox","room":"demo-room","toolbox":{"cards":[{"id":"c","options":[{"id":"x","action":"jump"}]}]}})",
            "expected post or fail" },
        { R"({"cmd":"toolbox","room":"nowhere","toolbox":{}})", "no such room" },
        { R"({"cmd":"meeting","company":"demo-company","id":"m-new","title":"New","startMinutes":30})", "" },
        { R"({"cmd":"meeting","company":"demo-company","id":"m-new","remove":true})", "" },
        { R"({"cmd":"meeting","company":"demo-company","id":"m-new","state":"LATE"})", "expected SCHEDULED" },
        { R"({"cmd":"meeting","company":"no-company","id":"m"})", "no such company" },
        { R"({"cmd":"room","company":"demo-company","id":"r-new","name":"New","type":2,"sort":9})", "" },
        { R"({"cmd":"room","id":"r-new","name":"Renamed"})", "" },
        { R"({"cmd":"room","id":"r-new","remove":true})", "" },
        { R"({"cmd":"room","id":"r-other","name":"No company"})", "needs 'company'" },
        { R"({"cmd":"room","id":"headquarters","remove":true})", "rooms sit under the room" },
        { R"({"cmd":"present","room":"demo-room","user":"user-linus","subroom":"group-a"})", "" },
        { R"({"cmd":"present","room":"demo-room","user":"user-linus","leave":true})", "" },
        { R"({"cmd":"present","room":"demo-room","user":"user-linus","leave":true})", "has no seat" },
        { R"({"cmd":"present","room":"demo-room","user":"user-linus","subroom":"no-group"})",
            "no such subroom" },
        { R"({"cmd":"transcript","room":"demo-room","user":"user-ada","text":"hello"})",
            "transcription is not active" },
        { R"({"cmd":"transcript","room":"nowhere","user":"user-ada","text":"hello"})", "no such room" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const QJsonObject reply = askControl(control, row.line);
        // Accepted and refused are both checked: "ok" must be true exactly for the rows without an
        // error text.
        EXPECT_EQ(reply.value("ok").toBool(), *row.error == '\0');
        EXPECT_TRUE(reply.value("error").toString().contains(QLatin1String(row.error)))
            << reply.value("error").toString().toStdString();
    }

    // The toolbox routes: POST of a form only.
    const QByteArray form = "application/x-www-form-urlencoded";
    const auto get = testweb::request(webPort, "GET", "/toolbox/post?room=demo-room&option=ok");
    EXPECT_EQ(get.status, 405);
    // Header names are not case-sensitive, so the head is lowered before the search.
    EXPECT_TRUE(get.head.toLower().contains("allow: post")) << get.head.toStdString();
    // Method, route and option are all right here; the content type alone leads to 415.
    EXPECT_EQ(
        testweb::request(webPort, "POST", "/toolbox/post?room=demo-room&option=ok", "text/plain").status,
        415);
    EXPECT_EQ(testweb::request(webPort, "POST", "/toolbox/post?room=demo-room&option=ok", form).status, 200);
    // 500 is the answer a "fail" option is there to give, not a sign that the program broke.
    EXPECT_EQ(testweb::request(webPort, "POST", "/toolbox/fail?room=demo-room&option=bad", form).status, 500);
    EXPECT_EQ(testweb::request(webPort, "POST", "/toolbox/post?room=demo-room&option=bad", form).status, 404)
        << "a fail option is no post option";
    // An unknown route is 404 even for GET, while GET on a known one is 405, so the path has to be
    // judged before the method.
    EXPECT_EQ(testweb::request(webPort, "GET", "/toolbox/elsewhere").status, 404);
    EXPECT_EQ(program.terminate(), 0);
}

TEST(LocalPlatformProgramTest, WebListenerDefaultsToTheDeploymentPort)
{
    // The web port is left out on purpose; the other two are 0 so that only the default is put to
    // the test.
    Program program({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"),
        QStringLiteral("0") });
    ASSERT_GT(program.waitForPort(), 0);
    // If the program gives up during start-up, this line is missing and the port is 0, so its
    // standard error is added to the failure message.
    ASSERT_GT(program.waitForPort(), 0)
        << "port " << KORVANTA_WEB_PORT
        << " (KORVANTA_WEB_PORT) may be taken: " << program.process.readAllStandardError().toStdString();
    EXPECT_EQ(program.waitForWebPort(), KORVANTA_WEB_PORT)
        << "port " << KORVANTA_WEB_PORT << " (KORVANTA_WEB_PORT) taken?";
    EXPECT_EQ(program.terminate(), 0);
}

TEST(LocalPlatformProgramTest, BadOptionsAndScenariosExitWithTwo)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "shoeSize" is a key the program does not accept; it has to be refused by name rather than
    // skipped.
    file.write(R"({"users": [{"id": "u", "companies": ["c"], "shoeSize": 4}]})");
    file.close();
    // One start that must fail, with the text its error output has to contain so that the user can
    // find the culprit.
    struct Case {
        QStringList arguments;
        const char* named;
    } cases[] = {
        { { QStringLiteral("--colour") }, "--colour" },
        { { QStringLiteral("--port"), QStringLiteral("http") }, "--port" },
        { { QStringLiteral("--stream-port"), QStringLiteral("70000") }, "--stream-port" },
        { { QStringLiteral("--web-port"), QStringLiteral("65536") }, "--web-port" },
        { { QStringLiteral("--web-port"), QStringLiteral("-1") }, "--web-port" },
        { { QStringLiteral("--web-port") }, "--web-port" },
        { { QStringLiteral("--scenario"), bad }, "shoeSize" },
        { { QStringLiteral("--scenario"), dir.filePath(QStringLiteral("missing.json")) }, "missing.json" },
        { { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--key"),
              QStringLiteral("/nonexistent/k.pem") },
            "/nonexistent/k.pem" },
    };
    // The numeric cases sit just outside the valid range: 65536 is one above the highest port,
    // 65535, and -1 is below 0. An option without its value is refused as well. Each child must
    // end by itself; one that kept running would fail the wait after 20 seconds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        QProcess process;
        process.start(QStringLiteral(KORVANTA_LOCALPLATFORM), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains(c.named));
    }
}

TEST(LocalPlatformProgramTest, ProtobufsComplaintGoesToTheLogNotStandardError)
{
    // Repeated here because this test also makes a gRPC call and may be run on its own.
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy" }) {
        unsetenv(name);
    }
    Program program({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"),
        QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0") });
    const int port = program.waitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(program.waitForPort(), 0);

    // A room id (a proto3 string) that is not UTF-8; this side's own complaint is silenced.
    clientService::RoomInfoRequest request;
    // 0xC3 opens a two-byte sequence whose second byte must lie between 0x80 and 0xBF; 0x28 is a
    // plain "(", so the pair is invalid.
    request.set_roomid("\xC3\x28");
    clientService::RoomInfoReply reply;
    grpc::ClientContext context;
    grpc::Status status;
    {
        // The silencer works for this process only, so the program's own message is untouched. The
        // braces end it right after the call.
        const google::protobuf::LogSilencer quiet;
        status = clientService::clientService::NewStub(channelTo(port))->RoomInfo(&context, request, &reply);
    }
    EXPECT_FALSE(status.ok());
    QByteArray out = program.process.readAllStandardOutput();
    // What is already buffered is examined before waiting, since the log line may have arrived
    // during the call. The text is collected across reads until the category shows up or 20
    // seconds pass without output.
    while (!out.contains("category=protobuf") && program.process.waitForReadyRead(20000)) {
        out += program.process.readAllStandardOutput();
    }
    EXPECT_TRUE(out.contains("category=protobuf") && out.contains("invalid UTF-8")) << out.toStdString();
    EXPECT_EQ(program.terminate(), 0);
    // Read after the exit, so that it covers everything the program wrote there up to its end.
    const QByteArray errors = program.process.readAllStandardError();
    EXPECT_FALSE(errors.contains("UTF-8")) << errors.toStdString();
}

} // namespace

TEST(LocalPlatformProgramTest, MediaRelayTakesTheDeploymentsPortsAndATakenOneIsNamed)
{
    Program program({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"),
        QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0") });
    ASSERT_GT(program.waitForPort(), 0);
    ASSERT_GT(program.waitForPort(), 0);
    // Compared only after the second waitForPort(), the call by which the relay's line has been
    // read and stored.
    EXPECT_EQ(program.relayLine.toStdString(),
        "media relay on 127.0.0.1:" + std::to_string(KORVANTA_MEDIA_PORT) + " (media) and 127.0.0.1:"
            + std::to_string(KORVANTA_VANDREL_PORT) + " (vandrel)");
    ASSERT_GT(program.waitForWebPort(), 0);

    // A second program on the same media port exits with 2 and names the port; 0 picks free ones.
    struct Row {
        QStringList media;
        int exitCode;
        std::string named;
    } rows[] = {
        { {}, 2, "media port " + std::to_string(KORVANTA_MEDIA_PORT) },
        { { QStringLiteral("--media-port"), QStringLiteral("0") }, 2,
            "vandrel port " + std::to_string(KORVANTA_VANDREL_PORT) },
        { { QStringLiteral("--media-port"), QStringLiteral("0"), QStringLiteral("--vandrel-port"),
              QStringLiteral("0") },
            0, "" },
        { { QStringLiteral("--vandrel-port"), QStringLiteral("x") }, 2, "--vandrel-port" },
        { { QStringLiteral("--media-port"), QStringLiteral("65536") }, 2, "--media-port" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.named);
        Program second(QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stream-port"),
                           QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0") }
            + row.media);
        // A program that starts well does not end by itself, so this row reads the ports and stops
        // it instead of waiting for an exit.
        if (row.exitCode == 0) {
            ASSERT_GT(second.waitForPort(), 0);
            ASSERT_GT(second.waitForPort(), 0);
            EXPECT_TRUE(second.relayLine.startsWith(QStringLiteral("media relay on 127.0.0.1:")));
            // Port 0 must lead to a free port and not fall back to the default, which the first
            // program still holds.
            EXPECT_FALSE(second.relayLine.contains(QString::number(KORVANTA_MEDIA_PORT)));
            EXPECT_EQ(second.terminate(), 0);
            continue;
        }
        ASSERT_TRUE(second.process.waitForFinished(20000));
        EXPECT_EQ(second.process.exitCode(), row.exitCode);
        const std::string errors = second.process.readAllStandardError().toStdString();
        EXPECT_NE(errors.find(row.named), std::string::npos) << errors;
    }
    // Stopped only now: the first program has to hold both default ports while the rows run, or
    // the collisions would not happen.
    EXPECT_EQ(program.terminate(), 0);
}
