#pragma once

// Two participants in one room through the local platform and its media relay, all in process:
// ada runs the client's whole media side (user stream, user model, stream manager with its
// upstream handlers, per-user media), grace the client's bare streams (user stream, network
// streams opened from her user records; one stream manager per process is all the per-user media
// can find). Faces come from the flag generator, paced by the test.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include "base/certpin.h"
#include "local_platform.h"
#include "log_capture.h"
#include "media/bandwidth_manager.h"
#include "media/bandwidth_meter.h"
#include "media/network_stream.h"
#include "media/stream_quality_selector.h"
#include "service/ref_counter.h"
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
#include "cross_thread_pointer.h"
#include "spin_until.h"
#include "stream_test_setup.h"
#include "stream_test_timing.h"
#include "user_stream_server.h"
#include "video/rgb_flag_generator.h"
#include "video/video_data_converter.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_frame_source.h"
#include "video/video_thread_manager.h"
#include "video_test_support.h"

#include <QSignalSpy>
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

constexpr int frameMs = 33; // the video clock's step per generated frame (30 fps)

// The flag generator, paced by the test instead of its capture timer, through a VP8 encoder.
class SteppedFlagGenerator : public RGBFlagGenerator {
public:
    SteppedFlagGenerator()
    {
        for (QTimer* timer : findChildren<QTimer*>()) {
            timer->stop();
        }
    }
    void tick() { performCapture(); }
};

struct Camera {
    Camera()
    {
        QObject::connect(&generator, &CaptureDeviceBase::capturedFrame, &source, &VideoFrameSource::setVideoFrame);
        encoder.setVideoSource(&source);
        encoder.setBitrate(500000);
        encoder.setFps(30);
        encoder.setCodec(VideoCodec::VP8);
    }
    ~Camera() { encoder.setEnabled(false); }

    SteppedFlagGenerator generator;
    VideoFrameSource source;
    VideoEncoder encoder;
};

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
        // The service's end empties the user model, as the client service does when it disconnects.
        users.clearUsers();
        bool completed = false;
        QObject::connect(&shutdown, &ShutdownHandler::shutdownCompleted, [&completed] { completed = true; });
        shutdown.shutdown();
        EXPECT_TRUE(spinUntil([&] { return completed; })) << "a stream outlived the shutdown";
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
                infos[info.id] = info;
                if (info.self) {
                    subroom = info.subroomId;
                    verifyUpstream();
                }
            });
        QObject::connect(service.data(), &UserStreamService::userLeft, [this](const QString& id) { records.remove(id); });
        // The platform asks for a new key: the audio upstream asks the relay, as its handler would.
        QObject::connect(service.data(), &UserStreamService::requestUpstreamAccessKeyChange,
            [this](const QList<StreamContent::Type>& contents, const QByteArray& data) {
                if (audioUp && contents.contains(StreamContent::Audio)) {
                    audioUp->requestStreamAccessKeyChange(data);
                }
            });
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

    // A face upstream to the listed server, fed by `encoder`.
    void openFaceUpstream(VideoEncoder* encoder)
    {
        MediaStreamInfo info;
        info.url = mediaServerUtils::fixMediaServerUrl(mediaServer);
        info.content = StreamContent::VideoFace;
        info.dir = StreamDir::Upstream;
        faceUp = new NetworkStream(info, joinToken, QString::fromLatin1(room), subroom);
        if (encoder) {
            QObject::connect(encoder, &VideoEncoder::outVideoFrameData, faceUp.data(), &NetworkStream::videoDataIn);
        }
    }

    // Her own record lists the upstreams: they count as verified.
    void verifyUpstream()
    {
        for (const auto& [stream, content] :
            { std::pair { audioUp.data(), StreamContent::Audio }, { faceUp.data(), StreamContent::VideoFace } }) {
            const MediaStreamInfo own = announced(QStringLiteral("user-grace"), content, StreamDir::Upstream);
            if (stream && own.url.scheme() != QLatin1String("vandrel") && !own.url.isEmpty()) {
                stream->setVerifiedUpstreamId(streamIdOf(own.url));
            }
        }
    }

    NetworkStream* openDownstream(const MediaStreamInfo& announcedStream)
    {
        return new NetworkStream(announcedStream, joinToken, QString(), QString());
    }

    void leave()
    {
        for (QPointer<NetworkStream>* stream : { &audioUp, &audioDown, &faceUp, &faceDown }) {
            if (*stream) {
                (*stream)->shutdownAndDestroy();
            }
        }
        for (QPointer<VandrelStream>* stream : { &vandrelUp, &vandrelDown }) {
            delete stream->data();
        }
        if (service) {
            service->shutdown(ShutdownReason::Quitting);
        }
        EXPECT_TRUE(spinUntil([&] { return !service && !audioUp && !audioDown && !faceUp && !faceDown; }));
    }

    QByteArray joinToken;
    QPointer<UserStreamService> service;
    QMap<QString, QList<MediaStreamInfo>> records;
    QMap<QString, UserInfo> infos;
    QString subroom;
    QString mediaServer;
    QPointer<NetworkStream> audioUp;
    QPointer<NetworkStream> audioDown;
    QPointer<NetworkStream> faceUp;
    QPointer<NetworkStream> faceDown;
    QPointer<VandrelStream> vandrelUp;
    QPointer<VandrelStream> vandrelDown;
};

bool live(const NetworkStream* stream)
{
    return stream && stream->status() == NetworkStream::StreamStatus::Live;
}

class TwoClientsFixture : public ::testing::Test {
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
        qRegisterMetaType<QAbstractSocket::SocketError>();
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
        // Grace leaves first, and ada hears of it, before ada closes.
        grace.reset();
        if (ada) {
            EXPECT_TRUE(spinUntil([&] { return ada->users.getUserById(QStringLiteral("user-grace")) == nullptr; }));
        }
        ada.reset();
        if (HasFailure()) {
            for (const CapturedRecord& r : LogCapture::instance().records()) {
                std::string line = r.message;
                for (const flog::field& f : r.fields) {
                    line += " " + f.key + "=" + f.value;
                }
                std::cerr << line.substr(0, 300) << "\n";
            }
        }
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
    CrossThreadPointer<NetworkStream> adaAudioUpstream()
    {
        return adaAudioUpstreams.empty() ? CrossThreadPointer<NetworkStream>() : adaAudioUpstreams.back();
    }

    // The platform's journal lines of one kind ("relay" lines by their type, stream lines by direction).
    std::vector<QJsonObject> journalOf(const char* key, const char* value) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : platform.journal()) {
            if (line.value(QLatin1String(key)).toString() == QLatin1String(value)) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The substream bitsets the relay heard, in order, in messages named `message`.
    std::vector<qint64> bitsetsIn(const char* message) const
    {
        std::vector<qint64> out;
        for (const QJsonObject& line : journalOf("relay", "message")) {
            if (line.value("message").toString() == QLatin1String(message)) {
                out.push_back(line.value("substreamBitset").toInteger());
            }
        }
        return out;
    }

    std::size_t countOf(const char* message) const { return bitsetsIn(message).size(); }

    testplatform::Platform platform;
    localplatform::UserStreamServer streams { platform.server, "127.0.0.1:1" };
    localplatform::PlatformMedia media { platform.server, streams };
    localplatform::PlatformControl control { platform.server, streams,
        testplatform::readOrFail(testcerts::secondCertificatePath), testplatform::readOrFail(testcerts::secondKeyPath) };
    std::string adaToken;
    std::string graceToken;
    std::vector<CrossThreadPointer<NetworkStream>> adaAudioUpstreams;
    std::unique_ptr<FullClient> ada;
    std::unique_ptr<BareClient> grace;
};

} // namespace
