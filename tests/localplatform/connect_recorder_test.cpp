/*
 * Tests the CONNECT request parser on its own and then the recorder that serves it on a local
 * port. The parser gets complete request heads as byte arrays and must return either the fields or
 * one exact error text. The recorder is driven through a real socket, and its callback gathers
 * what it reports, good requests and bad ones alike, for the test to check.
 */
#include "connect_recorder.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "spin_until.h"

using localplatform::ConnectRecorder;
using localplatform::ConnectRequest;
using localplatform::parseConnectRequest;

namespace {

TEST(ConnectRequestReader, ReadsTargetAndCredentials)
{
    // The user ends at the first colon, so the password keeps its own, and percent signs stay as
    // written: %25 is not turned into a plain percent sign. The lower-case header name below shows
    // that its case doesn't matter.
    const QByteArray credentials = QByteArray("a/n%n:p:w/d%25").toBase64();
    const auto request = parseConnectRequest(
        "CONNECT 127.0.0.1:50443 HTTP/1.1\r\nHost: 127.0.0.1:50443\r\nproxy-authorization: Basic "
            + credentials + "\r\nUser-Agent: x",
        nullptr);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->target, "127.0.0.1:50443");
    EXPECT_TRUE(request->hasAuthorization);
    EXPECT_EQ(request->user, "a/n%n");
    EXPECT_EQ(request->password, "p:w/d%25");

    // The version may be 1.0, no header is required, and a null error pointer is accepted.
    const auto bare = parseConnectRequest("CONNECT h.test:443 HTTP/1.0", nullptr);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->hasAuthorization);

    struct Case {
        const char* name;
        QByteArray head;
        const char* error;
    };
    const std::vector<Case> cases {
        { "GET", "GET http://h.test/ HTTP/1.1", "not a CONNECT request line" },
        { "no version", "CONNECT h.test:443", "not a CONNECT request line" },
        { "no port", "CONNECT h.test HTTP/1.1", "the target is not host:port" },
        { "port 0", "CONNECT h.test:0 HTTP/1.1", "the target is not host:port" },
        { "a path", "CONNECT h.test:443/x HTTP/1.1", "the target is not host:port" },
        { "header without name", "CONNECT h.test:443 HTTP/1.1\r\n: x", "a header line without a name" },
        { "digest", "CONNECT h.test:443 HTTP/1.1\r\nProxy-Authorization: Digest x",
            "Proxy-Authorization is not Basic" },
        { "bad base64", "CONNECT h.test:443 HTTP/1.1\r\nProxy-Authorization: Basic ***",
            "Proxy-Authorization is not Base64 of user:password" },
        { "no colon",
            "CONNECT h.test:443 HTTP/1.1\r\nProxy-Authorization: Basic " + QByteArray("ann").toBase64(),
            "Proxy-Authorization is not Base64 of user:password" },
        { "twice",
            "CONNECT h.test:443 HTTP/1.1\r\nProxy-Authorization: Basic YTpi\r\nProxy-Authorization: Basic "
            "YTpi",
            "two Proxy-Authorization headers" },
    };
    // Comparing the exact text shows that each head was refused for the intended reason and not
    // for some other one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseConnectRequest(c.head, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ConnectRecorderTest, RecordsEachRequestAndCloses)
{
    std::mutex mutex;
    std::vector<std::pair<std::optional<ConnectRequest>, std::string>> seen;
    // Declared after the mutex and the list, so it is destroyed before them and its callback can't
    // reach dead objects. The lock is there because the callback may run on another thread than
    // the test.
    ConnectRecorder recorder([&](const std::optional<ConnectRequest>& request, const std::string& error) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.emplace_back(request, error);
    });
    std::string error;
    const int port = recorder.start(&error);
    ASSERT_GT(port, 0) << error;
    // Starting again while it is running returns the same port.
    EXPECT_EQ(recorder.start(&error), port);

    auto send = [port](const QByteArray& bytes) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        EXPECT_TRUE(socket.waitForConnected(10000));
        // In two pieces: the head is read across reads.
        socket.write(bytes.left(10));
        socket.flush();
        socket.write(bytes.mid(10));
        // With no event loop in the test, waitForReadyRead is what drives the socket. Either a
        // reply or a close ends the wait, so a peer that closes without answering doesn't stall
        // it.
        EXPECT_TRUE(spinUntil([&] {
            socket.waitForReadyRead(10);
            return socket.state() == QAbstractSocket::UnconnectedState || socket.bytesAvailable() > 0;
        }));
        // May be only the beginning of the reply, so callers check no more than its start.
        return socket.readAll();
    };
    const QByteArray reply = send("CONNECT h.test:443 HTTP/1.1\r\nProxy-Authorization: Basic "
        + QByteArray("u:p%/:").toBase64() + "\r\n\r\n");
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 502"));
    send("BREW coffee HTTP/1.1\r\n\r\n");
    // The reply can reach the client before the callback has stored its entry, so the test waits
    // for both entries before reading them.
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size() == 2;
    }));
    ASSERT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].first->target, "h.test:443");
    EXPECT_EQ(seen[0].first->password, "p%/:");
    // A malformed request is still reported, with no request object and the parser's message in
    // its place.
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[1].second, "not a CONNECT request line");
}

} // namespace
