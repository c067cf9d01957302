/*
 * Runs a media relay on the user-stream server's thread and turns what the relay reports into
 * stream entries in the members' records. The relay's hooks fill the tables in Impl and ask the
 * server to announce the member concerned; when a record is built, the announcer calls addStreams,
 * which reads those tables back. The tables belong to that thread, so calls from elsewhere go
 * through callOnThreadFor, while the two ports are atomics. The user-stream server has to run
 * before start, and stop has to come before it ends.
 */
#include "platform_media.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslKey>

#include "common/media_stream_content.pb.h"
#include "common/room.pb.h"
#include "local_platform.h"
#include "media_relay.h"
#include "platform_state.h"
#include "thread_call.h"
#include "user_stream_server.h"

namespace localplatform {

namespace {

constexpr const char* lobbyId = "00000000-0000-0000-0000-000000000000";
constexpr std::chrono::milliseconds threadWait(10000);
// Upper bound for the three time keys of handleFaults; its error text spells out the same 600000,
// so the two change together.
constexpr int maxFaultMs = 600000;

// A subroom as the records name it: empty for the lobby.
std::string subroomKey(const std::string& subroom)
{
    // An empty id and the lobby's id both come out empty, so upstreams and record subjects compare
    // equal whichever form they arrived in.
    return subroom == lobbyId ? std::string() : subroom;
}

// Relay lines that come with every frame or ping: left out of the platform's journal.
bool perPacketLine(const QJsonObject& entry)
{
    const QString type = entry.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("bytes") || type == QLatin1String("forward")) {
        return true;
    }
    if (type != QLatin1String("message")) {
        return false;
    }
    const QString message = entry.value(QStringLiteral("message")).toString();
    // The sharer's pointer states are kept: one per button change, else at most ten a second.
    if (message == QLatin1String("customPayload")) {
        return !entry.contains(QStringLiteral("mouseState"));
    }
    return message == QLatin1String("ping") || message == QLatin1String("pong")
        || message == QLatin1String("videoFrame");
}

} // namespace

struct PlatformMedia::Impl {
    Impl(LocalPlatform& p, UserStreamServer& s)
        : platform(p)
        , streams(s)
    {
    }

    struct Upstream {
        mediarelay::UpstreamEvent event;
        // Empty when the token was no valid access token, as with a room's link token; such an
        // upstream stays in the table but is announced to nobody.
        std::string owner;
        std::string roomId;
        std::string subroom; // empty: the lobby
    };
    // A member's vandrel streams: new ones for every subroom the member is in.
    struct VandrelPair {
        std::string subroom;
        int number = 0;
        qint64 createdAtMs = 0;
    };

    LocalPlatform& platform;
    UserStreamServer& streams;
    mediarelay::MediaRelay* relay = nullptr; // on the server's thread
    std::atomic<int> mediaPort { 0 };
    std::atomic<int> vandrelPort { 0 };
    // The rest only on the server's thread.
    std::map<QString, Upstream> upstreams; // by stream id
    std::map<std::pair<std::string, std::string>, VandrelPair> vandrel; // by room and user
    // Vandrel stream ids that someone sends video on now: only these are offered to receivers, as
    // a media-service stream is announced only once its upstream is open.
    std::set<std::string> sendingVandrel;
    // Starts at 1 because 0 marks a pair without a number. Numbers count up and are not given out
    // twice, so an old stream id does not come to name a newer pair.
    int nextVandrel = 1;
    mediarelay::MediaFaults faults;
    int pongDelayMs = 0;

    // The platform's user behind a join token, or empty.
    std::string ownerOf(const QByteArray& token) const
    {
        PlatformState::Session session;
        if (platform.state().checkAccessToken(token.toStdString(), &session)
            != PlatformState::TokenState::Valid) {
            return {};
        }
        return session.userId;
    }

    bool isLinkToken(const QByteArray& token) const
    {
        // Rooms without a link token are skipped, so an empty token from a request cannot match
        // them.
        for (const CompanyEntry& company : platform.state().scenario().companies) {
            for (const RoomEntry& room : company.rooms) {
                if (!room.linkToken.empty() && token.toStdString() == room.linkToken) {
                    return true;
                }
            }
        }
        return false;
    }

    void opened(const mediarelay::UpstreamEvent& event)
    {
        Upstream up { event, ownerOf(event.token), event.roomId.toStdString(),
            subroomKey(event.subroomId.toStdString()) };
        // Stored before the announcement, so that a record built for it already finds the stream
        // in addStreams.
        upstreams[event.id] = up;
        announce(up);
    }

    void rekeyed(const mediarelay::UpstreamEvent& event)
    {
        const auto it = upstreams.find(event.id);
        if (it == upstreams.end()) {
            return;
        }
        // The rest of the event stays as it was at the opening, so the stream keeps its uri and
        // createdAt while its key changes.
        it->second.event.key = event.key;
        announce(it->second);
    }

    void closed(const mediarelay::UpstreamEvent& event)
    {
        const auto it = upstreams.find(event.id);
        if (it == upstreams.end()) {
            return;
        }
        // A copy, since erase ends the entry and announce still needs its owner and room. Erasing
        // first lets the announced record come out without this stream.
        const Upstream gone = it->second;
        upstreams.erase(it);
        announce(gone);
    }

    void vandrelSending(const QString& streamId, bool sending)
    {
        const std::string id = streamId.toStdString();
        if (sending) {
            sendingVandrel.insert(id);
        } else {
            sendingVandrel.erase(id);
        }
        // "face-<n>" or "screen-<n>": the member whose pair has that number sees the change, and
        // with it everyone in the room.
        const std::size_t dash = id.rfind('-');
        if (dash == std::string::npos) {
            return;
        }
        // For "screen-12" the dash is at 6 and atoi reads the 12 after it. Text that is no number
        // gives 0, which no pair holds.
        const int number = std::atoi(id.c_str() + dash + 1);
        // A pair that moved to another subroom has a new number, so a late report about its old
        // stream finds no pair and announces nobody.
        for (const auto& [key, pair] : vandrel) {
            if (pair.number == number) {
                streams.announceMember(key.first, key.second);
                return;
            }
        }
    }

    void announce(const Upstream& up)
    {
        if (!up.owner.empty()) {
            streams.announceMember(up.roomId, up.owner);
        }
    }

    VandrelPair& vandrelOf(const std::string& roomId, const std::string& userId, const std::string& subroom)
    {
        // operator[] makes an entry with number 0 for a member seen for the first time, so the one
        // test below covers both a new member and a changed subroom. If a member holds pair 1 in
        // the lobby and enters a subroom when 2 is next, face-1 gives way to face-2 with a new
        // creation time.
        VandrelPair& pair = vandrel[{ roomId, userId }];
        if (pair.number == 0 || pair.subroom != subroom) {
            pair.subroom = subroom;
            pair.number = nextVandrel++;
            pair.createdAtMs = QDateTime::currentMSecsSinceEpoch();
        }
        return pair;
    }

    void addStreams(
        const MediaAnnouncement& a, google::protobuf::Map<std::string, clientService::Stream>* out)
    {
        const bool own = a.subjectId == a.receiverId;
        // Writes one stream into the record. For a stream "s1" the owner gets "s1" as an upstream
        // and "s1-down" as a downstream, while another receiver gets "s1" as a downstream. With
        // downstreamOffered false the owner still gets the upstream and the others get nothing.
        const auto add = [&](const std::string& id, int content, const QString& uri, const QByteArray& key,
                             qint64 createdAtMs, bool downstreamOffered = true) {
            const auto put = [&](const std::string& mapKey, bool upstream) {
                clientService::Stream& stream = (*out)[mapKey];
                stream.set_type(static_cast<common::StreamContentType>(content));
                stream.set_uri(uri.toStdString());
                stream.set_active(true);
                stream.set_upstream(upstream);
                stream.set_streamaccesskey(key.toStdString());
                stream.set_createdat(createdAtMs);
            };
            if (own) {
                put(id, true);
                if (downstreamOffered) {
                    put(id + "-down", false);
                }
            } else if (downstreamOffered) {
                put(id, false);
            }
        };
        // The subject's subroom decides, not the receiver's: an upstream opened for a subroom the
        // member has left stays in the table but drops out of the record.
        const std::string subroom = subroomKey(a.subjectSubroom);
        for (const auto& [id, up] : upstreams) {
            if (up.owner == a.subjectId && up.roomId == a.roomId && up.subroom == subroom) {
                add(id.toStdString(), up.event.content, up.event.uri, up.event.key, up.event.createdAtMs);
            }
        }
        // A missing feature list counts as one without the feature, so the member then gets
        // vandrel streams.
        const bool mediaServerVideo = a.features
            && std::find(a.features->begin(), a.features->end(), int(common::USE_MEDIA_SERVER_VIDEO))
                != a.features->end();
        if (mediaServerVideo || vandrelPort == 0) {
            return;
        }
        // The number is given out with the first record built for this member in a subroom, and
        // later records there reuse it, so building a record again creates no new streams.
        const VandrelPair& pair = vandrelOf(a.roomId, a.subjectId, subroom);
        for (const auto& [content, name] : { std::pair<int, const char*> { common::VIDEO_FACE, "face" },
                 { common::VIDEO_SCREEN, "screen" } }) {
            const std::string id = std::string(name) + "-" + std::to_string(pair.number);
            // The member's own upstream is always offered to it; the stream reaches the others (and
            // the member's own downstream) only while video is sent on it.
            add(id, content,
                QStringLiteral("vandrel://127.0.0.1:%1/%2")
                    .arg(vandrelPort.load())
                    .arg(QString::fromStdString(id)),
                QByteArray(), pair.createdAtMs, sendingVandrel.count(id) > 0);
        }
    }

    QJsonObject stateOnThread() const
    {
        QJsonArray list;
        for (const auto& [id, up] : upstreams) {
            // createdAt becomes a double, as JSON numbers are here; millisecond times lie far
            // below 2^53 and stay exact. The key is raw bytes, hence the hex.
            list.append(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("uri"), up.event.uri },
                { QStringLiteral("owner"), QString::fromStdString(up.owner) },
                { QStringLiteral("room"), QString::fromStdString(up.roomId) },
                { QStringLiteral("subroom"), QString::fromStdString(up.subroom) },
                { QStringLiteral("content"), up.event.content },
                { QStringLiteral("createdAt"), double(up.event.createdAtMs) },
                { QStringLiteral("accessKey"), QString::fromLatin1(up.event.key.toHex()) } });
        }
        const QJsonObject faultsJson { { QStringLiteral("drop"), faults.drop },
            { QStringLiteral("delayMs"), faults.delayMs }, { QStringLiteral("jitterMs"), faults.jitterMs },
            { QStringLiteral("reorder"), faults.reorder }, { QStringLiteral("duplicate"), faults.duplicate },
            { QStringLiteral("pongDelayMs"), pongDelayMs } };
        return { { QStringLiteral("mediaPort"), mediaPort.load() },
            { QStringLiteral("vandrelPort"), vandrelPort.load() }, { QStringLiteral("faults"), faultsJson },
            { QStringLiteral("upstreams"), list } };
    }
};

PlatformMedia::PlatformMedia(LocalPlatform& platform, UserStreamServer& streams)
    : _impl(std::make_unique<Impl>(platform, streams))
{
}

PlatformMedia::~PlatformMedia()
{
    stop();
}

bool PlatformMedia::start(int mediaPort, int vandrelPort, const std::string& certificatePem,
    const std::string& keyPem, std::string* error)
{
    Impl* impl = _impl.get();
    QObject* context = impl->streams.threadContext();
    // Without a thread and a port the server is not running and the relay has nowhere to live. A
    // second start is refused, so the pointer to a running relay is not overwritten.
    if (impl->relay || !context || impl->streams.port() == 0) {
        *error = impl->relay ? "the media relay already runs"
                             : "the media relay needs the user-stream server running";
        return false;
    }
    mediarelay::RelayOptions options;
    options.mediaPort = static_cast<quint16>(mediaPort);
    options.vandrelPort = static_cast<quint16>(vandrelPort);
    options.certificate = QSslCertificate(QByteArray::fromStdString(certificatePem));
    options.privateKey = QSslKey(QByteArray::fromStdString(keyPem), QSsl::Rsa);
    // A QObject belongs to the thread that creates it, so the relay is made on the server's
    // thread, where its hooks can use the tables without a lock. The options go in by copy and the
    // problem comes back as text, so the lambda refers to nothing on this caller's stack.
    const auto failure = callOnThreadFor(
        context,
        [impl, options]() -> std::string {
            auto* relay = new mediarelay::MediaRelay(options);
            if (!relay->start()) {
                const std::string problem = "the media relay cannot listen: " + relay->error().toStdString();
                // Deleted on the thread that made it and before impl->relay is set, so start can
                // be tried again after a failure.
                delete relay;
                return problem;
            }
            impl->relay = relay;
            // Read back from the relay, since a requested port 0 becomes a real one when it
            // listens.
            impl->mediaPort = relay->mediaPort();
            impl->vandrelPort = relay->vandrelPort();
            LocalPlatform* platform = &impl->platform;
            QObject::connect(
                relay, &mediarelay::MediaRelay::journalWritten, relay, [platform](const QJsonObject& entry) {
                    if (!perPacketLine(entry)) {
                        platform->writeRelayJournal(
                            QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString());
                    }
                });
            mediarelay::RelayHooks hooks;
            // Takes a user's access token or a room's link token. With a link token the upstream
            // opens but has no owner.
            hooks.acceptToken = [impl](const QByteArray& token) {
                return !impl->ownerOf(token).empty() || impl->isLinkToken(token);
            };
            hooks.upstreamOpened = [impl](const mediarelay::UpstreamEvent& e) { impl->opened(e); };
            hooks.upstreamRekeyed = [impl](const mediarelay::UpstreamEvent& e) { impl->rekeyed(e); };
            hooks.upstreamClosed = [impl](const mediarelay::UpstreamEvent& e) { impl->closed(e); };
            hooks.vandrelSending
                = [impl](const QString& id, bool sending) { impl->vandrelSending(id, sending); };
            relay->setHooks(std::move(hooks));
            impl->streams.setMediaServer("127.0.0.1:" + std::to_string(relay->mediaPort()));
            // Set last, when the relay, its hooks and the ports are ready: from here on a record
            // can call addStreams.
            impl->streams.setMediaAnnouncer(
                [impl](const MediaAnnouncement& a,
                    google::protobuf::Map<std::string, clientService::Stream>* out) {
                    impl->addStreams(a, out);
                });
            return {};
        },
        threadWait);
    // Empty text means success. No result at all from the thread counts as a failure too.
    const std::string problem = failure ? *failure : std::string("the media relay did not start");
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    return true;
}

void PlatformMedia::stop()
{
    Impl* impl = _impl.get();
    if (!impl->relay) {
        return;
    }
    QObject* context = impl->streams.threadContext();
    callOnThreadFor(
        context,
        [impl] {
            // The announcer goes first, so that no record is built from a relay that is being
            // deleted.
            impl->streams.setMediaAnnouncer(nullptr);
            delete impl->relay;
            impl->relay = nullptr;
            impl->upstreams.clear();
            return 0;
        },
        threadWait);
    if (impl->relay) {
        // The server's thread is gone: nothing runs there any more.
        delete impl->relay;
        impl->relay = nullptr;
    }
}

int PlatformMedia::mediaPort() const
{
    return _impl->mediaPort.load();
}

int PlatformMedia::vandrelPort() const
{
    return _impl->vandrelPort.load();
}

mediarelay::MediaRelay* PlatformMedia::relay()
{
    return _impl->relay;
}

void PlatformMedia::setFaults(const mediarelay::MediaFaults& faults, int pongDelayMs)
{
    Impl* impl = _impl.get();
    if (!impl->relay) {
        return;
    }
    callOnThreadFor(
        impl->streams.threadContext(),
        [impl, faults, pongDelayMs] {
            impl->faults = faults;
            impl->pongDelayMs = pongDelayMs;
            // Tested again on the thread, since the relay may have ended between the check above
            // and this call.
            if (impl->relay) {
                impl->relay->setFaults(faults, pongDelayMs);
            }
            return 0;
        },
        threadWait);
}

QJsonObject PlatformMedia::handleFaults(const QJsonObject& request, std::string* error)
{
    // Starts from no faults and not from the current ones, so a request replaces the whole set:
    // {"drop":0.2} followed by {"delayMs":50} leaves drop at 0 and the delay at 50.
    mediarelay::MediaFaults faults;
    int pongDelayMs = 0;
    // A request without 'hold' ends a hold set earlier, as this false is sent on like a named
    // value.
    bool hold = false;
    for (auto it = request.constBegin(); it != request.constEnd(); ++it) {
        const std::string key = it.key().toStdString();
        if (key == "cmd") {
            continue;
        }
        if (key == "hold") {
            if (!it.value().isBool()) {
                *error = "'hold' needs true or false";
                return {};
            }
            hold = it.value().toBool();
            continue;
        }
        const bool chance = key == "drop" || key == "reorder" || key == "duplicate";
        const bool time = key == "delayMs" || key == "jitterMs" || key == "pongDelayMs";
        if (!chance && !time) {
            *error = "unknown key '" + key + "'";
            return {};
        }
        // A value that is no number becomes -1, which the range test refuses. 0.25 passes for drop
        // and 250 for delayMs; 1.5 fails for drop and 600001 for delayMs.
        const double value = it.value().toDouble(-1);
        if (!it.value().isDouble() || !std::isfinite(value) || value < 0
            || value > (chance ? 1.0 : maxFaultMs)) {
            *error = "'" + key + "' needs " + (chance ? "a number 0 to 1" : "milliseconds 0 to 600000");
            return {};
        }
        if (key == "drop") {
            faults.drop = value;
        } else if (key == "reorder") {
            faults.reorder = value;
        } else if (key == "duplicate") {
            faults.duplicate = value;
        } else if (key == "delayMs") {
            faults.delayMs = int(value);
        } else if (key == "jitterMs") {
            faults.jitterMs = int(value);
        } else {
            pongDelayMs = int(value);
        }
    }
    // Checked after the keys, so a bad request gets its own error even without a relay. Nothing
    // has been applied up to this point, so an error leaves the old faults in place.
    if (!_impl->relay) {
        *error = "the platform runs without its media relay";
        return {};
    }
    setFaults(faults, pongDelayMs);
    Impl* impl = _impl.get();
    callOnThreadFor(
        impl->streams.threadContext(),
        [impl, hold] {
            if (impl->relay) {
                impl->relay->setHeld(hold);
            }
            return 0;
        },
        threadWait);
    // The faults are read back through state(), while hold repeats what was asked for.
    return { { QStringLiteral("faults"), state().value(QStringLiteral("faults")) },
        { QStringLiteral("hold"), hold } };
}

QJsonObject PlatformMedia::state()
{
    Impl* impl = _impl.get();
    if (!impl->relay) {
        return {};
    }
    const auto out = callOnThreadFor(
        impl->streams.threadContext(), [impl] { return impl->stateOnThread(); }, threadWait);
    return out ? *out : QJsonObject();
}

} // namespace localplatform
