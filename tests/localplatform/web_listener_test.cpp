// The local platform's web listener in process: TLS trusted through the local CA, 404 for paths
// without a route, a route's method (405) and content type (415), a failing route (500), and one
// journal line per request with its fields.

#include <iterator>
#include <stdexcept>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "https_request.h"
#include "local_platform.h"
#include "test_certificates.h"
#include "user_stream_server.h"
#include "web_listener_fixture.h"

namespace {

using localplatform::WebReply;
using localplatform::WebRequest;
using localplatform::WebRoute;

using testweb::readText;

// Runs a stream server and its web listener in process and drives them with real HTTPS requests.
// Each test starts from a fresh platform: the stream server comes up first, then the web listener,
// both on ports the system picks. Requests go to the web port, and the tests compare the answer,
// what a route's handler received and the lines the platform's journal gained. Routes are added
// while the listener is already running.
class WebListener : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        // The web port reads 0 until startWeb succeeds; the later tests rely on the same value
        // after a refused start and after stop.
        EXPECT_EQ(streams.webPort(), 0);
        ASSERT_TRUE(streams.startWeb(0, cert, key, &error)) << error;
        ASSERT_GT(streams.webPort(), 0);
        EXPECT_NE(streams.webPort(), streams.port());
    }

    void TearDown() override { streams.stop(); }

    std::vector<QJsonObject> webJournal() const { return testweb::webJournal(platform); }

    const std::string cert = readText(testcerts::serverCertificatePath);
    const std::string key = readText(testcerts::serverKeyPath);
    // The platform must stand before the server, which is built on it; members are destroyed in
    // reverse order, so the server goes first.
    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    localplatform::UserStreamServer streams { platform, "127.0.0.1:1" };
};

TEST_F(WebListener, UnknownPathIsNotFoundAndJournaled)
{
    // The type is sent in mixed case and with a parameter to show that the journal keeps it
    // exactly as it came.
    const testweb::HttpAnswer answer = testweb::request(streams.webPort(), "POST",
        "/nowhere/at/all?room=demo-room&x=1", "Application/X-WWW-Form-Urlencoded; charset=utf-8", "a=b&c=d");
    EXPECT_EQ(answer.status, 404) << answer.head.toStdString();

    const auto lines = webJournal();
    ASSERT_EQ(lines.size(), 1u);
    // The whole object is compared, so an extra or missing journal field fails too. The path ends
    // before the '?', the query leaves it out, and a=b&c=d makes 7 bytes.
    const QJsonObject expected { { "web", "POST" }, { "path", "/nowhere/at/all" },
        { "query", "room=demo-room&x=1" },
        { "contentType", "Application/X-WWW-Form-Urlencoded; charset=utf-8" }, { "bodyLength", 7 },
        { "status", 404 } };
    EXPECT_EQ(lines[0], expected) << QJsonDocument(lines[0]).toJson().toStdString();
}

TEST_F(WebListener, RouteChecksMethodAndTypeBeforeItsHandler)
{
    // The handler holds a reference to this vector, so no request to /form may come after the test
    // body has returned.
    std::vector<WebRequest> seen;
    streams.addWebRoute(
        "/form", WebRoute { "POST", "application/x-www-form-urlencoded", [&seen](const WebRequest& r) {
                               seen.push_back(r);
                               WebReply reply;
                               reply.body = "took " + r.body;
                               return reply;
                           } });
    // The exception must end as a 500 for this one request and not escape from the server.
    streams.addWebRoute("/broken", WebRoute { "GET", "", [](const WebRequest&) -> WebReply {
                                                 throw std::runtime_error("route failed");
                                             } });
    // The rows run in order and are matched with the journal by index later. PUT with the right
    // type gives 405, text/plain with the right method gives 415, and /form/ gives 404 because a
    // route's path must match in full.
    struct Case {
        QByteArray method;
        QByteArray target;
        QByteArray contentType;
        QByteArray body;
        int status;
        QByteArray contains; // in the head or body
    } cases[] = {
        { "POST", "/form?id=7", "application/x-www-form-urlencoded; charset=UTF-8", "a=1", 200, "took a=1" },
        { "POST", "/form", "application/x-www-form-urlencoded", "", 200, "took " },
        { "GET", "/form", "", "", 405, "Allow: POST" },
        { "PUT", "/form", "application/x-www-form-urlencoded", "", 405, "Allow: POST" },
        { "POST", "/form", "text/plain", "a=1", 415, "" },
        { "POST", "/form", "", "a=1", 415, "" },
        { "POST", "/form/", "application/x-www-form-urlencoded", "", 404, "" },
        { "GET", "/broken", "", "", 500, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            c.method.toStdString() + " " + c.target.toStdString() + " " + c.contentType.toStdString());
        const testweb::HttpAnswer answer
            = testweb::request(streams.webPort(), c.method, c.target, c.contentType, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.head.toStdString();
        EXPECT_TRUE((answer.head + answer.body).contains(c.contains)) << answer.head.toStdString();
    }
    // Only the two accepted requests reached the handler, with the type's parameters dropped.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/form");
    EXPECT_EQ(seen[0].query, "id=7");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].body, "a=1");
    EXPECT_TRUE(seen[1].body.isEmpty());

    const auto lines = webJournal();
    // Refused and failed requests are journaled as well, one line each. The assertion is fatal
    // because the loop below indexes both lists.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].value("web").toString().toUtf8(), cases[i].method);
        EXPECT_EQ(lines[i].value("status").toInt(), cases[i].status);
        EXPECT_EQ(lines[i].value("bodyLength").toInt(), cases[i].body.size());
        // The first row shows the difference: the journal has the type with its charset, while the
        // handler got it without.
        EXPECT_EQ(lines[i].value("contentType").toString().toUtf8(), cases[i].contentType);
    }
}

TEST_F(WebListener, TakenPortIsRefusedAndStopEndsTheListener)
{
    localplatform::UserStreamServer second { platform, "127.0.0.1:1" };
    std::string error;
    EXPECT_FALSE(second.startWeb(0, cert, key, &error)); // the stream server is not running
    ASSERT_TRUE(second.start(0, cert, key, &error)) << error;
    // Kept in a variable because webPort() goes back to 0 on stop, and the number is needed for
    // the connection attempt at the end.
    const int taken = streams.webPort();
    EXPECT_FALSE(second.startWeb(taken, cert, key, &error));
    // The message must name the port that could not be taken.
    EXPECT_NE(error.find(std::to_string(taken)), std::string::npos) << error;
    EXPECT_EQ(second.webPort(), 0);
    EXPECT_FALSE(streams.startWeb(0, cert, key, &error)); // one web listener per server
    second.stop();

    streams.stop();
    EXPECT_EQ(streams.webPort(), 0);
    QSslSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(taken));
    // A closed loopback port normally refuses at once, so the 20 seconds are only an upper limit.
    EXPECT_FALSE(socket.waitForConnected(20000));
}

} // namespace
