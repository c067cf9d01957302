// The local platform's control, in process and on its Unix socket: every command's reply and
// effect, malformed lines, what raw TLS streams see of push, raw, close (FIN or reset), stall and
// a held join, and the tcpHost overrides with their spare listeners.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "authService/authenticationService.grpc.pb.h"
#include "authServiceV2/authService.grpc.pb.h"
#include "clientService/clientService.grpc.pb.h"
#include "control_socket.h"
#include "liveService/event.grpc.pb.h"
#include "local_platform.h"
#include "platform_control.h"
#include "platform_state.h"
#include "spin_until.h"
#include "stream_framing.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace {

using localplatform::PlatformControl;

// EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. An
// unreadable file therefore marks the test failed but still returns the text as it stands, so the
// first failure naming a path is the one to look at. The fixture also calls this from its member
// initializers, before SetUp runs.
std::string readText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// The starting point of client events that act for a user: the caller adds the payload, such as a
// ping or a move, to the event returned. The hello in RawStream::join is built without it, because
// it carries no token.
clientService::TCPClientEvent withToken(const std::string& token)
{
    clientService::TCPClientEvent event;
    event.mutable_accessinfo()->set_accesstoken(token);
    return event;
}

// A raw TLS stream to the user-stream server, reading server events with the platform's framing.
class RawStream {
public:
    // Blocks until the TLS handshake is done, for at most 20 seconds, so a constructed stream can
    // be written to at once. The certificate is not checked, as these tests are about what travels
    // inside the stream. A failed handshake is an EXPECT, which a constructor allows where ASSERT
    // does not compile.
    explicit RawStream(int port)
    {
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
        EXPECT_TRUE(socket.waitForEncrypted(20000)) << socket.errorString().toStdString();
    }

    // The flush hands the bytes to the system right away. Without it they would stay in Qt's write
    // buffer until an event loop ran, and a test that next looks only at the server's side could
    // wait for bytes that never left.
    void write(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void send(const clientService::TCPClientEvent& event) { write(localplatform::makeStreamFrame(event)); }
    // Sends two frames back to back, the hello and then the request for the room, and waits for
    // neither answer. Callers must read until the event they need before they rely on the join
    // having taken place.
    void join(const std::string& token, const std::string& room = "demo-room")
    {
        clientService::TCPClientEvent hello;
        hello.mutable_hello()->set_ostype("linux");
        clientService::TCPClientEvent join = withToken(token);
        join.mutable_userstreamrequest()->set_roomid(room);
        send(hello);
        send(join);
    }

    // Reads until `done` holds for the events so far (or the stream ended).
    bool readUntil(const std::function<bool(const std::vector<clientService::TCPServerEvent>&)>& done)
    {
        // Each pass drains the socket, cuts off the complete frames and then asks `done`. It asks
        // even when nothing has arrived, so a predicate that uses events.back() needs at least one
        // event from before. Events pile up across calls, so one read by an earlier call can
        // satisfy a later `done` immediately.
        return spinUntil([&] {
            buffer.append(socket.readAll());
            clientService::TCPServerEvent event;
            // Stops at the first result other than a whole frame and leaves the remaining bytes in
            // `buffer`. A frame that arrives in two parts is thus completed on a later pass, and
            // the raw push test can look at stray bytes that never form a frame.
            while (localplatform::takeStreamFrame(buffer, event) == localplatform::FrameResult::Frame) {
                events.push_back(event);
                // The same message object is filled again for the next frame, so it is emptied
                // here to keep a field of one event from showing up in the next.
                event.Clear();
            }
            return done(events);
        });
    }
    // Looks at the whole history, not just at new events, and at the status alone. Waiting for
    // USER_UPDATE ends with the first such event about any user; where the user matters, tests
    // combine readUntil with indexOf.
    bool readUntilStatus(int status)
    {
        return readUntil([status](const auto& all) {
            return std::any_of(all.begin(), all.end(),
                [status](const auto& e) { return e.replyinfo().statuscode() == status; });
        });
    }
    // The position of the first event with `status` (and `userId` when set), or -1.
    int indexOf(int status, const std::string& userId = std::string()) const
    {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].replyinfo().statuscode() == status
                && (userId.empty() || events[i].userstreamreply().userid() == userId)) {
                return int(i);
            }
        }
        return -1;
    }

    // Public because tests go beneath this class: the close test duplicates the socket's
    // descriptor to see how the TCP connection itself ends.
    QSslSocket socket;
    // Received bytes that do not make up a whole frame yet.
    QByteArray buffer;
    // Events in order of arrival, since construction or since a test last cleared them. Positions
    // in it are compared to prove ordering, and a reference into it is void once further reading
    // makes the vector grow.
    std::vector<clientService::TCPServerEvent> events;
};

// Gives each test its own platform, stream server and control, so faults, overrides and fake users
// do not carry over from one test to the next. Most checks act through the control and observe
// from outside, over a raw stream or a gRPC call.
class Control : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY",
                 "all_proxy", "ALL_PROXY" }) {
            unsetenv(name);
        }
        std::string error;
        // Port 0 leaves the choice of a free port to the system, so tests ask port() for the real
        // one. The stream server works on the platform and is started after it. If either start
        // fails, the ASSERT skips the test body, but TearDown still runs.
        ASSERT_TRUE(platform.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        // Issued straight from the platform's state, which spares each test a log-in. The same
        // token serves for gRPC requests and for joining on a stream.
        adaToken = platform.state().issueAccessToken("user-ada", "demo-company");
        graceToken = platform.state().issueAccessToken("user-grace", "demo-company");
    }

    void TearDown() override
    {
        // The reverse of the start order: the stream server uses the platform, so it ends first.
        streams.stop();
        platform.stop();
    }

    QJsonObject state() { return control.state(); }
    // An unknown room and an empty one both give an empty array, because reading through an absent
    // JSON value yields an empty one. A size of 0 alone does not prove that the room exists. Tests
    // index the result by position, with the user who joined first at 0.
    QJsonArray users(const char* room = "demo-room")
    {
        return state().value("rooms").toObject().value(room).toObject().value("users").toArray();
    }
    // An id that is not in the state gives an empty object, whose flags all read as false. A check
    // that a flag is true therefore also proves that the stream is listed.
    QJsonObject stream(int id)
    {
        for (const QJsonValue& s : state().value("streams").toArray()) {
            if (s.toObject().value("id").toInt() == id) {
                return s.toObject();
            }
        }
        return {};
    }

    // RoomInfo through gRPC, as the client asks before each connection.
    clientService::RoomInfoReply roomInfo(const std::string& room = "demo-room")
    {
        // The channel trusts only the test CA, so the platform's certificate must be issued by it
        // and be valid for 127.0.0.1. A failure there would show up as a failed call, not as a
        // wrong reply.
        grpc::SslCredentialsOptions options;
        options.pem_root_certs = readText(testcerts::caCertificatePath);
        auto channel = grpc::CreateChannel(
            "127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
        clientService::RoomInfoRequest request;
        request.mutable_accessinfo()->set_accesstoken(adaToken);
        request.set_roomid(room);
        clientService::RoomInfoReply reply;
        grpc::ClientContext context;
        // The outcome goes to `lastRpc`, because the return value is just the reply and that stays
        // empty when the call fails. Tests of faults call this for its effect and then look at the
        // status.
        lastRpc = clientService::clientService::NewStub(channel)->RoomInfo(&context, request, &reply);
        lastInitialMetadata.clear();
        for (const auto& [key, value] : context.GetServerInitialMetadata()) {
            // The keys are copied because gRPC's metadata views point into the context, which ends
            // with this function.
            lastInitialMetadata.insert(std::string(key.data(), key.size()));
        }
        return reply;
    }

    std::string cert = readText(testcerts::serverCertificatePath);
    std::string key = readText(testcerts::serverKeyPath);
    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    localplatform::UserStreamServer streams { platform, "127.0.0.1:50445" };
    // Declared after the platform and the stream server because it is built from both: members are
    // constructed in the order of declaration and destroyed in reverse, so the control goes before
    // the objects it works on. The second certificate and key are for the spare TLS listener.
    PlatformControl control { platform, streams, readText(testcerts::secondCertificatePath),
        readText(testcerts::secondKeyPath) };
    std::string adaToken;
    std::string graceToken;
    grpc::Status lastRpc;
    std::set<std::string> lastInitialMetadata; // the keys of the last RoomInfo's
};

// A client of the control socket: one line out, one line back.
class LineClient {
public:
    // Reports success in `connected` rather than failing by itself, so a test has to check that
    // before it asks anything.
    explicit LineClient(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Bounds each read to 20 seconds. A control that never answers then gives a short or empty
        // reply and a failed check, instead of a test run that hangs.
        const timeval limit { 20, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~LineClient() { ::close(fd); }

    // Writes one request and blocks for its reply, so requests and replies stay paired only as
    // long as each line gets exactly one answer. A failed or partial write returns plain text that
    // is not JSON, which askJson turns into an empty object.
    std::string ask(const std::string& line)
    {
        const std::string out = line + "\n";
        if (::write(fd, out.data(), out.size()) != ssize_t(out.size())) {
            return "write failed";
        }
        std::string reply;
        char c = 0;
        // Reading byte by byte stops exactly at the line's end and leaves anything behind it for
        // the next ask. The loop also ends when the peer closes or the time limit passes, and then
        // returns what had arrived so far.
        while (::read(fd, &c, 1) == 1 && c != '\n') {
            reply.push_back(c);
        }
        return reply;
    }
    // A reply that is not a JSON object comes back as an empty object, so its 'ok' reads as false
    // and the caller's check fails. Use ask when the raw text is wanted for the failure message.
    QJsonObject askJson(const std::string& line)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(ask(line))).object();
    }

    int fd = -1;
    bool connected = false;
};

} // namespace

TEST_F(Control, FailingHandlerStillAnswersAndThePlatformStops)
{
    // A call left unfinished would hold up the server's shutdown for good.
    platform.setHandler("/clientService.clientService/Ping",
        [](const google::protobuf::Message&, const localplatform::CallInfo&) -> localplatform::Answer {
            // The exception's text has to come back to the caller: with "boom" thrown, the status
            // is INTERNAL and its message "handler failed: boom".
            throw std::runtime_error("boom");
        });
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = readText(testcerts::caCertificatePath);
    auto channel
        = grpc::CreateChannel("127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
    clientService::PingRequest request;
    clientService::PingReply reply;
    grpc::ClientContext context;
    const grpc::Status status
        = clientService::clientService::NewStub(channel)->Ping(&context, request, &reply);
    EXPECT_EQ(status.error_code(), grpc::StatusCode::INTERNAL);
    EXPECT_EQ(status.error_message(), "handler failed: boom");
    // Stopped here, inside the test, because returning from these calls is the thing being shown:
    // a call still open would block right here. TearDown calls both again on servers that are
    // already stopped.
    streams.stop();
    platform.stop();
}

TEST_F(Control, SocketAnswersEveryCommandAndSurvivesBadLines)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string path = directory.filePath(QStringLiteral("control.sock")).toStdString();
    // A small bound of the test's own, so that a line over the limit takes only a few kilobytes.
    constexpr std::size_t maxLine = 4096;
    localplatform::ControlSocket socket(control, maxLine);
    std::string error;
    ASSERT_TRUE(socket.start(path, &error)) << error;
    struct stat info { };
    // lstat looks at the path itself and does not follow a link, so this shows that the socket
    // lies there and not a link to one. The permission bits must be exactly 0600: only the owner
    // may connect.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second control on the same path refuses to take it over.
    localplatform::ControlSocket other(control);
    EXPECT_FALSE(other.start(path, &error));
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    // A path too long for a Unix socket's address is refused up front.
    EXPECT_FALSE(other.start(directory.path().toStdString() + "/" + std::string(120, 'x'), &error));
    // The 120 letters alone exceed the 108 bytes Linux has for a Unix socket's path, so the
    // outcome does not depend on how long the temporary directory's name is.
    EXPECT_NE(error.find("too long"), std::string::npos) << error;

    LineClient client(path);
    ASSERT_TRUE(client.connected);
    // One request and its expected outcome. The meaning of `expect` depends on `ok`: for an
    // accepted request it is a key of the reply, for a refused one a part of the error text.
    struct Case {
        std::string line;
        bool ok;
        std::string expect; // the error's text, or a reply key that must be there
    };
    // Spliced into two push rows, which add the brace closing the outer request. Both send the
    // same valid event, so the only difference is whether a room is named.
    const std::string chat = R"({"chatMessage":{"text":"hi"}})";
    // The order counts, because the rows share one platform. No stream is open here, so raw, close
    // and stall find none while a room push still succeeds. The rows leave group-c and the grace
    // period of 2.5 seconds behind for the checks below, while the injected fault and the fake
    // users are cleared by later rows. As for size, 2147484 seconds are 2,147,484,000 ms, just
    // above the signed 32-bit maximum of 2,147,483,647.
    const Case cases[] = {
        { "not json", false, "not JSON" },
        { "[1,2]", false, "a request is one JSON object" },
        { R"({"room":"demo-room"})", false, "'cmd' needs a string" },
        { R"({"cmd":"dance"})", false, "unknown command 'dance'" },
        { R"({"cmd":"state"})", true, "state" },
        { R"({"cmd":"journal","since":0})", true, "lines" },
        { R"({"cmd":"journal","since":-1})", false, "'since' needs a number 0 or more" },
        { R"({"cmd":"journal","since":1e300})", false, "'since' is too large" },
        { R"({"cmd":"delayJoin","ms":3e9})", false, "'ms' is too large" },
        { R"({"cmd":"push","room":"demo-room","event":)" + chat + "}", true, "reached" },
        { R"({"cmd":"push","event":)" + chat + "}", false, "push needs 'room' or 'user'" },
        { R"({"cmd":"push","room":"demo-room","event":{"noSuchField":1}})", false, "event: " },
        { R"({"cmd":"push","room":"demo-room","event":"text"})", false,
            "'event' needs a user-stream event object" },
        { R"({"cmd":"raw","user":"user-ada","base64":"AAAA"})", false, "no such stream" },
        { R"({"cmd":"raw","user":"user-ada","base64":"***"})", false, "'base64' is not Base64" },
        { R"({"cmd":"raw","base64":"AAAA"})", false, "'user' needs a string" },
        { R"({"cmd":"close","user":"user-ada"})", false, "no such stream" },
        { R"({"cmd":"close","stream":0})", false, "'stream' needs a stream id from the state" },
        { R"({"cmd":"close","user":"user-ada","mode":"gently"})", false, "'mode' is fin or reset" },
        { R"({"cmd":"stall","user":"user-ada"})", false, "no such stream" },
        { R"({"cmd":"delayJoin","user":"user-ada"})", true, "ok" },
        { R"({"cmd":"releaseJoin"})", true, "released" },
        { R"({"cmd":"delayJoin","ms":"soon"})", false, "'ms' needs a number 0 or more" },
        { R"({"cmd":"fail","method":"/clientService.clientService/RoomInfo","grpcStatus":14,"times":1})",
            true, "ok" },
        { R"({"cmd":"fail","method":"/no.Such/Method"})", false, "method" },
        { R"({"cmd":"delay","method":"/clientService.clientService/Ping"})", false, "delay needs 'delayMs'" },
        { R"({"cmd":"clearFaults"})", true, "ok" },
        { R"({"cmd":"subroom","room":"demo-room","id":"group-c","name":"Group C","sort":3})", true,
            "action" },
        { R"({"cmd":"subroom","room":"no-room","id":"group-c"})", false, "no such room" },
        { R"({"cmd":"subroom","room":"demo-room","id":"nope","remove":true})", false,
            "no such room or subroom" },
        { R"({"cmd":"options","room":"demo-room","waitingRoom":"yes"})", false,
            "'waitingRoom' needs true or false" },
        { R"({"cmd":"options","room":"demo-room","features":[8,"x"]})", false,
            "'features' needs an array of feature numbers" },
        { R"({"cmd":"options","room":"no-room","waitingRoom":true})", false, "no such room" },
        { R"({"cmd":"options","room":"demo-room","spectators":1})", false,
            "'spectators' needs true or false" },
        { R"({"cmd":"tcpHost","room":"demo-room","listener":"moon"})", false,
            "'listener' is secondKey, plain or noAccept" },
        { R"({"cmd":"tcpHost","room":"demo-room","host":"a","listener":"plain"})", false, "not both" },
        { R"({"cmd":"grace"})", false, "grace needs 'seconds'" },
        { R"({"cmd":"grace","seconds":2147484})", false, "'seconds' is too large" },
        { R"({"cmd":"grace","seconds":2.5})", true, "ok" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":2,"vip":true})", true, "users" },
        { R"({"cmd":"fakeUsers","room":"demo-room","remove":"all"})", true, "removed" },
        { R"({"cmd":"admit","room":"waiting-room","user":"user-nobody"})", false,
            "'user-nobody' is not in the room" },
    };
    for (const Case& c : cases) {
        // The raw text is kept beside the parsed reply so that a failure prints the request with
        // exactly what came back, even if that was not JSON.
        const std::string text = client.ask(c.line);
        const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
        EXPECT_EQ(reply.value("ok").toBool(), c.ok) << c.line << " -> " << text;
        if (c.ok) {
            EXPECT_TRUE(reply.contains(QString::fromStdString(c.expect))) << c.line << " -> " << text;
        } else {
            EXPECT_NE(reply.value("error").toString().toStdString().find(c.expect), std::string::npos)
                << c.line << " -> " << text;
        }
    }

    // The effects, read back through the same connection.
    const QJsonObject now = client.askJson(R"({"cmd":"state"})").value("state").toObject();
    // The accepted grace row gave 2.5 seconds, kept as 2500 milliseconds. The refused grace rows
    // came before it and left no trace in this value.
    EXPECT_EQ(now.value("graceMs").toInt(), 2500);
    const QJsonArray subrooms
        = now.value("rooms").toObject().value("demo-room").toObject().value("subrooms").toArray();
    // The demo room's own two groups plus group-c from the table. ASSERT, because the next check
    // reads index 2.
    ASSERT_EQ(subrooms.size(), 3);
    EXPECT_EQ(
        subrooms[2].toObject(), (QJsonObject { { "id", "group-c" }, { "name", "Group C" }, { "sort", 3 } }));
    // The action is chosen by whether the id is already known: group-c was made by the table, so
    // the same command now updates it and needs no sort value. With 'remove' the next request
    // deletes it.
    EXPECT_EQ(
        client.askJson(R"({"cmd":"subroom","room":"demo-room","id":"group-c","name":"C"})").value("action"),
        "UPDATE");
    EXPECT_EQ(client.askJson(R"({"cmd":"subroom","room":"demo-room","id":"group-c","remove":true})")
                  .value("action"),
        "REMOVE");
    EXPECT_EQ(
        client
            .askJson(
                R"({"cmd":"options","room":"demo-room","waitingRoom":true,"welcomeNote":"wait","features":[3]})")
            .value("ok"),
        true);
    // Read in process this time and not over the socket, which shows that the socket's commands
    // act on the same control object.
    const QJsonObject room = control.state().value("rooms").toObject().value("demo-room").toObject();
    EXPECT_EQ(room.value("waitingRoom").toObject(),
        (QJsonObject { { "enabled", true }, { "welcomeNote", "wait" } }));
    EXPECT_EQ(room.value("features").toArray(), (QJsonArray { 3 }));
    // Back to the two groups from before, since group-c was removed above.
    EXPECT_EQ(room.value("subrooms").toArray().size(), 2);

    // A fault with one use fails one RoomInfo; the next is answered again.
    EXPECT_TRUE(
        client
            .askJson(
                R"({"cmd":"fail","method":"/clientService.clientService/RoomInfo","grpcStatus":14,"times":1})")
            .value("ok")
            .toBool());
    // Uses up the fault's single use. Status 14 is gRPC's UNAVAILABLE, so the failure is the one
    // injected and not some other error of the call.
    roomInfo();
    EXPECT_EQ(lastRpc.error_code(), grpc::StatusCode::UNAVAILABLE);
    EXPECT_EQ(roomInfo().tcphost(), "127.0.0.1:" + std::to_string(streams.port()));
    EXPECT_TRUE(lastRpc.ok());
    EXPECT_TRUE(
        client
            .askJson(
                R"({"cmd":"delay","method":"/clientService.clientService/RoomInfo","delayMs":1,"times":1})")
            .value("ok")
            .toBool());
    // A delay without a status only slows the call down: it still has to succeed after the 1 ms
    // wait.
    roomInfo();
    EXPECT_TRUE(lastRpc.ok());

    // The journal from an index on: RoomInfo calls with the token by its length only, and `next`
    // continues where the reply stopped.
    const QJsonObject all = client.askJson(R"({"cmd":"journal","since":0})");
    // `next` is the index just past the last line. At least three lines are certain, since
    // RoomInfo was called three times above, and that also keeps total - 1 from being negative.
    const int total = all.value("next").toInt();
    ASSERT_GE(total, 3);
    // Asks from the last line on. With a total of 5 the request says 4 and gets one line back,
    // with `next` again 5. That line belongs to the delayed RoomInfo, the latest call made, so its
    // request holds ada's token entry.
    const QJsonObject tail = client.askJson(R"({"cmd":"journal","since":)" + std::to_string(total - 1) + "}");
    ASSERT_EQ(tail.value("lines").toArray().size(), 1);
    EXPECT_EQ(tail.value("next").toInt(), total);
    const QJsonObject access = tail.value("lines")
                                   .toArray()[0]
                                   .toObject()
                                   .value("request")
                                   .toObject()
                                   .value("accessInfo")
                                   .toObject();
    EXPECT_EQ(access.value("accessToken").toObject().value("length").toInt(), int(adaToken.size()));
    // An index past the end is not an error but gives an empty list, so a reader who polls with
    // the last `next` can do so when nothing new has happened.
    EXPECT_EQ(client.askJson(R"({"cmd":"journal","since":100000})").value("lines").toArray().size(), 0);

    // A line longer than the bound is refused and passed over; the connection stays.
    const std::string huge = std::string(3 * maxLine, 'x');
    // The 12288 letters are three times the bound, yet they must bring exactly one answer. If the
    // rest of the line were taken as further requests, extra error replies would queue up and the
    // state request below would read one of those instead of its own.
    const std::string refused = client.ask(huge);
    EXPECT_NE(refused.find("request line too long"), std::string::npos) << refused;
    EXPECT_TRUE(client.askJson(R"({"cmd":"state"})").value("ok").toBool());

    socket.stop();
    // Stopping also removes the socket's file, so lstat fails. A file left behind would make a
    // later start on this path refuse, as the second control did above.
    EXPECT_NE(::lstat(path.c_str(), &info), 0);
}

TEST_F(Control, PushRawAndStateReachTheStreams)
{
    RawStream ada(streams.port());
    ada.join(adaToken);
    // Lets the events of ada's own join arrive before anything is pushed. The checks further down
    // look at events.back(), so a late join event could take the place of the pushed one.
    ASSERT_TRUE(ada.readUntil([](const auto& events) { return events.size() >= 5; }));
    RawStream grace(streams.port());
    grace.join(graceToken);
    ASSERT_TRUE(grace.readUntilStatus(common::USER_UPDATE));
    // Ada must have heard of grace's join before the pushes, for the same reason: after this, the
    // room message is the next event she is due.
    ASSERT_TRUE(
        ada.readUntil([&](const auto&) { return ada.indexOf(common::USER_UPDATE, "user-grace") >= 0; }));

    // The state names both streams and both users.
    const QJsonArray list = state().value("streams").toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject().value("user"), "user-ada");
    EXPECT_EQ(list[0].toObject().value("room"), "demo-room");
    EXPECT_TRUE(list[0].toObject().value("joined").toBool());
    // Streams are listed in the order they connected, so index 0 is ada's. Her id serves below to
    // address the same stream by number rather than by user.
    const int adaStream = list[0].toObject().value("id").toInt();
    ASSERT_EQ(users().size(), 2);
    EXPECT_EQ(users()[0].toObject().value("stream").toInt(), adaStream);
    // Grace has joined no group, and a user outside all groups carries the lobby's id here rather
    // than an empty text.
    EXPECT_EQ(users()[1].toObject().value("subroom"), "00000000-0000-0000-0000-000000000000");

    // A room push reaches both; a user push only that user.
    clientService::TCPServerEvent note;
    note.mutable_chatmessage()->set_text("to the room");
    // The return value is the number of streams reached, here one for ada and one for grace.
    EXPECT_EQ(control.pushToRoom("demo-room", note), 2);
    note.mutable_chatmessage()->set_text("to grace");
    EXPECT_EQ(control.pushToUser("user-grace", "", note), 1);
    // An empty room means wherever the user is, while a named room must be the one she is in.
    // Grace is in demo-room, so this push reaches nobody and returns 0.
    EXPECT_EQ(control.pushToUser("user-grace", "waiting-room", note), 0);
    ASSERT_TRUE(
        grace.readUntil([](const auto& events) { return events.back().chatmessage().text() == "to grace"; }));
    ASSERT_TRUE(ada.readUntil(
        [](const auto& events) { return events.back().chatmessage().text() == "to the room"; }));

    // Raw bytes go out as they are: a frame split in two sends, and a stray byte by stream id.
    clientService::TCPServerEvent pong;
    pong.mutable_replyinfo()->set_statuscode(common::PONG);
    const QByteArray frame = localplatform::makeStreamFrame(pong);
    // A target is stream id, user and room. Id 0 means find the stream by user; a nonzero id needs
    // no user. The first 3 bytes produce no event by themselves, and only when the rest follows
    // does the client put the PONG together, which shows that nothing was wrapped or added in
    // between.
    EXPECT_EQ(control.sendRaw({ 0, "user-ada", "" }, frame.left(3)), adaStream);
    EXPECT_EQ(control.sendRaw({ adaStream, "", "" }, frame.mid(3)), adaStream);
    ASSERT_TRUE(ada.readUntilStatus(common::PONG));
    // The length is given explicitly because the text consists of zero bytes and would otherwise
    // count as empty. The three bytes make no complete frame, so they stay in ada's buffer, where
    // they can be compared. Nothing further can be read as events from this stream afterwards.
    EXPECT_EQ(control.sendRaw({ 0, "user-ada", "" }, QByteArray("\x00\x00\x00", 3)), adaStream);
    ASSERT_TRUE(ada.readUntil([&](const auto&) { return ada.buffer.size() == 3; }));
    EXPECT_EQ(ada.buffer, QByteArray("\x00\x00\x00", 3));
    EXPECT_EQ(control.sendRaw({ 0, "user-nobody", "" }, frame), 0);

    // What went to the streams is in the journal; the joins' tokens only by their size.
    int pushed = 0;
    int joins = 0;
    for (const std::string& line : control.journal(0)) {
        // Checked on each line of the journal and in any field, since a token written somewhere
        // unexpected would be missed by looking at the access info alone.
        EXPECT_EQ(line.find(adaToken), std::string::npos);
        EXPECT_EQ(line.find(graceToken), std::string::npos);
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QJsonObject message = entry.value("message").toObject();
        // The comparison counts as 0 or 1. The room message was one call but went to two streams,
        // and the journal has a line for each delivery, so the sum must be 2.
        pushed += entry.value("stream") == "toClient"
            && message.value("chatMessage").toObject().value("text") == "to the room";
        // A join is recognised by its request for the room. Its token is an object with a length
        // instead of the text, and that length must match the token of the user the line names.
        if (entry.value("stream") == "fromClient" && message.contains("userStreamRequest")) {
            ++joins;
            const std::string& token = entry.value("user") == "user-ada" ? adaToken : graceToken;
            EXPECT_EQ(message.value("accessInfo")
                          .toObject()
                          .value("accessToken")
                          .toObject()
                          .value("length")
                          .toInt(),
                int(token.size()));
        }
    }
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(joins, 2);
}

TEST_F(Control, CloseEndsWithFinOrReset)
{
    struct Case {
        bool reset;
        const char* seen;
    };
    // Both rounds run on the same platform. In the second one ada joins again while she still
    // counts as timed out, and the list must still hold one entry for her and not two.
    for (const Case& c : { Case { false, "fin" }, Case { true, "reset" } }) {
        RawStream ada(streams.port());
        ada.join(adaToken);
        ASSERT_TRUE(ada.readUntilStatus(common::USER_UPDATE));
        // Read the end beneath TLS on a second descriptor of the same connection.
        const int fd = ::dup(int(ada.socket.socketDescriptor()));
        ASSERT_GE(fd, 0);
        // The target names user and room with id 0, and the result is the id of the stream closed;
        // 0 would mean that none matched.
        ASSERT_GT(control.closeStream({ 0, "user-ada", "demo-room" }, c.reset), 0);
        std::string seen;
        // TLS records may still be waiting ahead of the end, so positive reads are dropped and the
        // loop goes on. An orderly end shows as a read of 0 bytes, a reset as ECONNRESET. Other
        // errors keep their number, so that a failure tells what happened.
        while (seen.empty()) {
            // The descriptor is non-blocking (it is the socket's own): wait for it to be readable.
            pollfd readable { fd, POLLIN, 0 };
            ASSERT_EQ(::poll(&readable, 1, 20000), 1);
            char bytes[4096];
            const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n == 0) {
                seen = "fin";
            } else if (n < 0) {
                seen = errno == ECONNRESET ? "reset" : std::string("errno ") + std::to_string(errno);
            }
        }
        ::close(fd);
        EXPECT_EQ(seen, c.seen);
        // Closed by the control, the stream counts as lost: ada shows timed out, not gone.
        const QJsonArray list = users();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].toObject().value("state").toInt(), int(common::TIMED_OUT));
        // A user without a stream shows stream 0, which is no valid id, while the user's entry
        // itself stays in the room.
        EXPECT_EQ(list[0].toObject().value("stream").toInt(), 0);
    }
}

TEST_F(Control, StallStopsReadingAndWriting)
{
    RawStream ada(streams.port());
    ada.join(adaToken);
    ASSERT_TRUE(ada.readUntilStatus(common::USER_UPDATE));
    RawStream grace(streams.port());
    grace.join(graceToken);
    ASSERT_TRUE(grace.readUntilStatus(common::USER_UPDATE));
    const int id = control.stallStream({ 0, "user-ada", "" });
    ASSERT_GT(id, 0);
    EXPECT_TRUE(stream(id).value("stalled").toBool());
    // The journal only grows, so its size now is the index of the first line written after the
    // stall. The check below can then ignore ada's join.
    const std::size_t journalBefore = control.journal(0).size();

    // Ada's ping is never read, and a room push passes her by; grace's stream goes on.
    clientService::TCPClientEvent ping = withToken(adaToken);
    ping.mutable_pingrequest();
    ada.send(ping);
    clientService::TCPServerEvent note;
    note.mutable_chatmessage()->set_text("after the stall");
    control.pushToRoom("demo-room", note);
    clientService::TCPClientEvent gracePing = withToken(graceToken);
    gracePing.mutable_pingrequest();
    grace.send(gracePing);
    // Grace's answer is the sign that the server has gone on working since the stall. Her ping was
    // sent after ada's ping and after the push, so the checks on ada come after the server had
    // something to do.
    ASSERT_TRUE(grace.readUntilStatus(common::PONG));
    // Always true, so this makes one pass over what has arrived and does not wait for events that
    // should not come.
    ada.readUntil([](const auto&) { return true; });
    EXPECT_EQ(ada.indexOf(common::PONG), -1);
    // Covers both directions: a line from ada would mean her ping was read, one to her that the
    // push was sent.
    for (const std::string& line : control.journal(journalBefore)) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        EXPECT_NE(entry.value("user"), "user-ada") << line;
    }
    // The stalled stream is still there and ada still counts as connected.
    EXPECT_TRUE(stream(id).value("connected").toBool());
    EXPECT_EQ(users()[0].toObject().value("state").toInt(), int(common::CONNECTED));
}

TEST_F(Control, DelayJoinHoldsTheJoinAndWhatFollowsInOrder)
{
    RawStream grace(streams.port());
    grace.join(graceToken);
    // Grace joins before the hold is set, so she is in the room to see ada arrive later, and her
    // stream is the first in the list.
    ASSERT_TRUE(grace.readUntilStatus(common::USER_UPDATE));

    // Set before ada connects, because a join that was already handled could not be held any more.
    control.delayJoin("user-ada");
    RawStream ada(streams.port());
    ada.join(adaToken);
    clientService::TCPClientEvent ping = withToken(adaToken);
    ping.mutable_pingrequest();
    ada.send(ping);
    // The hello is answered; the join and the ping after it wait.
    ASSERT_TRUE(ada.readUntilStatus(common::WELCOME));
    // Polled, since the WELCOME answers the hello and may arrive before the server has read the
    // join behind it. Grace's stream is index 0, so the held one is at index 1.
    ASSERT_TRUE(spinUntil([&] {
        const QJsonArray list = state().value("streams").toArray();
        return list.size() == 2 && list[1].toObject().value("held").toBool();
    }));
    EXPECT_EQ(users().size(), 1);
    // Only the WELCOME. The ping needs no join to be read, so a PONG here would mean that later
    // events overtake the held one.
    EXPECT_EQ(ada.events.size(), 1u);

    // Returns how many joins were let go. The second call further down returns 0, as nothing is
    // held by then.
    EXPECT_EQ(control.releaseJoins(), 1);
    ASSERT_TRUE(ada.readUntilStatus(common::PONG));
    const int self = ada.indexOf(common::USER_UPDATE, "user-ada");
    // At least 1, because the WELCOME has position 0. The cast below also needs an index that is
    // not negative.
    ASSERT_GE(self, 1);
    EXPECT_TRUE(ada.events[std::size_t(self)].userstreamreply().self());
    // Positions in the order of arrival show that the join was carried out in full before the ping
    // behind it was answered.
    EXPECT_LT(self, ada.indexOf(common::PONG));
    EXPECT_LT(ada.indexOf(common::USER_UPDATE, "user-grace"), ada.indexOf(common::PONG));
    ASSERT_TRUE(
        grace.readUntil([&](const auto&) { return grace.indexOf(common::USER_UPDATE, "user-ada") >= 0; }));
    EXPECT_EQ(users().size(), 2);
    EXPECT_EQ(control.releaseJoins(), 0);

    // Held for anyone with a release time: the next join goes through without a release call.
    control.delayJoin("", std::chrono::milliseconds(0));
    // Uses grace's token again while her first stream is still open. An empty user in the hold
    // applies to any user, and a release time of 0 ms lets the join go by itself.
    RawStream second(streams.port());
    second.join(graceToken);
    ASSERT_TRUE(second.readUntilStatus(common::USER_UPDATE));
}

TEST_F(Control, TcpHostOverridesAndSpareListeners)
{
    const std::string own = "127.0.0.1:" + std::to_string(streams.port());
    EXPECT_EQ(roomInfo().tcphost(), own);

    // Any text goes out as it is; empty gives the server's own address back.
    control.setTcpHost("demo-room", "not a url");
    EXPECT_EQ(roomInfo().tcphost(), "not a url");
    // The override belongs to demo-room alone; other rooms keep giving out the stream server's
    // address.
    EXPECT_EQ(roomInfo("waiting-room").tcphost(), own);
    control.setTcpHost("demo-room", "");
    EXPECT_EQ(roomInfo().tcphost(), own);

    std::string error;
    using Kind = localplatform::SpareListeners::Kind;

    // The second key: TLS with a certificate other than the server's.
    const std::string second = control.useListener("demo-room", Kind::SecondKey, &error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_EQ(roomInfo().tcphost(), second);
    // Asking again gives the same address, so the listener is reused and not opened twice. The
    // connection count below relies on that.
    EXPECT_EQ(control.useListener("demo-room", Kind::SecondKey, &error), second);
    {
        QSslSocket tls;
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(std::stoi(second.substr(10))));
        ASSERT_TRUE(tls.waitForEncrypted(20000)) << tls.errorString().toStdString();
        // Verification is off, so the handshake alone would accept any certificate. This
        // comparison is what shows that the listener uses the second one.
        EXPECT_EQ(tls.peerCertificate(),
            QSslCertificate(QByteArray::fromStdString(readText(testcerts::secondCertificatePath))));
        tls.write("hello");
        tls.flush();
        // The 5 is the length of "hello", so the listener counts the decrypted bytes and not the
        // larger TLS records. It is polled because the count rises only once the listener has read
        // them.
        ASSERT_TRUE(spinUntil([&] {
            return state().value("listeners").toObject().value("secondKey").toObject().value("bytes").toInt()
                == 5;
        }));
        EXPECT_EQ(
            state().value("listeners").toObject().value("secondKey").toObject().value("connections").toInt(),
            1);
    }

    // Plain: accepts and reads, never answers a TLS hello.
    const std::string plain = control.useListener("waiting-room", Kind::Plain, &error);
    ASSERT_FALSE(plain.empty()) << error;
    EXPECT_EQ(roomInfo("waiting-room").tcphost(), plain);
    {
        QTcpSocket tcp;
        tcp.connectToHost(QStringLiteral("127.0.0.1"), quint16(std::stoi(plain.substr(10))));
        ASSERT_TRUE(tcp.waitForConnected(20000));
        // The start of a TLS handshake record, sent over plain TCP with its length given.
        tcp.write("\x16\x03\x01", 3);
        tcp.flush();
        ASSERT_TRUE(spinUntil([&] {
            return state().value("listeners").toObject().value("plain").toObject().value("bytes").toInt()
                == 3;
        }));
        // Checked after the listener has counted all 3 bytes, so it had read them and still
        // neither answered nor hung up.
        EXPECT_EQ(tcp.bytesAvailable(), 0);
        EXPECT_EQ(tcp.state(), QAbstractSocket::ConnectedState);
    }

    // Never accepting: the kernel's view of the listener is backlog 0 with one connection queued.
    const std::string parked = control.useListener("second-room", Kind::NoAccept, &error);
    ASSERT_FALSE(parked.empty()) << error;
    const int port = std::stoi(parked.substr(10));
    QFile table(QStringLiteral("/proc/net/tcp"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    bool seen = false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5
            || fields[1]
                != QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0')
            || fields[3] != "0A") {
            continue;
        }
        // Without this flag a table that lacks the port would pass, since the check of the queue
        // below would never run. The test itself opens no connection here, so the one waiting
        // comes from setting up the listener.
        seen = true;
        // tx_queue:rx_queue of a listener: the backlog and the connections waiting in it.
        EXPECT_EQ(fields[4], "00000000:00000001");
    }
    EXPECT_TRUE(seen) << "no listener on port " << port;
}

TEST_F(Control, LiveEventsAndTheirEnd)
{
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = readText(testcerts::caCertificatePath);
    auto channel
        = grpc::CreateChannel("127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
    grpc::ClientContext context;
    liveService::RoomEventRequest request;
    request.mutable_accessinfo()->set_accesstoken(adaToken);
    request.set_roomid("demo-room");
    auto reader = liveService::event::NewStub(channel)->Room(&context, request);
    liveService::RoomEventReply event;
    ASSERT_TRUE(reader->Read(&event));
    ASSERT_EQ(event.eventtype(), liveService::ROOM_STREAM_WELCOME);
    // Events go only to streams that are registered at that moment. Waiting for the count keeps
    // the first event below from being sent too early and lost, which would leave the later Read
    // blocking.
    ASSERT_TRUE(spinUntil([&] {
        return state().value("rooms").toObject().value("demo-room").toObject().value("liveStreams").toInt()
            == 1;
    }));

    // Goes in as a parsed object, without the text line in between.
    const auto ask = [&](const char* line) { return control.handle(QJsonDocument::fromJson(line).object()); };
    // By name and by any number, undeclared ones too.
    EXPECT_EQ(
        ask(R"({"cmd":"live","room":"demo-room","event":"ROOM_TOOLBOX_CHANGE"})").value("reached").toInt(),
        1);
    // 42 has no name in the enum. Proto3 keeps unknown enum numbers, so the client still receives
    // it as 42, and the check below compares it as an int.
    EXPECT_EQ(ask(R"({"cmd":"live","room":"demo-room","event":42,"id":"x"})").value("reached").toInt(), 1);
    EXPECT_EQ(ask(R"({"cmd":"live","room":"second-room","event":1})").value("reached").toInt(), 0);
    EXPECT_EQ(ask(R"({"cmd":"live","room":"demo-room","event":"ROOM_PARTY"})").value("error"),
        "'event' names no live room event");
    EXPECT_EQ(ask(R"({"cmd":"live","room":"demo-room","event":1.5})").value("error"),
        "'event' needs a live room event number or name");
    // gRPC's status codes end at 16. The refused request must not end the stream, which the reads
    // below show.
    EXPECT_EQ(
        ask(R"({"cmd":"endLive","code":17})").value("error"), "'code' needs a gRPC status code 0 to 16");
    // The events were sent before any of them was read; the stream keeps them in order. The
    // refused requests in between sent nothing, so the next two reads are exactly the two accepted
    // events.
    ASSERT_TRUE(reader->Read(&event));
    EXPECT_EQ(event.eventtype(), liveService::ROOM_TOOLBOX_CHANGE);
    ASSERT_TRUE(reader->Read(&event));
    EXPECT_EQ(int(event.eventtype()), 42);
    EXPECT_EQ(event.id(), "x");

    // A feature change reaches the live stream as ROOM_CHANGE.
    EXPECT_TRUE(ask(R"({"cmd":"options","room":"demo-room","features":[3]})").value("ok").toBool());
    ASSERT_TRUE(reader->Read(&event));
    EXPECT_EQ(event.eventtype(), liveService::ROOM_CHANGE);

    EXPECT_EQ(ask(R"({"cmd":"endLive","room":"demo-room","code":14,"message":"going away"})")
                  .value("ended")
                  .toInt(),
        1);
    // Read returns false once the stream has ended, and Finish then gives the status. Calling
    // Finish while events were still unread would not show that the stream ended at this point.
    EXPECT_FALSE(reader->Read(&event));
    const grpc::Status ended = reader->Finish();
    EXPECT_EQ(ended.error_code(), grpc::StatusCode::UNAVAILABLE);
    EXPECT_EQ(ended.error_message(), "going away");
}

TEST_F(Control, GroupAndOptionChangesReachTheStreams)
{
    RawStream ada(streams.port());
    ada.join(adaToken);
    ASSERT_TRUE(ada.readUntilStatus(common::USER_UPDATE));
    clientService::TCPClientEvent move = withToken(adaToken);
    move.mutable_subroomjoin()->set_subroomid("group-a");
    ada.send(move);
    ASSERT_TRUE(ada.readUntil(
        [](const auto& events) { return events.back().userstreamreply().subroomid() == "group-a"; }));
    // Drops the events of the join and the move, so the waits below can only be met by what the
    // control causes from here on. The lobby check depends on it, since ada was in the lobby
    // before.
    ada.events.clear();

    // Searches from the newest event back. With no subroom update yet it returns an empty one,
    // whose id matches no group, so the waiting predicates simply stay false.
    const auto lastSubroomUpdate = [&] {
        for (auto it = ada.events.rbegin(); it != ada.events.rend(); ++it) {
            if (it->has_subroomupdate()) {
                return it->subroomupdate();
            }
        }
        return clientService::SubRoomUpdate();
    };
    // The fields are id, name and sort, and the last argument says whether to remove. The id is
    // new to the room, so the action is CREATE.
    EXPECT_EQ(control.changeSubroom("demo-room", { "group-c", "Group C", 7 }, false), clientService::CREATE);
    ASSERT_TRUE(
        ada.readUntil([&](const auto&) { return lastSubroomUpdate().subroom().subroomid() == "group-c"; }));
    EXPECT_EQ(lastSubroomUpdate().action(), clientService::CREATE);
    EXPECT_EQ(lastSubroomUpdate().subroom().displayname(), "Group C");
    EXPECT_EQ(lastSubroomUpdate().subroom().sort(), 7u);

    // Removing the group ada is in sends her back to the lobby.
    EXPECT_EQ(control.changeSubroom("demo-room", { "group-a", "", 0 }, true), clientService::REMOVE);
    // Two things must arrive, ada's move to the lobby and the removal of the group. Waiting for
    // both together leaves open which comes first.
    ASSERT_TRUE(ada.readUntil([&](const auto& events) {
        const bool inLobby = std::any_of(events.begin(), events.end(), [](const auto& e) {
            return e.userstreamreply().subroomid() == "00000000-0000-0000-0000-000000000000";
        });
        return inLobby && lastSubroomUpdate().subroom().subroomid() == "group-a";
    }));
    EXPECT_EQ(lastSubroomUpdate().action(), clientService::REMOVE);
    EXPECT_EQ(lastSubroomUpdate().subroom().subroomid(), "group-a");

    // An options change carries both fields, even when only the note changed.
    PlatformControl::RoomOptions options;
    options.welcomeNote = "please wait";
    ASSERT_TRUE(control.changeRoomOptions("demo-room", options));
    ASSERT_TRUE(
        ada.readUntil([](const auto& events) { return events.back().has_waitingroomoptionsupdate(); }));
    const auto& update = ada.events.back().waitingroomoptionsupdate();
    // The update has to say "false" explicitly. A field left out would read as false too, and a
    // client could not tell off from unchanged.
    EXPECT_TRUE(update.has_enabled());
    EXPECT_FALSE(update.enabled());
    EXPECT_EQ(update.welcomenote(), "please wait");
    EXPECT_FALSE(control.changeRoomOptions("no-room", options));

    // The spectator mode goes out with the room, and back.
    for (const bool spectators : { true, false }) {
        // Without clearing, the room update of the first round would end the second round's wait
        // at once and the old mode would be compared. It also leaves the list empty, which is why
        // the predicate tests for that before back().
        ada.events.clear();
        PlatformControl::RoomOptions mode;
        mode.spectators = spectators;
        ASSERT_TRUE(control.changeRoomOptions("demo-room", mode));
        ASSERT_TRUE(ada.readUntil(
            [](const auto& events) { return !events.empty() && events.back().has_roomupdate(); }));
        EXPECT_EQ(ada.events.back().roomupdate().mode() == common::ROOM_MODE_SPECTATOR, spectators);
        EXPECT_EQ(control.state().value("rooms").toObject().value("demo-room").toObject().value("spectators"),
            spectators);
    }
}

TEST_F(Control, FaultTextsThatCannotTravelAsMetadataAreRefusedNamingTheKey)
{
    // Status metadata is header text: printable ASCII only. The scenario reader and the control's
    // fail refuse anything else with the key's name; gRPC's own status message may carry any text.
    const std::string method = "/clientService.clientService/RoomInfo";
    // One row per kind of text; `fits` says whether all of it lies in the printable ASCII range,
    // so DEL (0x7F) just misses.
    const struct {
        const char* what;
        std::string text;
        bool fits;
    } texts[] = {
        { "plain ASCII", "Token outdated (1049)", true },
        { "a non-ASCII letter", "caf\xC3\xA9", false },
        { "a line break", "first\nsecond", false },
        { "a tab", "a\tb", false },
        { "DEL", "a\x7F", false },
    };
    // Turns a text into a JSON string with its escapes. A document needs an array or object around
    // it, so the text is wrapped in an array and the two brackets are cut off again: a tab between
    // a and b gives ["a\tb"] and then "a\tb".
    const auto quoted = [](const std::string& text) {
        return QString::fromUtf8(
            QJsonDocument(QJsonArray { QString::fromStdString(text) }).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1)
            .toStdString();
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        for (const char* key : { "status", "message" }) {
            SCOPED_TRACE(key);
            // The same fragment goes into a scenario and into a fail command, so both readers are
            // tested with identical input.
            const std::string metadata
                = std::string(R"("statusMetadata":{")") + key + R"(":)" + quoted(t.text) + "}";
            std::string error;
            const auto scenario = localplatform::parseScenario(
                R"({"faults":[{"method":")" + method + R"(","grpcStatus":16,)" + metadata + "}]}", &error);
            EXPECT_EQ(bool(scenario), t.fits) << error;
            if (!t.fits) {
                EXPECT_NE(
                    error.find(std::string("faults[0].statusMetadata.") + key + ": only printable ASCII"),
                    std::string::npos)
                    << error;
            }
            // The command describes a single fault, so its error names the key without the
            // faults[0] in front that the scenario reader adds for its list.
            const QJsonObject reply = QJsonDocument::fromJson(
                QByteArray::fromStdString(control.handleLine(R"({"cmd":"fail","method":")" + method
                    + R"(","grpcStatus":16,"times":1,)" + metadata + "}")))
                                          .object();
            EXPECT_EQ(reply.value("ok").toBool(), t.fits);
            if (!t.fits) {
                EXPECT_NE(reply.value("error").toString().toStdString().find(
                              std::string("statusMetadata.") + key + ": only printable ASCII"),
                    std::string::npos)
                    << reply.value("error").toString().toStdString();
            }
            // An accepted text has left a fault with one use that no call consumed. It has to go,
            // or the RoomInfo call below could meet this one instead of the fault added there.
            control.clearFaults();
        }

        // Added in process, where no reader stands between: the call is still answered, without
        // the entry that cannot travel.
        localplatform::Fault fault;
        fault.method = method;
        fault.grpcStatus = 16;
        fault.grpcMessage = t.text;
        fault.metadataMessage = t.text;
        platform.addFault(fault);
        roomInfo();
        EXPECT_EQ(lastRpc.error_code(), grpc::StatusCode::UNAUTHENTICATED);
        // Holds for every row: gRPC encodes the status message for transport and decodes it at the
        // client, so a line break or a non-ASCII letter arrives unchanged, while a plain metadata
        // value has no such encoding.
        EXPECT_EQ(lastRpc.error_message(), t.text);
        // Present for the plain ASCII row only. In the others the entry is left out while the call
        // still ends with its status and message.
        EXPECT_EQ(lastInitialMetadata.count("korvanta.status_message"), t.fits ? 1u : 0u);
        control.clearFaults();
    }
}

// A refresh token taken as issued by an earlier run: the platform's log-in with it answers for the
// user in the company given (or the user's first); tokens of unknown users or of companies the user
// is not in are refused, and so is a malformed request.
TEST_F(Control, RefreshTokenOfAnEarlierRunLogsIn)
{
    struct Row {
        const char* line;
        const char* error; // empty: taken
    };
    const Row rows[] = {
        { R"({"cmd":"refreshToken","token":"earlier-ada","user":"user-ada"})", "" },
        { R"({"cmd":"refreshToken","token":"earlier-ada-second","user":"user-ada","company":"second-company"})",
            "" },
        { R"({"cmd":"refreshToken","token":"earlier-nobody","user":"user-nobody"})",
            "no user 'user-nobody'" },
        { R"({"cmd":"refreshToken","token":"earlier-grace","user":"user-grace","company":"second-company"})",
            "'user-grace' is not a member of 'second-company'" },
        { R"({"cmd":"refreshToken","token":"","user":"user-ada"})", "an empty refresh token" },
        { R"({"cmd":"refreshToken","token":7,"user":"user-ada"})",
            "refreshToken needs 'token' and 'user' (and an optional 'company') as strings" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QJsonObject reply
            = QJsonDocument::fromJson(QByteArray::fromStdString(control.handleLine(row.line))).object();
        EXPECT_EQ(reply.value("ok").toBool(), *row.error == '\0');
        // Compared in full and not by a part. An accepted reply has no error, which reads as the
        // empty text and so equals the row's empty one.
        EXPECT_EQ(reply.value("error").toString().toStdString(), row.error);
    }

    grpc::SslCredentialsOptions options;
    options.pem_root_certs = readText(testcerts::caCertificatePath);
    auto stub = authentication::AuthenticationService::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options)));
    struct Login {
        const char* token;
        grpc::StatusCode status;
        const char* company;
    };
    // The first row gave no company and gets demo-company, the user's first. The last two tokens
    // were refused above, so a log-in with them must fail: a refusal that had stored the token
    // anyway would show here.
    const Login logins[] = {
        { "earlier-ada", grpc::StatusCode::OK, "demo-company" },
        { "earlier-ada-second", grpc::StatusCode::OK, "second-company" },
        { "earlier-nobody", grpc::StatusCode::PERMISSION_DENIED, "" },
        { "earlier-grace", grpc::StatusCode::PERMISSION_DENIED, "" },
    };
    for (const Login& login : logins) {
        SCOPED_TRACE(login.token);
        authentication::AuthenticationRequest request;
        request.mutable_refreshtokencredentials()->set_refreshtoken(login.token);
        authentication::AuthenticationReply reply;
        grpc::ClientContext context;
        const grpc::Status status = stub->authenticate(&context, request, &reply);
        EXPECT_EQ(status.error_code(), login.status) << status.error_message();
        if (status.ok()) {
            EXPECT_EQ(reply.userid(), "user-ada");
            EXPECT_EQ(reply.companyid(), login.company);
            EXPECT_FALSE(reply.accesstoken().empty());
        }
    }
}

// The demo's second plain user: a password log-in without a second factor, in the demo company
// only, holding no company rights and none of a room admin's.
TEST_F(Control, HedyLogsInWithHerPasswordAlone)
{
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = readText(testcerts::caCertificatePath);
    auto stub = authService::v2::AuthService::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options)));
    authService::v2::AuthenticateUsernamePasswordRequest request;
    request.set_username("hedy@example.com");
    request.set_password("korvanta-demo");
    authService::v2::AuthenticateUsernamePasswordReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->AuthenticateUsernamePassword(&context, request, &reply);
    ASSERT_TRUE(status.ok()) << status.error_message();
    // No second-factor session: the result comes at once.
    EXPECT_TRUE(reply.mfaloginsessiontoken().empty());
    // Refers into `reply`, which lives until the end of the test.
    const auto& attributes = reply.authenticationresult().accesstokenattributes();
    EXPECT_FALSE(reply.authenticationresult().accesstoken().empty());
    EXPECT_EQ(attributes.userid(), "user-hedy");
    EXPECT_EQ(attributes.companyid(), "demo-company");
    EXPECT_EQ(attributes.effectivepermissions_size(), 0);
    EXPECT_EQ(reply.authenticationresult().accessiblecompanyids_size(), 1);

    RawStream hedy(streams.port());
    // A token issued directly from the state, so the join below does not depend on the log-in's
    // token.
    hedy.join(platform.state().issueAccessToken("user-hedy", "demo-company"));
    ASSERT_TRUE(
        hedy.readUntil([&](const auto&) { return hedy.indexOf(common::USER_UPDATE, "user-hedy") >= 0; }));
    // Found by user id and not taken from a fixed position, because the join brings other events
    // as well. The index is known to be valid from the wait above, and nothing is read afterwards
    // that could move the event.
    const auto& self
        = hedy.events[std::size_t(hedy.indexOf(common::USER_UPDATE, "user-hedy"))].userstreamreply();
    EXPECT_EQ(self.displayname(), "Hedy");
    EXPECT_TRUE(self.permissions().join());
    EXPECT_FALSE(self.permissions().admin());
    EXPECT_FALSE(self.permissions().promote());
}

// fakeUsers adds fake participants as the FakeUser call does (VIP or not, each seen by the room's
// streams) and removes one or all of them; 100 at once is the most.
TEST_F(Control, FakeUsersJoinAndLeaveTheRoomsStreams)
{
    RawStream grace(streams.port());
    grace.join(graceToken);
    ASSERT_TRUE(grace.readUntilStatus(common::USER_UPDATE));
    const auto ask = [&](const char* line) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(control.handleLine(line))).object();
    };
    // Finds the first update about the user, or null before it has arrived. The pointer goes into
    // grace's event list and is void once more events are read, so each check calls this again
    // instead of keeping it.
    const auto updateOf = [&](const QString& id) -> const clientService::UserStreamReply* {
        const int at = grace.indexOf(common::USER_UPDATE, id.toStdString());
        return at < 0 ? nullptr : &grace.events[std::size_t(at)].userstreamreply();
    };

    const QJsonObject vips = ask(R"({"cmd":"fakeUsers","room":"demo-room","count":3,"vip":true})");
    ASSERT_TRUE(vips.value("ok").toBool()) << QJsonDocument(vips).toJson().toStdString();
    const QJsonObject plain = ask(R"({"cmd":"fakeUsers","room":"demo-room","count":2})");
    ASSERT_TRUE(plain.value("ok").toBool());
    const QJsonArray vipIds = vips.value("users").toArray();
    const QJsonArray plainIds = plain.value("users").toArray();
    ASSERT_EQ(vipIds.size(), 3);
    ASSERT_EQ(plainIds.size(), 2);
    // The stream delivers in order and this id was created last, so once it is here the updates of
    // the other four are as well.
    ASSERT_TRUE(grace.readUntil([&](const auto&) { return updateOf(plainIds[1].toString()) != nullptr; }));
    for (const QJsonValue& id : vipIds) {
        ASSERT_NE(updateOf(id.toString()), nullptr) << id.toString().toStdString();
        EXPECT_TRUE(updateOf(id.toString())->permissions().vip());
        EXPECT_EQ(updateOf(id.toString())->usersource(), common::FAKE_USER);
    }
    EXPECT_FALSE(updateOf(plainIds[0].toString())->permissions().vip());
    // Three VIPs, two plain fake users and grace.
    EXPECT_EQ(users().size(), 6);

    const std::string removeOne
        = R"({"cmd":"fakeUsers","room":"demo-room","remove":")" + vipIds[0].toString().toStdString() + "\"}";
    // Naming an id removes just that one and leaves 5 users in the room. "all" then removes 4,
    // because grace is a real user and is not counted.
    EXPECT_EQ(ask(removeOne.c_str()).value("removed").toInt(), 1);
    ASSERT_TRUE(grace.readUntil([&](const auto&) {
        return std::any_of(grace.events.begin(), grace.events.end(), [&](const auto& e) {
            return e.replyinfo().statuscode() == common::USER_LEAVE
                && e.userstreamreply().userid() == vipIds[0].toString().toStdString();
        });
    }));
    EXPECT_EQ(users().size(), 5);
    EXPECT_EQ(ask(R"({"cmd":"fakeUsers","room":"demo-room","remove":"all"})").value("removed").toInt(), 4);
    ASSERT_EQ(users().size(), 1);
    EXPECT_EQ(users()[0].toObject().value("id").toString(), "user-grace");
    // With no fake user left, "all" removes 0 and is no error, unlike an unknown single id.
    EXPECT_EQ(ask(R"({"cmd":"fakeUsers","room":"demo-room","remove":"all"})").value("removed").toInt(), 0);

    // The upper limit itself is accepted: 100 fake users and grace make 101.
    EXPECT_EQ(
        ask(R"({"cmd":"fakeUsers","room":"demo-room","count":100})").value("users").toArray().size(), 100);
    EXPECT_EQ(users().size(), 101);
}

// Each refused request answers one error and leaves the rooms as they were.
TEST_F(Control, FakeUsersAndAdmitRefusalsChangeNothing)
{
    RawStream grace(streams.port());
    grace.join(graceToken);
    ASSERT_TRUE(grace.readUntilStatus(common::USER_UPDATE));
    const QJsonObject fakes
        = control.handle(QJsonObject { { "cmd", "fakeUsers" }, { "room", "demo-room" }, { "count", 2 } });
    ASSERT_EQ(fakes.value("users").toArray().size(), 2);
    const std::string second = fakes.value("users").toArray()[1].toString().toStdString();
    // Waits for the update of the last fake user, so that nothing from the set-up is still on its
    // way when the events are counted below.
    ASSERT_TRUE(
        grace.readUntil([&](const auto&) { return grace.indexOf(common::USER_UPDATE, second) >= 0; }));
    struct Row {
        const char* line;
        const char* error;
    };
    // Two different checks show in the count rows. 1e300 is a whole number and fails on the range,
    // like 0, 101 and -3; 2.5, an absent count and a text fail before that as no whole number.
    // Removing "user-grace" must fail although she is in the room, since only fake users can be
    // removed this way.
    const Row rows[] = {
        { R"({"cmd":"fakeUsers","room":"demo-room","count":0})", "count must be 1 to 100" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":101})", "count must be 1 to 100" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":-3})", "count must be 1 to 100" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":1e300})", "count must be 1 to 100" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":2.5})", "'count' needs a whole number" },
        { R"({"cmd":"fakeUsers","room":"demo-room"})", "'count' needs a whole number" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":"3"})", "'count' needs a whole number" },
        { R"({"cmd":"fakeUsers","room":"demo-room","count":1,"vip":"yes"})", "'vip' needs true or false" },
        { R"({"cmd":"fakeUsers","room":"no-such-room","count":1})", "no such room" },
        { R"({"cmd":"fakeUsers","count":1})", "'room' needs a string" },
        { R"({"cmd":"fakeUsers","room":"demo-room","remove":"fake-999"})", "no such fake user" },
        { R"({"cmd":"fakeUsers","room":"demo-room","remove":"user-grace"})", "no such fake user" },
        { R"({"cmd":"fakeUsers","room":"no-such-room","remove":"all"})", "no such room" },
        { R"({"cmd":"fakeUsers","room":"demo-room","remove":7})", "'remove' needs a string" },
        { R"({"cmd":"fakeUsers","room":"demo-room","remove":"all","count":1})",
            "fakeUsers takes 'count' and 'vip', or 'remove', not both" },
        { R"({"cmd":"admit","room":"demo-room","user":"user-nobody"})", "'user-nobody' is not in the room" },
        { R"({"cmd":"admit","room":"demo-room","user":"user-ada"})", "'user-ada' is not in the room" },
        { R"({"cmd":"admit","room":"no-such-room","user":"user-grace"})", "no such room" },
        { R"({"cmd":"admit","room":"demo-room"})", "'user' needs a string" },
    };
    const QJsonObject before = state();
    const std::size_t eventsBefore = grace.events.size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QJsonObject reply
            = QJsonDocument::fromJson(QByteArray::fromStdString(control.handleLine(row.line))).object();
        // The default is true, so a reply without 'ok' fails this check instead of passing as a
        // refusal.
        EXPECT_FALSE(reply.value("ok").toBool(true));
        EXPECT_EQ(reply.value("error").toString().toStdString(), row.error);
        // Compared after each row, so the trace names the request that changed something and not
        // just that one did.
        EXPECT_EQ(state().value("rooms"), before.value("rooms"));
    }
    // Nothing reached the room's stream either: a ping's answer comes after anything sent before.
    clientService::TCPClientEvent ping = withToken(graceToken);
    ping.mutable_pingrequest();
    grace.send(ping);
    ASSERT_TRUE(grace.readUntilStatus(common::PONG));
    // Exactly one more event, the PONG itself.
    EXPECT_EQ(grace.events.size(), eventsBefore + 1);
}

// admit moves a user to the lobby as an admin's MoveUser does: one waiting in the waiting room
// gets the room, one in a group comes back to the lobby.
TEST_F(Control, AdmitBringsAWaitingUserIntoTheLobby)
{
    RawStream grace(streams.port());
    grace.join(graceToken, "waiting-room");
    // Watches the state and not the stream, so grace's own events may still be unread at this
    // point.
    ASSERT_TRUE(spinUntil([&] {
        const QJsonArray list = users("waiting-room");
        return list.size() == 1 && list[0].toObject().value("waiting").toBool();
    }));
    // Skips the events already read. Those not read yet still count as later ones, so the
    // condition below also asks that she is no longer in the waiting room.
    const std::size_t waited = grace.events.size();

    const QJsonObject reply = control.handle(
        QJsonObject { { "cmd", "admit" }, { "room", "waiting-room" }, { "user", "user-grace" } });
    EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
    // Read directly after the command, without polling: the move has taken effect by the time the
    // reply is given.
    EXPECT_FALSE(users("waiting-room")[0].toObject().value("waiting").toBool());
    ASSERT_TRUE(grace.readUntil([&](const auto& all) {
        return std::any_of(all.begin() + std::ptrdiff_t(waited), all.end(), [](const auto& e) {
            return e.replyinfo().statuscode() == common::USER_UPDATE
                && e.userstreamreply().userid() == "user-grace" && !e.userstreamreply().inwaitingroom();
        });
    }));

    RawStream ada(streams.port());
    ada.join(adaToken);
    ASSERT_TRUE(ada.readUntilStatus(common::USER_UPDATE));
    clientService::TCPClientEvent toGroup = withToken(adaToken);
    toGroup.mutable_subroomjoin()->set_subroomid("group-a");
    ada.send(toGroup);
    // Ada is alone in demo-room, as grace joined the waiting room, so index 0 is hers. The wait
    // matters because admit has to find her in the group, not still on the way there.
    ASSERT_TRUE(spinUntil([&] { return users()[0].toObject().value("subroom").toString() == "group-a"; }));
    EXPECT_TRUE(
        control.handle(QJsonObject { { "cmd", "admit" }, { "room", "demo-room" }, { "user", "user-ada" } })
            .value("ok")
            .toBool());
    EXPECT_NE(users()[0].toObject().value("subroom").toString(), "group-a");
}
