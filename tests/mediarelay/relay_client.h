/*
 * Drives one connection to a relay from a test, with sends that queue bytes and reads that wait
 * for a whole message. Incoming bytes collect in one buffer; the readers parse from its front and
 * erase what they used, so a partial frame stays for the next try. Media frames are sorted into a
 * control queue and a payload queue, which lets a test ask for either kind without losing the
 * other. On a media connection the wire version has to be read before any frame, as handshake
 * does. Vandrel messages are taken straight from the buffer, so a Client speaks one of the two
 * protocols for its whole life.
 */
#pragma once

// A bare client of the relay for its own tests: a TLS (or plain) socket trusting the local CA,
// with the relay's framing to write and read media-service frames and vandrel messages.

#include "media_relay.h"
#include "relay_credentials.h"
#include "relay_framing.h"
#include "test_certificates.h"

#include "mediaService/wireProtocol.pb.h"
#include "vandrel/vandrelMain.pb.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <deque>
#include <memory>

namespace relaytest {

inline QSslCertificate loadCertificate(const char* path)
{
    // A file that cannot be read gives a null certificate, which shows up later as a TLS
    // connection that does not become encrypted.
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

inline mediarelay::RelayOptions localOptions()
{
    mediarelay::RelayOptions options = localRelayOptions();
    // Opens the extra vandrel port without TLS, which a client reaches by passing false for tls.
    options.vandrelPlain = true;
    return options;
}

constexpr int waitMs = 10000; // only how long a failing test waits

class Client {
public:
    // Waits by running the event loop instead of blocking in the socket, since a relay living in
    // the test's own thread needs that loop to accept and answer.
    bool connect(quint16 port, bool tls = true)
    {
        if (!tls) {
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, waitMs);
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Replaces the system's list of authorities, so a server certificate that the local CA did
        // not sign keeps isEncrypted false and the call returns false after waitMs.
        config.setCaCertificates({ loadCertificate(testcerts::caCertificatePath) });
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return QTest::qWaitFor([this] { return socket.isEncrypted(); }, waitMs);
    }

    void send(const std::string& bytes) { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }

    // Media service.
    void sendWireVersion(int version = 1)
    {
        // The version travels as a bare varint with no frame header, ahead of the first frame.
        std::string out;
        mediarelay::appendVarint(out, static_cast<std::uint64_t>(version));
        send(out);
    }
    void sendControl(const mediaService::ControlMsgFromClient& message)
    {
        std::string out;
        mediarelay::makeMediaFrame(out, true, 0, message.SerializeAsString());
        send(out);
    }
    void sendPayload(const std::string& content, std::uint32_t bitset = 1)
    {
        std::string out;
        mediarelay::makeMediaFrame(out, false, bitset, content);
        send(out);
    }
    bool readWireVersion(std::uint64_t& version)
    {
        // Erases the version's bytes alone, as the first frame may have come in the same read.
        // Left in place, the version byte 0x01 would parse as the header of an empty control frame
        // (size 0, control bit set).
        return waitFor([&] {
            fill();
            std::size_t used = 0;
            if (mediarelay::readVarint(buffer.data(), buffer.size(), 10, version, used)
                != mediarelay::ParseResult::Complete) {
                return false;
            }
            buffer.erase(0, used);
            return true;
        });
    }
    // Next control message; payloads met on the way are kept in payloads.
    bool nextControl(mediaService::ControlMsgFromServer& out)
    {
        return waitFor([&] {
            takeMediaFrames();
            if (controls.empty()) {
                return false;
            }
            out = controls.front();
            controls.pop_front();
            return true;
        });
    }
    // Skips pings and pongs.
    bool nextControlOf(mediaService::ControlMsgFromServer::OfCase kind, mediaService::ControlMsgFromServer& out)
    {
        // A message of another kind is dropped for good, not put back. The time limit applies to
        // each message, not to the whole search.
        while (nextControl(out)) {
            if (out.of_case() == kind) {
                return true;
            }
        }
        return false;
    }
    bool nextPayload(std::string& content, std::uint32_t& bitset)
    {
        return waitFor([&] {
            takeMediaFrames();
            if (payloads.empty()) {
                return false;
            }
            content = payloads.front().first;
            bitset = payloads.front().second;
            payloads.pop_front();
            return true;
        });
    }
    // Runs the stream request handshake: wire version, welcome, request; returns the reply.
    bool handshake(const mediaService::ControlMsgFromClient& request, mediaService::ControlMsgFromServer& reply)
    {
        sendWireVersion();
        mediaService::ControlMsgFromClient welcome;
        welcome.mutable_welcome()->set_canhandlenewcontrolmessages(true);
        sendControl(welcome);
        std::uint64_t version = 0;
        mediaService::ControlMsgFromServer serverWelcome;
        // The relay's version and welcome must come first and in this order; a version other than
        // 1 ends the handshake before the request is sent.
        if (!readWireVersion(version) || version != 1 || !nextControl(serverWelcome) || !serverWelcome.has_welcome()) {
            return false;
        }
        sendControl(request);
        // True means that an answer came, not that the request was granted: replyinfo may carry a
        // refusal, so callers look at which field is set.
        while (nextControl(reply)) {
            if (reply.has_streamrequestreply() || reply.has_replyinfo()) {
                return true;
            }
        }
        return false;
    }

    // Vandrel.
    void sendVandrel(const vandrel::VandrelMsgFromClient& message)
    {
        std::string out;
        mediarelay::makeVandrelFrame(out, message.SerializeAsString());
        send(out);
    }
    bool nextVandrel(vandrel::VandrelMsgFromServer& out)
    {
        return waitFor([&] {
            fill();
            std::size_t header = 0;
            std::size_t body = 0;
            std::string error;
            // Corrupt and incomplete input look the same here: both leave the buffer as it is, and
            // the call ends in false at the time limit.
            if (mediarelay::parseVandrelFrame(buffer.data(), buffer.size(), header, body, error)
                != mediarelay::ParseResult::Complete) {
                return false;
            }
            out.ParseFromString(buffer.substr(header, body));
            buffer.erase(0, header + body);
            return true;
        });
    }
    bool joinVandrel(const std::string& streamId)
    {
        vandrel::VandrelMsgFromClient request;
        request.mutable_streamrequest()->set_streamid(streamId);
        sendVandrel(request);
        vandrel::VandrelMsgFromServer welcome;
        vandrel::VandrelMsgFromServer status;
        // Reads exactly the welcome and the status, so whatever the relay sends next, such as a
        // key frame request, is left for the test.
        return nextVandrel(welcome) && welcome.has_welcome() && nextVandrel(status) && status.has_streamstatus()
            && status.replyinfo().statuscode() == common::VANDREL_STREAM_CREATED;
    }

    bool waitClosed()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, waitMs);
    }

    QSslSocket socket;
    // Received bytes that do not yet make up a parsed message.
    std::string buffer;
    std::deque<mediaService::ControlMsgFromServer> controls;
    std::deque<std::pair<std::string, std::uint32_t>> payloads;

private:
    void fill()
    {
        const QByteArray data = socket.readAll();
        buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
    }
    void takeMediaFrames()
    {
        fill();
        // Takes out every whole frame at once. For 2E 04 and ten content bytes, the content starts
        // at offset 2, the bitset is 4 and all 12 bytes are erased.
        for (;;) {
            mediarelay::MediaFrame frame;
            std::string error;
            if (mediarelay::parseMediaFrame(buffer.data(), buffer.size(), frame, error)
                != mediarelay::ParseResult::Complete) {
                return;
            }
            const std::string content = buffer.substr(frame.contentOffset, frame.contentSize);
            if (frame.control) {
                mediaService::ControlMsgFromServer message;
                message.ParseFromString(content);
                controls.push_back(message);
            } else {
                payloads.emplace_back(content, frame.bitset);
            }
            buffer.erase(0, frame.totalSize);
        }
    }
    // The predicates consume input, so they must change the queues or the caller's output only
    // when they return true. Trying f first answers from data already read without running the
    // event loop.
    template <typename F> bool waitFor(F f) { return f() || QTest::qWaitFor(f, waitMs); }
};

} // namespace relaytest
