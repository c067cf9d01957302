#pragma once

// The platform's media: the media relay (tools/mediarelay) running on the user-stream server's
// thread, and what the user records announce of it.
//
// The relay takes only join tokens that the platform issued (or a room's link token); any other
// stream request gets 1002. Each upstream it opens belongs to the user of its token and is
// announced in that user's record while the user is in the room and subroom the upstream was
// asked for: to the owner as an upstream (under the stream id) and again as a downstream (under
// the id with "-down"), to everyone else who sees the owner as a downstream. Its `createdAt` is
// the upstream's start. A new access key goes out at once; a closed upstream is withdrawn.
//
// In rooms without the feature USE_MEDIA_SERVER_VIDEO each member also gets a face and a screen
// vandrel stream on the relay's vandrel port: its upstream is always offered to the member, the
// downstreams (the member's own and everyone else's) only while the relay sees video sent on it,
// so a member with the camera off or sharing nothing shows no such stream. A subroom change gives
// the member new ones. The media-server list names the relay.
//
// The journal gets the relay's lines, except those of every forwarded frame, received chunk and
// ping or pong: those come many times a second.

#include <map>
#include <memory>
#include <string>

#include <QJsonObject>

namespace mediarelay {
class MediaRelay;
struct MediaFaults;
} // namespace mediarelay

namespace localplatform {

class LocalPlatform;
class UserStreamServer;

class PlatformMedia {
public:
    PlatformMedia(LocalPlatform& platform, UserStreamServer& streams);
    ~PlatformMedia();
    PlatformMedia(const PlatformMedia&) = delete;
    PlatformMedia& operator=(const PlatformMedia&) = delete;

    // Starts the relay on the running user-stream server's thread, on 127.0.0.1:mediaPort and
    // :vandrelPort (0: ephemeral), and points the media-server list and the user records at it.
    // False with `error` set (the port named) when it cannot.
    bool start(int mediaPort, int vandrelPort, const std::string& certificatePem, const std::string& keyPem,
        std::string* error);
    // Ends the relay; before the user-stream server stops.
    void stop();
    int mediaPort() const;
    int vandrelPort() const;

    // The relay's faults and pong delay on every connection, live and new.
    void setFaults(const mediarelay::MediaFaults& faults, int pongDelayMs);
    // The control's "mediaFaults" request: drop, reorder, duplicate (0..1), delayMs, jitterMs and
    // pongDelayMs (0..600000), each absent one 0. The reply's fields, or `error` set.
    QJsonObject handleFaults(const QJsonObject& request, std::string* error);
    // Ports, faults and the open upstreams (id, uri, owner, room, subroom, content, createdAt,
    // accessKey in hex), for the control's state.
    QJsonObject state();

    // The relay, for tests in process; it lives on the user-stream server's thread.
    mediarelay::MediaRelay* relay();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
