// Two participants in one room through the local platform and its media relay, all in process:
// ada runs the client's whole media side (user stream, user model, stream manager with its
// upstream handlers, per-user media), grace the client's bare streams (user stream, network
// streams opened from her user records; one stream manager per process is all the per-user media
// can find). Audio goes both ways byte for byte; face video from the flag generator decodes to its
// bands both ways and at ada herself, over vandrel in the demo room and over the media service in
// a room with media-server video; the quality selector's holders change the subscribed layers;
// pushed key changes give new keys that the receiver presents; late pongs step the camera's
// bitrate down and back; the Minimum saving mode reaches the platform; a subroom change replaces
// every stream; grace leaving ends ada's downstreams of her. Time on the video side is the test's
// clock.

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

QColor colourAt(const QVideoFrame& picture, QPoint point)
{
    VideoDataConverter converter;
    converter.convert(picture, {});
    return QColor(converter.toImage().pixel(point));
}

// The three bands at points clear of their labels and of the info text.
void expectFlagBands(const QVideoFrame& picture, const char* what)
{
    ASSERT_TRUE(picture.isValid()) << what;
    ASSERT_EQ(picture.size(), QSize(640, 480)) << what;
    struct Sample {
        QPoint point;
        QColor colour;
    };
    const Sample samples[] = { { { 60, 130 }, Qt::red }, { { 600, 80 }, Qt::red }, { { 60, 200 }, Qt::green },
        { { 600, 290 }, Qt::green }, { { 60, 400 }, Qt::blue }, { { 600, 450 }, Qt::blue } };
    for (const Sample& s : samples) {
        const QColor got = colourAt(picture, s.point);
        EXPECT_NEAR(got.red(), s.colour.red(), 12) << what << " at " << s.point.x() << "," << s.point.y();
        EXPECT_NEAR(got.green(), s.colour.green(), 12) << what << " at " << s.point.x() << "," << s.point.y();
        EXPECT_NEAR(got.blue(), s.colour.blue(), 12) << what << " at " << s.point.x() << "," << s.point.y();
    }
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
    QPointer<NetworkStream> adaAudioUpstream()
    {
        return adaAudioUpstreams.empty() ? QPointer<NetworkStream>() : adaAudioUpstreams.back();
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

TEST_F(MediaTwoClients, AHighHolderOnTheSelectorSubscribesAllLayersAndReleasingItGoesBack)
{
    ASSERT_TRUE(control.handle(QJsonDocument::fromJson(R"({"cmd":"options","room":"demo-room","features":[8,13]})").object())
                    .value("ok")
                    .toBool());
    enterBoth();
    grace->openFaceUpstream(nullptr);
    ASSERT_TRUE(spinUntil([&] { return live(grace->faceUp); }));
    UserMedia* face = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        User* user = ada->users.getUserById(QStringLiteral("user-grace"));
        face = user ? user->videoFace() : nullptr;
        return face && face->streamState() == StreamState::Live;
    }));
    EXPECT_EQ(bitsetsIn("downstreamRequest").back(), 1); // low quality: the base layer

    struct Row {
        const char* what;
        std::function<void(StreamQualitySelector*)> change;
        qint64 bitset;
    } rows[] = {
        { "a high holder", [](StreamQualitySelector* s) { s->highQualityRefCounter()->incCounter(); }, 7 },
        { "released", [](StreamQualitySelector* s) { s->highQualityRefCounter()->decCounter(); }, 1 },
        { "a medium holder", [](StreamQualitySelector* s) { s->mediumQualityRefCounter()->incCounter(); }, 3 },
        { "released again", [](StreamQualitySelector* s) { s->mediumQualityRefCounter()->decCounter(); }, 1 },
    };
    std::size_t heard = bitsetsIn("updateDownstreamSubscription").size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change(face->streamQualitySelector());
        ASSERT_TRUE(spinUntil([&] { return bitsetsIn("updateDownstreamSubscription").size() > heard; }));
        heard = bitsetsIn("updateDownstreamSubscription").size();
        EXPECT_EQ(bitsetsIn("updateDownstreamSubscription").back(), row.bitset);
    }
}

TEST_F(MediaTwoClients, PushedKeyChangesGiveNewKeysThatTheReceiverPresents)
{
    enterBoth();
    const auto keyChange = [](const std::string& data) {
        clientService::TCPServerEvent event;
        event.mutable_upstreamaccesskeychangeevent()->add_streamcontenttype(common::AUDIO);
        event.mutable_upstreamaccesskeychangeevent()->set_data(data);
        return event;
    };
    // Ada's audio handler asks the relay for a new key; grace's record of her shows it.
    const QByteArray adaKey = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).streamAccessKey;
    ASSERT_EQ(control.pushToUser("user-ada", room, keyChange("ada")), 1);
    ASSERT_TRUE(spinUntil([&] {
        const QByteArray now = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).streamAccessKey;
        return !now.isEmpty() && now != adaKey;
    }));

    // Grace's new key reaches ada's record of her, and ada's downstream presents it to the relay.
    User* graceAtAda = ada->users.getUserById(QStringLiteral("user-grace"));
    ASSERT_TRUE(graceAtAda && graceAtAda->audioMedia());
    const QByteArray graceKey = graceAtAda->audioMedia()->mediaStream()->streamAccessKey();
    const std::size_t presented = countOf("updateDownstreamAccessKey");
    ASSERT_EQ(control.pushToUser("user-grace", room, keyChange("grace")), 1);
    ASSERT_TRUE(spinUntil([&] {
        return graceAtAda->audioMedia()->mediaStream()->streamAccessKey() != graceKey
            && countOf("updateDownstreamAccessKey") > presented;
    }));
    // The relay took it (a wrong key is answered 1002), and audio goes on flowing to ada.
    std::vector<QByteArray> atAda;
    QObject context;
    QObject::connect(adaDownstreamOfGrace(), &NetworkStream::audioDataOut, &context,
        [&](const QByteArray& data) { atAda.push_back(data); });
    grace->audioUp->audioDataIn("after the new key");
    ASSERT_TRUE(spinUntil([&] { return !atAda.empty(); }));
    EXPECT_EQ(atAda.front(), "after the new key");
    for (const QJsonObject& line : journalOf("relay", "status")) {
        EXPECT_NE(line.value("code").toInt(), int(common::AUTHENTICATION_ERROR));
    }
}

TEST_F(MediaTwoClients, MinimumSavingReachesThePlatform)
{
    enterBoth();
    // As the application wires it: the saving mode goes to the user stream.
    BandwidthManager bandwidth;
    QObject::connect(&bandwidth, &BandwidthManager::bandwidthSavingModeChanged, ada->service.data(),
        &UserStreamService::setBandwidthMode);
    bandwidth.setBandwidthSavingMode(BandwidthManager::Minimum);
    ASSERT_TRUE(spinUntil([&] {
        return grace->infos.value(QStringLiteral("user-ada")).bandwidthMode == UserBandwidthMode::Minimum;
    }));
    const auto fromAda = journalOf("stream", "fromClient");
    EXPECT_TRUE(std::any_of(fromAda.begin(), fromAda.end(), [](const QJsonObject& line) {
        return line.value("user") == "user-ada"
            && line.value("message").toObject().value("userStateUpdate").toObject().value("bandwidthMode").toInt()
            == int(clientService::MINIMUM);
    }));
}

TEST_F(MediaTwoClients, UnderAPongDelayAdasBitrateStepsDownThenClimbsBackToTarget)
{
    enterBoth();
    StreamManager& manager = ada->manager;
    manager.setVideoUpstreamEnabled(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager.videoVandrelUpstream() && manager.videoVandrelUpstream()->status() == VandrelStream::Live;
    }));
    // The camera's meter follows the vandrel upstream's measurements; its holds run on the test's clock.
    std::chrono::milliseconds now { 1000000 };
    BandwidthMeter::Config config;
    config.actionInterval = std::chrono::milliseconds(1);
    config.clock = [&now] { return now; };
    BandwidthMeter meter(config);
    VandrelStream* upstream = manager.videoVandrelUpstream();
    QObject::connect(upstream, &VandrelStream::latencyChanged, &meter, &BandwidthMeter::setStreamLatency);
    QObject::connect(upstream, &VandrelStream::qualityChanged, &meter, &BandwidthMeter::setStreamQuality);
    constexpr int target = 500000;
    meter.setTargetBitrate(target);
    meter.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] {
        now += std::chrono::milliseconds(500);
        return meter.selectedBitrate() == target;
    }));
    EXPECT_FALSE(meter.saturated());

    // 700 ms late pongs: the link counts as saturated and the bitrate steps down.
    ASSERT_TRUE(control.handle(QJsonDocument::fromJson(R"({"cmd":"mediaFaults","pongDelayMs":700})").object())
                    .value("ok")
                    .toBool());
    ASSERT_TRUE(spinUntil([&] { return meter.saturated(); })) << "latency " << meter.streamLatency();
    ASSERT_TRUE(spinUntil([&] {
        now += std::chrono::milliseconds(500);
        return meter.selectedBitrate() < target;
    }));
    EXPECT_GT(meter.streamLatency(), 600);

    // Prompt pongs again: it climbs back, step by step, to the target.
    control.handle(QJsonDocument::fromJson(R"({"cmd":"mediaFaults"})").object());
    ASSERT_TRUE(spinUntil([&] { return !meter.saturated(); })) << "latency " << meter.streamLatency();
    const int lowest = meter.selectedBitrate();
    std::vector<int> steps;
    QObject::connect(&meter, &BandwidthMeter::selectedBitrateChanged, [&steps](int bitrate) { steps.push_back(bitrate); });
    ASSERT_TRUE(spinUntil([&] {
        now += std::chrono::milliseconds(1000);
        return meter.selectedBitrate() == target;
    })) << meter.selectedBitrate();
    ASSERT_GT(steps.size(), 1u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_GT(steps.front(), lowest);
    EXPECT_EQ(upstream, manager.videoVandrelUpstream()); // the same upstream throughout
}

TEST_F(MediaTwoClients, FaceVideoDecodesToTheFlagOverBothProtocols)
{
    struct Row {
        const char* name;
        const char* options;
        bool vandrel;
    } rows[] = {
        { "vandrel, the demo room", R"({"cmd":"options","room":"demo-room","features":[8]})", true },
        { "media service, a room with media-server video", R"({"cmd":"options","room":"demo-room","features":[8,13]})",
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(control.handle(QJsonDocument::fromJson(row.options).object()).value("ok").toBool());
        ManualVideoClock clock;
        ShutdownHandler videoShutdown { nullptr };
        VideoThreadManager videoThreads { videoShutdown.registry(), nullptr, 4 };
        {
            Camera adaCamera;
            Camera graceCamera;
            enterBoth();

            // Ada sends as the interface wires it: the vandrel upstream's source, or the face handler's encoder.
            StreamManager& manager = ada->manager;
            if (row.vandrel) {
                manager.setVideoUpstreamEnabled(true);
                ASSERT_TRUE(spinUntil([&] { return manager.videoVandrelUpstream() != nullptr; }));
                manager.videoVandrelUpstream()->setSource(&adaCamera.encoder);
                ASSERT_TRUE(spinUntil([&] {
                    return manager.videoVandrelUpstream() && manager.videoVandrelUpstream()->status() == VandrelStream::Live;
                }));
            } else {
                manager.videoFaceUpstreamHandler()->setVideoEncoder(&adaCamera.encoder);
                manager.videoFaceUpstreamHandler()->setEnabled(true);
                ASSERT_TRUE(spinUntil([&] { return manager.videoFaceUpstreamHandler()->state() == StreamState::Live; }));
            }

            // Grace receives ada's face from her record.
            MediaStreamInfo adaFace;
            ASSERT_TRUE(spinUntil([&] {
                adaFace = grace->announced("user-ada", StreamContent::VideoFace, StreamDir::Downstream);
                return !adaFace.url.isEmpty() && (adaFace.url.scheme() == QLatin1String("vandrel")) == row.vandrel;
            }));
            VideoDecoder graceDecoder(QStringLiteral("ada-face"));
            QSignalSpy gracePictures(&graceDecoder, &VideoFrameSource::videoFrameChanged);
            if (row.vandrel) {
                grace->vandrelDown = new VandrelStream(adaFace.url, true);
                QObject::connect(grace->vandrelDown.data(), &VandrelStream::videoDataOut, &graceDecoder,
                    &VideoDecoder::videoDataIn);
                ASSERT_TRUE(spinUntil([&] { return grace->vandrelDown && grace->vandrelDown->status() == VandrelStream::Live; }));
            } else {
                grace->faceDown = grace->openDownstream(adaFace);
                QObject::connect(
                    grace->faceDown.data(), &NetworkStream::videoDataOut, &graceDecoder, &VideoDecoder::videoDataIn);
                ASSERT_TRUE(spinUntil([&] { return live(grace->faceDown); }));
            }

            // Grace sends hers: to her announced vandrel upstream, or a media-service upstream.
            if (row.vandrel) {
                const MediaStreamInfo own = grace->announced("user-grace", StreamContent::VideoFace, StreamDir::Upstream);
                ASSERT_FALSE(own.url.isEmpty());
                grace->vandrelUp = new VandrelStream(own.url, false);
                grace->vandrelUp->setSource(&graceCamera.encoder);
                ASSERT_TRUE(spinUntil([&] { return grace->vandrelUp && grace->vandrelUp->status() == VandrelStream::Live; }));
            } else {
                grace->openFaceUpstream(&graceCamera.encoder);
                ASSERT_TRUE(spinUntil([&] { return live(grace->faceUp); }));
            }

            // Ada receives grace's face through her per-user media.
            UserMedia* face = nullptr;
            ASSERT_TRUE(spinUntil([&] {
                User* user = ada->users.getUserById(QStringLiteral("user-grace"));
                face = user ? user->videoFace() : nullptr;
                if (!face || !face->videoDecoder() || face->mediaStream()->isVandrelStream() != row.vandrel) {
                    return false;
                }
                return row.vandrel ? face->videoDownstream() && face->videoDownstream()->status() == VandrelStream::Live
                                   : face->streamState() == StreamState::Live;
            }));
            QPointer<VideoDecoder> adaDecoder = face->videoDecoder();
            QSignalSpy adaPictures(adaDecoder.data(), &VideoFrameSource::videoFrameChanged);

            // With selfVideoDownstreamEnabled ada also sees herself, from her own announced downstream.
            manager.setSelfVideoDownstreamEnabled(true);
            UserMedia* selfFace = nullptr;
            ASSERT_TRUE(spinUntil([&] {
                selfFace = ada->users.self() ? ada->users.self()->videoFace() : nullptr;
                if (!selfFace || !selfFace->videoDecoder()) {
                    return false;
                }
                return row.vandrel ? selfFace->videoDownstream() && selfFace->videoDownstream()->status() == VandrelStream::Live
                                   : selfFace->streamState() == StreamState::Live;
            }));
            QPointer<VideoDecoder> selfDecoder = selfFace->videoDecoder();
            QSignalSpy selfPictures(selfDecoder.data(), &VideoFrameSource::videoFrameChanged);

            // Every end is live: the encoders start now, so that the first frame, a key frame, arrives.
            adaCamera.encoder.setEnabled(true);
            graceCamera.encoder.setEnabled(true);
            constexpr int frames = 12;
            for (int i = 0; i < frames; ++i) {
                const qsizetype atGrace = gracePictures.size();
                const qsizetype atAda = adaPictures.size();
                const qsizetype atSelf = selfPictures.size();
                clock.advance(frameMs);
                adaCamera.generator.tick();
                graceCamera.generator.tick();
                ASSERT_TRUE(spinUntil([&] {
                    return gracePictures.size() > atGrace && adaDecoder && adaPictures.size() > atAda && selfDecoder
                        && selfPictures.size() > atSelf;
                })) << "frame "
                    << i;
            }
            expectFlagBands(graceDecoder.videoFrame(), "ada's face at grace");
            expectFlagBands(adaDecoder->videoFrame(), "grace's face at ada");
            expectFlagBands(selfDecoder->videoFrame(), "ada's face at ada");
            manager.setSelfVideoDownstreamEnabled(false);
            // The upstreams that carried them are still the first ones.
            if (row.vandrel) {
                EXPECT_TRUE(manager.videoVandrelUpstream() && grace->vandrelUp);
            } else {
                EXPECT_EQ(manager.videoFaceUpstreamHandler()->state(), StreamState::Live);
                EXPECT_TRUE(grace->faceUp);
            }
            adaCamera.encoder.setEnabled(false);
            graceCamera.encoder.setEnabled(false);
            grace.reset();
            ada.reset();
        }
        bool done = false;
        QObject::connect(&videoShutdown, &ShutdownHandler::shutdownCompleted, [&done] { done = true; });
        videoShutdown.shutdown();
        ASSERT_TRUE(spinUntil([&] { return done; }));
    }
}

} // namespace
