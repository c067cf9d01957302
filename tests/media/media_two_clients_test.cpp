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

#include "cross_thread_pointer.h"
#include "two_clients_fixture.h"

namespace {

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

class MediaTwoClients : public TwoClientsFixture { };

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
    const CrossThreadPointer<NetworkStream> adaUp = adaAudioUpstream();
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
    // Grace's own vandrel face stream: offered to her as an upstream whether she sends or not.
    const QUrl graceFaceBefore
        = grace->announced("user-grace", StreamContent::VideoFace, StreamDir::Upstream).url;
    const CrossThreadPointer<NetworkStream> adaUpBefore = adaAudioUpstream();
    const CrossThreadPointer<NetworkStream> adaDownBefore = adaDownstreamOfGrace();
    ASSERT_FALSE(graceFaceBefore.isEmpty());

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
    const QUrl graceFaceAfter
        = grace->announced("user-grace", StreamContent::VideoFace, StreamDir::Upstream).url;
    EXPECT_FALSE(graceFaceAfter.isEmpty());
    EXPECT_NE(graceFaceAfter, graceFaceBefore);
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
    const CrossThreadPointer<NetworkStream> down = adaDownstreamOfGrace();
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
    ASSERT_TRUE(
        control
            .handle(
                QJsonDocument::fromJson(R"({"cmd":"options","room":"demo-room","features":[8,13]})").object())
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
        { "a medium holder", [](StreamQualitySelector* s) { s->mediumQualityRefCounter()->incCounter(); },
            3 },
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
    const QByteArray adaKey
        = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).streamAccessKey;
    ASSERT_EQ(control.pushToUser("user-ada", room, keyChange("ada")), 1);
    ASSERT_TRUE(spinUntil([&] {
        const QByteArray now
            = grace->announced("user-ada", StreamContent::Audio, StreamDir::Downstream).streamAccessKey;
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
            && line.value("message")
                   .toObject()
                   .value("userStateUpdate")
                   .toObject()
                   .value("bandwidthMode")
                   .toInt()
            == int(clientService::MINIMUM);
    }));
}

TEST_F(MediaTwoClients, UnderAPongDelayAdasBitrateStepsDownThenClimbsBackToTarget)
{
    enterBoth();
    StreamManager& manager = ada->manager;
    manager.setVideoUpstreamEnabled(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager.videoVandrelUpstream()
            && manager.videoVandrelUpstream()->status() == VandrelStream::Live;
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
    QObject::connect(
        &meter, &BandwidthMeter::selectedBitrateChanged, [&steps](int bitrate) { steps.push_back(bitrate); });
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
        { "media service, a room with media-server video",
            R"({"cmd":"options","room":"demo-room","features":[8,13]})", false },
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

            // A vandrel stream is offered to the others only once video is sent on it: its sender's
            // first frame opens it. Whoever joins later asks the senders for a key frame.
            const auto sendFirstFrame = [&clock](Camera& camera) {
                camera.encoder.setEnabled(true);
                clock.advance(frameMs);
                camera.generator.tick();
            };

            // Ada sends as the interface wires it: the vandrel upstream's source, or the face handler's
            // encoder.
            StreamManager& manager = ada->manager;
            if (row.vandrel) {
                manager.setVideoUpstreamEnabled(true);
                ASSERT_TRUE(spinUntil([&] { return manager.videoVandrelUpstream() != nullptr; }));
                manager.videoVandrelUpstream()->setSource(&adaCamera.encoder);
                ASSERT_TRUE(spinUntil([&] {
                    return manager.videoVandrelUpstream()
                        && manager.videoVandrelUpstream()->status() == VandrelStream::Live;
                }));
                sendFirstFrame(adaCamera);
            } else {
                manager.videoFaceUpstreamHandler()->setVideoEncoder(&adaCamera.encoder);
                manager.videoFaceUpstreamHandler()->setEnabled(true);
                ASSERT_TRUE(spinUntil(
                    [&] { return manager.videoFaceUpstreamHandler()->state() == StreamState::Live; }));
            }

            // Grace receives ada's face from her record.
            MediaStreamInfo adaFace;
            ASSERT_TRUE(spinUntil([&] {
                adaFace = grace->announced("user-ada", StreamContent::VideoFace, StreamDir::Downstream);
                return !adaFace.url.isEmpty()
                    && (adaFace.url.scheme() == QLatin1String("vandrel")) == row.vandrel;
            }));
            VideoDecoder graceDecoder(QStringLiteral("ada-face"));
            QSignalSpy gracePictures(&graceDecoder, &VideoFrameSource::videoFrameChanged);
            if (row.vandrel) {
                grace->vandrelDown = new VandrelStream(adaFace.url, true);
                QObject::connect(grace->vandrelDown.data(), &VandrelStream::videoDataOut, &graceDecoder,
                    &VideoDecoder::videoDataIn);
                ASSERT_TRUE(spinUntil([&] {
                    return grace->vandrelDown && grace->vandrelDown->status() == VandrelStream::Live;
                }));
            } else {
                grace->faceDown = grace->openDownstream(adaFace);
                QObject::connect(grace->faceDown.data(), &NetworkStream::videoDataOut, &graceDecoder,
                    &VideoDecoder::videoDataIn);
                ASSERT_TRUE(spinUntil([&] { return live(grace->faceDown); }));
            }

            // Grace sends hers: to her announced vandrel upstream, or a media-service upstream.
            if (row.vandrel) {
                const MediaStreamInfo own
                    = grace->announced("user-grace", StreamContent::VideoFace, StreamDir::Upstream);
                ASSERT_FALSE(own.url.isEmpty());
                grace->vandrelUp = new VandrelStream(own.url, false);
                grace->vandrelUp->setSource(&graceCamera.encoder);
                ASSERT_TRUE(spinUntil(
                    [&] { return grace->vandrelUp && grace->vandrelUp->status() == VandrelStream::Live; }));
                sendFirstFrame(graceCamera);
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
                return row.vandrel
                    ? face->videoDownstream() && face->videoDownstream()->status() == VandrelStream::Live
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
                return row.vandrel ? selfFace->videoDownstream()
                        && selfFace->videoDownstream()->status() == VandrelStream::Live
                                   : selfFace->streamState() == StreamState::Live;
            }));
            QPointer<VideoDecoder> selfDecoder = selfFace->videoDecoder();
            QSignalSpy selfPictures(selfDecoder.data(), &VideoFrameSource::videoFrameChanged);

            // Every end is live. The media service's encoders start now, so that the first frame is a
            // key frame. The vandrel senders already run: each end that joined asked them for a key
            // frame, which comes after the encoder's own delay, so frames go until every end shows one.
            adaCamera.encoder.setEnabled(true);
            graceCamera.encoder.setEnabled(true);
            if (row.vandrel) {
                ASSERT_TRUE(spinUntil([&] {
                    clock.advance(frameMs);
                    adaCamera.generator.tick();
                    graceCamera.generator.tick();
                    return !gracePictures.isEmpty() && !adaPictures.isEmpty() && !selfPictures.isEmpty();
                }));
            }
            constexpr int frames = 12;
            for (int i = 0; i < frames; ++i) {
                const qsizetype atGrace = gracePictures.size();
                const qsizetype atAda = adaPictures.size();
                const qsizetype atSelf = selfPictures.size();
                clock.advance(frameMs);
                adaCamera.generator.tick();
                graceCamera.generator.tick();
                ASSERT_TRUE(spinUntil([&] {
                    return gracePictures.size() > atGrace && adaDecoder && adaPictures.size() > atAda
                        && selfDecoder && selfPictures.size() > atSelf;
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
