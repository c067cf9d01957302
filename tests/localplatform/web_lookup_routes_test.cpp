// The web listener's look-up and file routes over the demo scenario, the control's answers and
// stalls per path (kept for a number of requests, cleared, refused when malformed), and the
// scenario keys behind the routes.

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "https_request.h"
#include "local_platform.h"
#include "platform_control.h"
#include "scenario.h"
#include "test_certificates.h"
#include "user_stream_server.h"
#include "web_listener_fixture.h"

namespace {

using testweb::readText;

// Fetches pages from the web listener over TLS and compares them with what the demo scenario, or a
// control line sent just before, should produce. The get function reads the socket itself, so that
// answers which stall, lack a length or end with the connection can be observed. Control lines
// change the state of the running platform, so within a test the order of control calls and
// requests matters. The last test needs no fixture: it checks the parser's messages for scenario
// keys, then serves an empty scenario.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    // Set only when a wait for data ends without any; an answer that get found complete leaves it
    // false.
    bool closed = false; // the server closed the connection
};

// A GET read until its Content-Length is complete, the server closes, or `bodyBytes` arrived.
RawAnswer get(int port, const QByteArray& target, qsizetype bodyBytes = -1)
{
    QFile ca(QString::fromUtf8(testcerts::caCertificatePath));
    EXPECT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslSocket socket;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This replaces the socket's list of authorities, so the handshake succeeds only with a
    // certificate issued by the local CA.
    configuration.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
    // On failure the caller gets an answer with status 0, and its own expectations fail after this
    // one.
    if (!socket.waitForEncrypted(20000)) {
        ADD_FAILURE() << "no TLS session: " << socket.errorString().toStdString();
        return {};
    }
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    socket.flush();
    RawAnswer answer;
    QByteArray received;
    // Both start at -1 for not known yet. If no Content-Length turns up, length stays -1 and only
    // bodyBytes or the end of the connection can finish the read.
    qsizetype headEnd = -1;
    qsizetype length = -1;
    auto done = [&] {
        if (headEnd < 0) {
            return false;
        }
        // The 4 is the blank line's \r\n\r\n. With the head ending at 100 and 112 bytes received,
        // 8 belong to the body. A bodyBytes of 0 is met as soon as the head is complete.
        const qsizetype have = received.size() - headEnd - 4;
        return (length >= 0 && have >= length) || (bodyBytes >= 0 && have >= bodyBytes);
    };
    while (!done()) {
        // False means either 20 seconds without data or a closed connection; the socket's state
        // tells the two apart. Whatever is still buffered is taken before leaving the loop.
        if (!socket.waitForReadyRead(20000)) {
            answer.closed = socket.state() != QAbstractSocket::ConnectedState;
            received += socket.readAll();
            break;
        }
        received += socket.readAll();
        // The head is parsed once, when its end first shows up, since headEnd is not negative
        // afterwards. The search covers all bytes so far, so a blank line split over two reads is
        // found.
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : received.left(headEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    // 15 is the length of "content-length:"; trimmed also drops the '\r' that
                    // splitting at '\n' leaves.
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
        }
    }
    EXPECT_GE(headEnd, 0) << received.left(200).toStdString();
    answer.head = received.left(headEnd);
    // In "HTTP/1.1 404 Not Found" the second word is 404. value(1) gives an empty array if there
    // is no such word, and the status becomes 0.
    answer.status = answer.head.split(' ').value(1).toInt();
    answer.body = received.mid(headEnd + 4);
    return answer;
}

// Finds the first line with this name, whatever its case, and returns the value without
// surrounding blanks or the '\r'. A missing header gives an empty result.
QByteArray header(const RawAnswer& answer, const QByteArray& name)
{
    for (const QByteArray& line : answer.head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':')) {
            return line.mid(name.size() + 1).trimmed();
        }
    }
    return {};
}

using WebLookupRoutes = testweb::WebListenerFixture;

TEST_F(WebLookupRoutes, TheDemoAnswersLookupsAndFiles)
{
    // The order of the rows counts: each call of /api/ moves on to the next tester name, so three
    // calls give Ann, Ben and Ann again, and the query has no say in it. /json without its last
    // slash is another path and has no route.
    const struct {
        QByteArray target;
        int status;
        QByteArray contentType;
        QByteArray body; // empty: not compared
    } rows[] = {
        { "/json/", 200, "application/json", R"({"country_code":"DE"})" },
        { "/api/?nat=gb,us,ca,es&inc=name", 200, "application/json",
            R"({"results":[{"name":{"first":"Ann","last":"Lee"}}]})" },
        { "/api/", 200, "application/json", R"({"results":[{"name":{"first":"Ben","last":""}}]})" },
        { "/api/", 200, "application/json", R"({"results":[{"name":{"first":"Ann","last":"Lee"}}]})" },
        { "/files/notes.txt", 200, "text/plain", "Korvanta demo notes.\n" },
        { "/files/missing.png", 404, "text/plain; charset=utf-8", "not found\n" },
        { "/files/", 404, "text/plain; charset=utf-8", "not found\n" },
        { "/json", 404, "text/plain; charset=utf-8", "not found\n" },
    };
    for (const auto& row : rows) {
        const RawAnswer answer = get(port(), row.target);
        EXPECT_EQ(answer.status, row.status) << row.target.toStdString();
        EXPECT_EQ(header(answer, "Content-Type"), row.contentType) << row.target.toStdString();
        EXPECT_EQ(answer.body, row.body) << row.target.toStdString();
    }

    const RawAnswer picture = get(port(), "/files/demo-background.png");
    EXPECT_EQ(header(picture, "Content-Type"), "image/png");
    const QImage image = QImage::fromData(picture.body, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 720));
    // Opposite corners of the 1280 by 720 picture; equal colours there would mean a plain fill.
    EXPECT_NE(image.pixel(0, 0), image.pixel(1279, 719)) << "a gradient";

    // Each request is journaled with its status.
    int files = 0;
    for (const std::string& line : platform.journal()) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (entry.value("path").toString().startsWith("/files/")) {
            ++files;
        }
    }
    // Three rows of the table and the picture: notes.txt, missing.png, the bare /files/ and
    // demo-background.png. The two 404 answers count as well.
    EXPECT_EQ(files, 4);
}

// A company with `logo` has its square logos in both sizes; one without has none.
TEST_F(WebLookupRoutes, CompanyLogosInBothSizes)
{
    // The size is part of the file name and only 48 and 96 exist, so 256 is refused even for a
    // company with a logo. demo-company has no logo, and a name without size and ending is not
    // found.
    const struct {
        QByteArray target;
        int status;
        int size; // 0: no picture
    } rows[] = {
        { "/logos/second-company-48.png", 200, 48 },
        { "/logos/second-company-96.png", 200, 96 },
        { "/logos/second-company-256.png", 404, 0 },
        { "/logos/demo-company-48.png", 404, 0 },
        { "/logos/second-company", 404, 0 },
    };
    for (const auto& row : rows) {
        const RawAnswer answer = get(port(), row.target);
        EXPECT_EQ(answer.status, row.status) << row.target.toStdString();
        if (row.size == 0)
            continue;
        EXPECT_EQ(header(answer, "Content-Type"), "image/png") << row.target.toStdString();
        const QImage image = QImage::fromData(answer.body, "PNG");
        EXPECT_EQ(image.size(), QSize(row.size, row.size)) << row.target.toStdString();
    }
}

TEST_F(WebLookupRoutes, ControlAnswersReplaceTheRoutesForAsLongAsAsked)
{
    // The object is compared whole, so the reply may hold nothing but ok.
    ASSERT_EQ(control(R"({"cmd":"webReply","path":"/json/","status":503,"body":"busy","times":2})"),
        QJsonObject({ { "ok", true } }));
    for (int i = 0; i < 2; ++i) {
        const RawAnswer answer = get(port(), "/json/");
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(answer.body, "busy");
    }
    // Two requests used up the two times asked for, so the third reaches the scenario's own route
    // again.
    EXPECT_EQ(get(port(), "/json/").body, R"({"country_code":"DE"})") << "used up";

    // Any path, with the content type and body asked for, until cleared.
    control(
        R"({"cmd":"webReply","path":"/anything","contentType":"image/png; charset=utf-8","base64":"iVBORw=="})");
    for (int i = 0; i < 3; ++i) {
        const RawAnswer answer = get(port(), "/anything");
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(header(answer, "Content-Type"), "image/png; charset=utf-8");
        EXPECT_EQ(answer.body, QByteArray::fromBase64("iVBORw=="));
    }
    // With a path, clear removes that path's answer and tells how many were removed.
    EXPECT_EQ(control(R"({"cmd":"webReply","path":"/anything","clear":true})").value("cleared"), 1);
    EXPECT_EQ(get(port(), "/anything").status, 404);

    // Generated bytes without a length: the body ends with the connection.
    control(
        R"({"cmd":"webReply","path":"/files/big.png","contentType":"image/png","bytes":300000,"noLength":true})");
    // No length is announced, so get can only finish when the server closes the connection, which
    // is what closed then shows.
    const RawAnswer unbounded = get(port(), "/files/big.png");
    EXPECT_TRUE(unbounded.closed);
    EXPECT_TRUE(header(unbounded, "Content-Length").isEmpty()) << unbounded.head.toStdString();
    EXPECT_EQ(unbounded.body.size(), 300000);
    // Generated bytes follow a fixed pattern, so a test can compare their beginning.
    EXPECT_EQ(unbounded.body.left(3), QByteArray("\x0d\x14\x1b"));
    // Without a path, clear removes every web reply that is kept.
    control(R"({"cmd":"webReply","clear":true})");
    EXPECT_EQ(get(port(), "/files/big.png").status, 404);
}

TEST_F(WebLookupRoutes, AStalledAnswerPromisesTheWholeBodyAndSendsThePart)
{
    control(R"({"cmd":"webStall","path":"/files/notes.txt","afterBytes":8,"times":1})");
    // The 8 matches afterBytes. Without it get would wait 20 seconds for the other 13 of the 21
    // promised bytes.
    const RawAnswer stalled = get(port(), "/files/notes.txt", 8);
    EXPECT_EQ(header(stalled, "Content-Length"), "21");
    EXPECT_EQ(stalled.body, "Korvanta");
    EXPECT_FALSE(stalled.closed);
    EXPECT_EQ(get(port(), "/files/notes.txt").body, "Korvanta demo notes.\n") << "once only";

    // A stall with a control answer: the headers, then nothing.
    control(R"({"cmd":"webReply","path":"/json/","bytes":2048})");
    control(R"({"cmd":"webStall","path":"/json/"})");
    // With 0 body bytes asked for, get returns once the head is there.
    const RawAnswer silent = get(port(), "/json/", 0);
    EXPECT_EQ(silent.status, 200);
    EXPECT_EQ(header(silent, "Content-Length"), "2048");
    EXPECT_TRUE(silent.body.isEmpty());
    // Only the stall on /json/ is left to clear; the one on notes.txt was for a single request and
    // is used up.
    EXPECT_EQ(control(R"({"cmd":"webStall","clear":true})").value("cleared"), 1);
}

TEST_F(WebLookupRoutes, MalformedControlRequestsAreRefused)
{
    // The messages are compared in full. Several rows sit just past a limit, such as 67108865
    // bytes where 67108864 is the most. The \r\n in the content type is a JSON escape that becomes
    // real line breaks, which would start a new header line in the answer.
    const struct {
        const char* line;
        const char* error;
    } rows[] = {
        { R"({"cmd":"webReply","body":"x"})", "'path' is needed" },
        { R"({"cmd":"webReply","path":"json"})", "'path' needs a path starting with '/'" },
        { R"({"cmd":"webReply","path":7})", "'path' needs a string" },
        { R"({"cmd":"webReply","path":"/a","status":700})", "'status' needs a whole number 100 to 599" },
        { R"({"cmd":"webReply","path":"/a","body":"x","bytes":3})",
            "take one of 'body', 'base64' and 'bytes'" },
        { R"({"cmd":"webReply","path":"/a","base64":"!!"})", "'base64' is not Base64" },
        { R"({"cmd":"webReply","path":"/a","bytes":67108865})",
            "'bytes' needs a whole number 0 to 67108864" },
        { R"({"cmd":"webReply","path":"/a","bytes":1.5})", "'bytes' needs a whole number 0 to 67108864" },
        { R"({"cmd":"webReply","path":"/a","contentType":"a\r\nX-Evil: 1"})",
            "'contentType' may hold printable ASCII only" },
        { R"({"cmd":"webReply","path":"/a","times":0})", "'times' needs a whole number 1 to 2147483647" },
        { R"({"cmd":"webReply","path":"/a","noLength":"yes"})", "'noLength' needs true or false" },
        { R"({"cmd":"webStall","path":"/a","afterBytes":-1})",
            "'afterBytes' needs a whole number 0 to 2147483647" },
        { R"({"cmd":"webStall","clear":1})", "'clear' needs true or false" },
    };
    for (const auto& row : rows) {
        const QJsonObject reply = control(row.line);
        EXPECT_EQ(reply.value("ok"), false) << row.line;
        EXPECT_EQ(reply.value("error").toString().toStdString(), row.error) << row.line;
    }
    // A refused line must leave no trace: had one of the replies for /a been kept, the status
    // would not be 404.
    EXPECT_EQ(get(port(), "/a").status, 404) << "nothing was kept";

    // Paths /p0 to /p63 fill all 64 places, so the next new path is refused, while a second reply
    // for /p3 takes over its place and is accepted.
    for (int i = 0; i < 64; ++i) {
        const std::string line = R"({"cmd":"webReply","path":"/p)" + std::to_string(i) + R"("})";
        ASSERT_EQ(control(line.c_str()).value("ok"), true) << i;
    }
    EXPECT_EQ(control(R"({"cmd":"webReply","path":"/one-more"})").value("error"), "too many web replies");
    EXPECT_EQ(control(R"({"cmd":"webReply","path":"/p3","status":201})").value("ok"), true) << "replacing";
}

TEST(WebLookupScenario, TheKeysAreCheckedAndTheirAbsenceAnswers404)
{
    // A message starts with the place of the faulty value, list index included: for two files of
    // the same name it is files[1], the second, that is reported. A file takes exactly one source
    // for its content, so both none and two are refused.
    const struct {
        const char* json;
        const char* error; // empty: accepted
    } rows[] = {
        { R"({"countryLookup":{"country_code":"AT"},"testerNames":[{"first":"A"}]})", "" },
        { R"({"countryLookup":"DE"})", "countryLookup: expected an object" },
        { R"({"testerNames":[{"first":"A","middle":"B"}]})", "testerNames[0].middle: unknown key" },
        { R"({"files":[{"name":"a.png","contentType":"image/png","bytes":10}]})", "" },
        { R"({"files":[{"name":"a/b.png","contentType":"image/png","bytes":10}]})",
            "files[0].name: expected a unique name without '/'" },
        { R"({"files":[{"name":"a","contentType":"x","bytes":1},{"name":"a","contentType":"x","bytes":1}]})",
            "files[1].name: expected a unique name without '/'" },
        { R"({"files":[{"name":"a","bytes":1}]})", "files[0].contentType: expected printable ASCII" },
        { R"({"files":[{"name":"a","contentType":"x","bytes":1,"base64":"AA=="}]})",
            "files[0].base64: take one of base64, bytes and png" },
        { R"({"files":[{"name":"a","contentType":"x"}]})",
            "files[0].base64: take one of base64, bytes and png" },
        { R"({"files":[{"name":"a","contentType":"x","base64":"%%"}]})", "files[0].base64: not Base64" },
        { R"({"files":[{"name":"a","contentType":"x","bytes":67108865}]})",
            "files[0].bytes: expected 0 to 67108864" },
        { R"({"files":[{"name":"a","contentType":"x","png":{"width":0,"height":5}}]})",
            "files[0].png.width: expected 1 to 4096" },
        { R"({"files":[{"name":"a","contentType":"x","png":{"width":5,"height":5000}}]})",
            "files[0].png.height: expected 1 to 4096" },
    };
    for (const auto& row : rows) {
        std::string error;
        const auto scenario = localplatform::parseScenario(row.json, &error);
        EXPECT_EQ(scenario.has_value(), *row.error == '\0') << row.json;
        // The parser must leave the error untouched when it accepts, so the text is compared for
        // the accepted rows too.
        EXPECT_EQ(error, row.error) << row.json;
    }

    std::string error;
    // An empty object is a valid scenario, since none of its keys is required; the dereference
    // depends on that.
    localplatform::LocalPlatform bare(*localplatform::parseScenario("{}", &error));
    localplatform::UserStreamServer streams(bare, "127.0.0.1:1");
    const std::string cert = readText(testcerts::serverCertificatePath);
    const std::string key = readText(testcerts::serverKeyPath);
    ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
    ASSERT_TRUE(streams.startWeb(0, cert, key, &error)) << error;
    for (const char* target : { "/json/", "/api/", "/files/notes.txt" }) {
        EXPECT_EQ(get(streams.webPort(), target).status, 404) << target;
    }
    streams.stop();
}

} // namespace
