// Two participants in one room through the local platform and its media relay, all in process:
// ada runs the client's whole media side (user stream, user model, stream manager with its
// upstream handlers, per-user media), grace the client's bare streams (user stream, network
// streams opened from her user records). Audio goes both ways byte for byte; a subroom change
// replaces every stream; grace leaving ends ada's downstreams of her.

#include <memory>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include "base/certpin.h"
#include "local_platform.h"
#include "log_capture.h"
#include "media/network_stream.h"
#include "media/stream_manager.h"
#include "media/user_media.h"
#include "media/vandrel_stream.h"
#include "platform_control.h"
#include "platform_fixture.h"
#include "platform_media.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/media_server_utils.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate/user_stream_service.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"
#include "stream_test_setup.h"
#include "stream_test_timing.h"
#include "user_stream_server.h"

namespace {

constexpr const char* room = "demo-room";

// Reconnects come quickly; the stream pings as the client does.
UserStreamIntervals quickIntervals()
{
    UserStreamIntervals intervals;
    intervals.reconnect = std::chrono::milliseconds(50);
    return intervals;
}

QString streamIdOf(const QUrl& url)
{
    return url.path().mid(1);
}

// Ada's side: the client's media as the application wires it.
struct FullClient {
    FullClient(testplatform::Platform& platform, const std::string& token)
        : manager(&shutdown.registry(), nullptr)
        , users(&shutdown.registry(), nullptr)
    {
        service = new UserStreamService(
            platform.channel(), QByteArray::fromStdString(token), QString::fromLatin1(room), 0, quickIntervals());
        QObject::connect(service.data(), &UserStreamService::userUpdate, &users, &UserModel::userUpdate);
        QObject::connect(service.data(), &UserStreamService::userLeft, &users, &UserModel::userLeft);
        QObject::connect(service.data(), &UserStreamService::mediaServerListsReceived, manager.serverList(),
            &MediaServerListHandler::setLists);
        QObject::connect(service.data(), &UserStreamService::requestUpstreamAccessKeyChange, &manager,
            &StreamManager::requestUpstreamAccessKeyChange);
        QObject::connect(manager.serverList(), &MediaServerListHandler::requestLists, service.data(),
            &UserStreamService::sendMediaServerListsRequest);
        // Joined: the lists are asked for at once (the handler's own timer would wait its interval).
        QObject::connect(service.data(), &UserStreamService::statusChanged, manager.serverList(), [this](bool joined) {
            manager.serverList()->setEnabled(joined);
            if (joined) {
                manager.serverList()->refreshLists();
            }
        });
        QObject::connect(&users, &UserModel::selfChanged, &manager, &StreamManager::setSelfUser);
        QObject::connect(&users, &UserModel::selfSubroomIdChanged, &manager, &StreamManager::subroomIdChanged);
        manager.setJoinToken(QByteArray::fromStdString(token));
        emit manager.roomIdChanged(QString::fromLatin1(room));
        manager.audioUpstreamHandler()->setEnabled(true);
    }

    ~FullClient() { close(); }

    // Leaves the room and waits until every stream is gone.
    void close()
    {
        if (closed) {
            return;
        }
        closed = true;
        if (service) {
            service->shutdown(ShutdownReason::Quitting);
            EXPECT_TRUE(spinUntil([&] { return service.isNull(); }));
        }
        bool completed = false;
        QObject::connect(&shutdown, &ShutdownHandler::shutdownCompleted, [&completed] { completed = true; });
        shutdown.shutdown();
        EXPECT_TRUE(spinUntil([&] { return completed; })) << "a stream outlived the shutdown";
        users.clearUsers();
    }

    ShutdownHandler shutdown { nullptr };
    StreamManager manager;
    UserModel users;
    QPointer<UserStreamService> service;
    bool closed = false;
};

// Grace's side: her user stream and the network streams the test opens from her records.
struct BareClient {
    BareClient(testplatform::Platform& platform, const std::string& token)
        : joinToken(QByteArray::fromStdString(token))
    {
        service = new UserStreamService(platform.channel(), joinToken, QString::fromLatin1(room), 0, quickIntervals());
        QObject::connect(service.data(), &UserStreamService::userUpdate,
            [this](const UserInfo& info, const QList<MediaStreamInfo>& streams) {
                records[info.id] = streams;
                if (info.self) {
                    subroom = info.subroomId;
                    verifyUpstream();
                }
            });
        QObject::connect(service.data(), &UserStreamService::userLeft, [this](const QString& id) { records.remove(id); });
        QObject::connect(service.data(), &UserStreamService::mediaServerListsReceived,
            [this](const QList<MediaServerInfo>& audio, const QList<MediaServerInfo>&) {
                if (!audio.isEmpty()) {
                    mediaServer = audio.first().url;
                }
            });
        QObject::connect(service.data(), &UserStreamService::statusChanged, service.data(), [this](bool joined) {
            if (joined) {
                service->sendMediaServerListsRequest();
            }
        });
    }

    ~BareClient() { leave(); }

    // The announced stream of `userId` with this content and direction, or an empty record.
    MediaStreamInfo announced(const QString& userId, StreamContent::Type content, StreamDir::Type dir) const
    {
        for (const MediaStreamInfo& s : records.value(userId)) {
            if (s.content == content && s.dir == dir) {
                return s;
            }
        }
        return {};
    }

    // An audio upstream to the listed server for the current subroom.
    void openAudioUpstream()
    {
        MediaStreamInfo info;
        info.url = mediaServerUtils::fixMediaServerUrl(mediaServer);
        info.content = StreamContent::Audio;
        info.dir = StreamDir::Upstream;
        audioUp = new NetworkStream(info, joinToken, QString::fromLatin1(room), subroom);
    }

    // Her own record lists the upstream: it counts as verified.
    void verifyUpstream()
    {
        const MediaStreamInfo own = announced(QStringLiteral("user-grace"), StreamContent::Audio, StreamDir::Upstream);
        if (audioUp && !own.url.isEmpty()) {
            audioUp->setVerifiedUpstreamId(streamIdOf(own.url));
        }
    }

    NetworkStream* openDownstream(const MediaStreamInfo& announcedStream)
    {
        return new NetworkStream(announcedStream, joinToken, QString(), QString());
    }

    void leave()
    {
        for (QPointer<NetworkStream>* stream : { &audioUp, &audioDown }) {
            if (*stream) {
                (*stream)->shutdownAndDestroy();
            }
        }
        if (service) {
            service->shutdown(ShutdownReason::Quitting);
        }
        EXPECT_TRUE(spinUntil([&] { return !service && !audioUp && !audioDown; }));
    }

    QByteArray joinToken;
    QPointer<UserStreamService> service;
    QMap<QString, QList<MediaStreamInfo>> records;
    QString subroom;
    QString mediaServer;
    QPointer<NetworkStream> audioUp;
    QPointer<NetworkStream> audioDown;
};

bool live(const NetworkStream* stream)
{
    return stream && stream->status() == NetworkStream::StreamStatus::Live;
}

class MediaTwoClients : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prepareStreamTests();
        qRegisterMetaType<UserInfo>();
        qRegisterMetaType<QList<MediaStreamInfo>>();
        qRegisterMetaType<QList<MediaServerInfo>>();
        qRegisterMetaType<QList<StreamContent::Type>>();
    }

    void SetUp() override
    {
        if (!certpin::pinnedDigests().contains(certpin::publicKeyDigest(
                QSslCertificate(QByteArray::fromStdString(testplatform::readOrFail(testcerts::serverCertificatePath)))))) {
            GTEST_SKIP() << "this deployment does not pin the local server key";
        }
        testplatform::trustLocalCaByDefault();
        NetworkStream::setTimingForTesting(immediateStreamTiming<NetworkStream::Timing>());
        VandrelStream::setTimingForTesting(immediateStreamTiming<VandrelStream::Timing>());
        LogCapture::instance().clear();
        ASSERT_TRUE(platform.started) << platform.startError;
        std::string error;
        const std::string cert = testplatform::readOrFail(testcerts::serverCertificatePath);
        const std::string key = testplatform::readOrFail(testcerts::serverKeyPath);
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(media.start(0, 0, cert, key, &error)) << error;
        control.setMedia(&media);
        adaToken = platform.server.state().issueAccessToken("user-ada", "demo-company");
        graceToken = platform.server.state().issueAccessToken("user-grace", "demo-company");
        StreamManager::setAudioUpstreamHookForTesting([this](NetworkStream* stream) { adaAudioUpstreams.push_back(stream); });
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const CapturedRecord& r : LogCapture::instance().records()) {
                std::string line = r.message;
                for (const flog::field& f : r.fields) {
                    line += " " + f.key + "=" + f.value;
                }
                std::cerr << line.substr(0, 300) << "\n";
            }
        }
        grace.reset();
        ada.reset();
        StreamManager::setAudioUpstreamHookForTesting(nullptr);
        media.stop();
        streams.stop();
        NetworkStream::setTimingForTesting(NetworkStream::Timing());
        VandrelStream::setTimingForTesting(VandrelStream::Timing());
    }

    // Both in the room; ada's audio upstream live and announced to grace, grace's open and
    // announced to ada, and each one's downstream of the other live.
    void enterBoth()
    {
        ada = std::make_unique<FullClient>(platform, adaToken);
        grace = std::make_unique<BareClient>(platform, graceToken);
        ASSERT_TRUE(spinUntil([&] { return !grace->mediaServer.isEmpty() && grace->records.contains("user-grace"); }));
        grace->openAudioUpstream();
        ASSERT_TRUE(spinUntil([&] { return live(grace->audioUp); }));
        openDownstreams();
    }

    // Grace's downstream of ada's audio, and ada's of grace's, both live.
    void openDownstreams()
    {
        MediaStreamInfo adaAudio;
        ASSERT_TRUE(spinUntil([&] {
            adaAudio = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream);
            return !adaAudio.url.isEmpty() && ada->manager.audioUpstreamHandler()->state() == StreamState::Live;
        }));
        grace->audioDown = grace->openDownstream(adaAudio);
        ASSERT_TRUE(spinUntil([&] { return live(grace->audioDown); }));
        ASSERT_TRUE(spinUntil([&] { return live(adaDownstreamOfGrace()); }));
    }

    UserMedia* adaAudioOfGrace()
    {
        User* user = ada ? ada->users.getUserById(QStringLiteral("user-grace")) : nullptr;
        return user ? user->audioMedia() : nullptr;
    }
    NetworkStream* adaDownstreamOfGrace()
    {
        UserMedia* media = adaAudioOfGrace();
        return media ? media->audioDownstream() : nullptr;
    }
    QPointer<NetworkStream> adaAudioUpstream()
    {
        return adaAudioUpstreams.empty() ? QPointer<NetworkStream>() : adaAudioUpstreams.back();
    }

    testplatform::Platform platform;
    localplatform::UserStreamServer streams { platform.server, "127.0.0.1:1" };
    localplatform::PlatformMedia media { platform.server, streams };
    localplatform::PlatformControl control { platform.server, streams,
        testplatform::readOrFail(testcerts::secondCertificatePath), testplatform::readOrFail(testcerts::secondKeyPath) };
    std::string adaToken;
    std::string graceToken;
    std::vector<QPointer<NetworkStream>> adaAudioUpstreams;
    std::unique_ptr<FullClient> ada;
    std::unique_ptr<BareClient> grace;
};

TEST_F(MediaTwoClients, AudioPayloadsArriveByteForByteInOrderBothWays)
{
    enterBoth();
    std::vector<QByteArray> atGrace;
    std::vector<QByteArray> atAda;
    QObject::connect(grace->audioDown.data(), &NetworkStream::audioDataOut, grace->audioDown.data(),
        [&](const QByteArray& data) { atGrace.push_back(data); });
    QObject context;
    QObject::connect(adaDownstreamOfGrace(), &NetworkStream::audioDataOut, &context,
        [&](const QByteArray& data) { atAda.push_back(data); });

    // Payloads of every length up to a few hundred bytes, each byte value among them.
    std::vector<QByteArray> sent;
    for (int i = 0; i < 60; ++i) {
        QByteArray payload(1 + (i * 37) % 400, '\0');
        for (int b = 0; b < payload.size(); ++b) {
            payload[b] = char((i * 7 + b) & 0xFF);
        }
        sent.push_back(payload);
    }
    const QPointer<NetworkStream> adaUp = adaAudioUpstream();
    ASSERT_TRUE(adaUp);
    for (const QByteArray& payload : sent) {
        // Ada's upstream runs on the audio thread.
        QMetaObject::invokeMethod(adaUp.data(), "audioDataIn", Q_ARG(QByteArray, payload));
        grace->audioUp->audioDataIn(payload);
    }
    ASSERT_TRUE(spinUntil([&] { return atGrace.size() >= sent.size() && atAda.size() >= sent.size(); }))
        << atGrace.size() << " at grace, " << atAda.size() << " at ada";
    EXPECT_EQ(atGrace, sent);
    EXPECT_EQ(atAda, sent);
    EXPECT_EQ(ada->manager.audioUpstreamHandler()->state(), StreamState::Live);
}

TEST_F(MediaTwoClients, ASubroomChangeReplacesEveryStream)
{
    enterBoth();
    const QUrl adaBefore = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).url;
    const QUrl adaFaceBefore = grace->announced("user-ada", StreamContent::VideoFace, StreamDir::Downstream).url;
    const QPointer<NetworkStream> adaUpBefore = adaAudioUpstream();
    const QPointer<NetworkStream> adaDownBefore = adaDownstreamOfGrace();
    ASSERT_FALSE(adaFaceBefore.isEmpty()); // the demo room's vandrel face stream

    // Both move to group A: grace's client opens her streams anew, as the handlers do.
    ada->service->joinSubroom(QStringLiteral("group-a"));
    grace->service->joinSubroom(QStringLiteral("group-a"));
    ASSERT_TRUE(spinUntil([&] { return grace->subroom == "group-a"; }));
    grace->audioUp->shutdownAndDestroy();
    grace->audioDown->shutdownAndDestroy();
    ASSERT_TRUE(spinUntil([&] { return !grace->audioUp && !grace->audioDown; }));
    grace->openAudioUpstream();
    ASSERT_TRUE(spinUntil([&] { return live(grace->audioUp); }));

    // Ada's old upstream and her downstream of grace's lobby stream are gone; new ones run.
    ASSERT_TRUE(spinUntil([&] { return adaUpBefore.isNull() && adaDownBefore.isNull(); }));
    ASSERT_TRUE(spinUntil([&] {
        const QUrl now = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).url;
        return !now.isEmpty() && now != adaBefore;
    }));
    openDownstreams();
    EXPECT_NE(grace->announced("user-ada", StreamContent::VideoFace, StreamDir::Downstream).url, adaFaceBefore);
    EXPECT_EQ(adaDownstreamOfGrace()->info().url,
        grace->announced("user-grace", StreamContent::Audio, StreamDir::Upstream).url);
    // The platform lists one upstream each, both in group A.
    const QJsonArray upstreams = control.state().value("media").toObject().value("upstreams").toArray();
    ASSERT_EQ(upstreams.size(), 2);
    for (const QJsonValue& up : upstreams) {
        EXPECT_EQ(up.toObject().value("subroom").toString(), "group-a");
    }
}

TEST_F(MediaTwoClients, GraceLeavingEndsAdasDownstreamsOfHer)
{
    enterBoth();
    const QPointer<NetworkStream> down = adaDownstreamOfGrace();
    const QPointer<UserMedia> audio = adaAudioOfGrace();
    ASSERT_TRUE(down && audio);
    grace->leave();
    EXPECT_TRUE(spinUntil([&] { return down.isNull() && audio.isNull(); }));
    EXPECT_EQ(ada->users.getUserById(QStringLiteral("user-grace")), nullptr);
    // Only ada's own upstream is left at the platform.
    const QJsonArray upstreams = control.state().value("media").toObject().value("upstreams").toArray();
    ASSERT_EQ(upstreams.size(), 1);
    EXPECT_EQ(upstreams[0].toObject().value("owner").toString(), "user-ada");
}

} // namespace
