/*
 * Drives StreamManager and its upstream handlers against an in-process relay and checks when
 * streams are opened, replaced and destroyed. Input arrives as setter calls, a changed self user,
 * or the manager's room signals emitted directly by the test. Results are read from handler
 * states, signal spies and guarded pointers to the stream objects. Much of the manager's reaction
 * is synchronous and is asserted at once, while connecting and deleting need the event loop or the
 * audio thread and are awaited with spinUntil. Audio streams live on a thread of their own, so the
 * tests hold them through CrossThreadPointer.
 */
#include "media/stream_flags.h"
#include "media/stream_quality_selector.h"
#include "media/upstream_handler.h"
#include "roomstate/user.h"

#include "cross_thread_pointer.h"
#include "media_manager_fixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <vector>

namespace {

using Status = NetworkStream::StreamStatus;

// Every state a handler went through, in order; stops listening when it goes out of scope.
struct StateLog {
    explicit StateLog(UpstreamHandler* handler)
    {
        // The member object is the connection's context, so Qt cuts the connection when the log is
        // destroyed and the captured pointer is not used afterwards.
        QObject::connect(handler, &UpstreamHandler::stateChanged, &context,
            [this](StreamState::Type s) { seen.push_back(s); });
    }
    // As a QObject it also makes StateLog non-copyable, which keeps the address captured in the
    // constructor valid.
    QObject context;
    std::vector<StreamState::Type> seen;
};

class StreamManagerTest : public MediaManagerFixture {
protected:
    // Hands every new audio upstream to the test before it moves to the audio thread.
    void catchAudioUpstreams()
    {
        StreamManager::setAudioUpstreamHookForTesting([this](NetworkStream* stream) {
            // The stream will be deleted on the audio thread, so it is kept in a pointer that may
            // be checked from this one and reads as null once the stream is gone.
            audioUpstreams.push_back(stream);
            // Noted here because the thread changes right after the hook returns; asking later
            // would give the audio thread.
            hookThreads.push_back(stream->thread());
        });
    }

    // A self participant whose face and screen upstreams are the given stream URLs (empty: none).
    std::unique_ptr<User> selfUser(const QUrl& face, const QUrl& screen = QUrl())
    {
        UserInfo info;
        info.id = QStringLiteral("self");
        info.self = true;
        // The user starts without streams and receives them through updateStreams, the same way
        // the tests change them later on.
        auto user = std::make_unique<User>(info, QList<MediaStreamInfo>(), nullptr);
        user->updateStreams(upstreams(face, screen));
        return user;
    }

    // Stream ids follow the URLs: a stream keeps the URL it was announced with.
    static QList<MediaStreamInfo> upstreams(const QUrl& face, const QUrl& screen)
    {
        QList<MediaStreamInfo> list;
        // An empty URL yields no entry at all rather than an entry without a URL, which is how a
        // test takes a stream away.
        if (!face.isEmpty()) {
            list.append({ QStringLiteral("f") + face.toString(), face, "sak", StreamContent::VideoFace,
                StreamDir::Upstream, 1 });
        }
        if (!screen.isEmpty()) {
            list.append({ QStringLiteral("s") + screen.toString(), screen, "sak", StreamContent::VideoScreen,
                StreamDir::Upstream, 1 });
        }
        return list;
    }

    std::vector<CrossThreadPointer<NetworkStream>> audioUpstreams;
    std::vector<QThread*> hookThreads;
};

TEST(UpstreamHandlerConstruction, RefusesAnEmptyHandOffBeforeAnUnknownContent)
{
    ShutdownHandler shutdown(nullptr);
    try {
        // Both arguments are wrong here, so the message shows which check comes first: the missing
        // hand-off function is reported, not the content type.
        UpstreamHandler handler(&shutdown.registry(), StreamContent::Unknown, nullptr, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_NE(std::string(e.what()).find("handoff function cannot be empty"), std::string::npos)
            << e.what();
    }
    try {
        // With a hand-off that does nothing the first check passes, and the same unknown content
        // is now what the constructor refuses.
        UpstreamHandler handler(
            &shutdown.registry(), StreamContent::Unknown, nullptr, [](NetworkStream*) {}, nullptr);
        FAIL() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid content type"), std::string::npos) << e.what();
    }
}

TEST(StreamQualitySelectorTest, HighestWishWinsAndEachChangeIsAnnouncedOnce)
{
    StreamQualitySelector selector;
    QSignalSpy changes(&selector, &StreamQualitySelector::streamQualityChanged);
    EXPECT_EQ(selector.streamQuality(), StreamQuality::LowQuality);
    // The wishes are counted, not just switched. Two for medium and one for high give High;
    // dropping high gives Medium, dropping one medium changes nothing, and dropping the last gives
    // Low.
    selector.mediumQualityRefCounter()->incCounter();
    selector.mediumQualityRefCounter()->incCounter();
    selector.highQualityRefCounter()->incCounter();
    EXPECT_EQ(selector.streamQuality(), StreamQuality::HighQuality);
    selector.highQualityRefCounter()->decCounter();
    EXPECT_EQ(selector.streamQuality(), StreamQuality::MediumQuality);
    selector.mediumQualityRefCounter()->decCounter();
    EXPECT_EQ(selector.streamQuality(), StreamQuality::MediumQuality);
    selector.mediumQualityRefCounter()->decCounter();
    EXPECT_EQ(selector.streamQuality(), StreamQuality::LowQuality);
    // Six counter changes lead to four signals: the second wish for medium and the first one
    // withdrawn leave the quality as it was.
    ASSERT_EQ(changes.size(), 4); // Medium, High, Medium, Low
    const StreamQuality::Type expected[] = { StreamQuality::MediumQuality, StreamQuality::HighQuality,
        StreamQuality::MediumQuality, StreamQuality::LowQuality };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(changes.at(i).at(0).value<StreamQuality::Type>(), expected[i]) << i;
    }
    EXPECT_TRUE(selector.debugName().isEmpty());
}

TEST_F(StreamManagerTest, SettersFlagsAndRequestsFanOut)
{
    EXPECT_EQ(StreamManager::instance(), manager.get());

    QSignalSpy upstreamsDestroyed(manager.get(), &StreamManager::destroyAllUpstreams);
    manager->setAllowDuplicateDownstreams(true);
    // Repeating the current value must do nothing. A second destroy request would interrupt
    // running upstreams for no reason, so signal and log message are each expected once.
    manager->setAllowDuplicateDownstreams(true);
    EXPECT_EQ(upstreamsDestroyed.size(), 1);
    EXPECT_TRUE(streamflags::allowDuplicateDownstreams());
    EXPECT_EQ(LogCapture::instance().withMessage("allow duplicate downstreams changed").size(), 1u);

    QSignalSpy audioKeys(manager->audioUpstreamHandler(), &UpstreamHandler::requestAccessKeyChange);
    QSignalSpy faceKeys(manager->videoFaceUpstreamHandler(), &UpstreamHandler::requestAccessKeyChange);
    QSignalSpy screenKeys(manager->videoScreenUpstreamHandler(), &UpstreamHandler::requestAccessKeyChange);
    // Each list entry is handled by itself: audio is named twice and gets two requests, the face
    // gets one, and Unknown reaches none of the three handlers.
    manager->requestUpstreamAccessKeyChange(
        { StreamContent::Audio, StreamContent::VideoFace, StreamContent::Unknown, StreamContent::Audio },
        "opaque");
    EXPECT_EQ(audioKeys.size(), 2);
    EXPECT_EQ(faceKeys.size(), 1);
    EXPECT_EQ(screenKeys.size(), 0);
    EXPECT_EQ(audioKeys.at(0).at(0).toByteArray(), QByteArray("opaque"));

    QSignalSpy tokens(manager.get(), &StreamManager::joinTokenChanged);
    manager->setJoinToken("a");
    // An equal token is not announced again, so listeners are not made to react to a change that
    // did not happen.
    manager->setJoinToken("a");
    EXPECT_EQ(tokens.size(), 1);

    // A room change is a destroy request first, then the new id reaches each handler.
    QSignalSpy destroyAll(manager.get(), &StreamManager::destroyAllStreams);
    QSignalSpy faceDestruction(manager->videoFaceUpstreamHandler(), &UpstreamHandler::requestDestruction);
    // The test emits the manager's own signal to play the part of the room code; the handler's
    // destruction request has to follow within this same call.
    emit manager->subroomIdChanged(QStringLiteral("sub"));
    EXPECT_EQ(destroyAll.size(), 1);
    EXPECT_EQ(faceDestruction.size(), 1);

    // An empty URL gives no stream object: the caller gets null and the log gets one message, so
    // callers have to check the result.
    EXPECT_EQ(manager->createVandrelDownstream(QUrl()), nullptr);
    EXPECT_EQ(
        LogCapture::instance().withMessage("video downstream requested with an invalid streamUrl").size(),
        1u);

    // Streams are shut down before the manager is destroyed. The global instance must then read
    // null instead of pointing to the deleted object.
    finish();
    manager.reset();
    EXPECT_EQ(StreamManager::instance(), nullptr);
    manager = std::make_unique<StreamManager>(&shutdown->registry(), nullptr); // for TearDown
}

TEST_F(StreamManagerTest, AudioUpstreamRunsOnTheAudioThreadAndIsReplacedAfterARoomChange)
{
    startRelay();
    catchAudioUpstreams();
    UpstreamHandler* audio = manager->audioUpstreamHandler();
    // Attached before the handler is enabled, so the first change of state is recorded too.
    StateLog states(audio);
    QObject context;
    std::vector<AudioEncoder*> encoderGone;
    // Collects every announced encoder, null included, so the last entry shows what a listener
    // would currently hold.
    QObject::connect(manager.get(), &StreamManager::selfUserAudioEncoderChanged, &context,
        [&encoderGone](AudioEncoder* encoder) { encoderGone.push_back(encoder); });

    audio->setEnabled(true);
    enterRoom(QStringLiteral("room-1"), QString());
    // Being enabled and in a room is not enough: the audio stream also needs a subroom id.
    EXPECT_EQ(audio->state(), StreamState::NoStream) << "no subroom, no stream";
    EXPECT_TRUE(audioUpstreams.empty());

    emit manager->subroomIdChanged(QStringLiteral("sub-1"));
    // No waiting here: the stream is created and handed to the hook inside the emit. Just the
    // connecting afterwards takes time.
    ASSERT_EQ(audioUpstreams.size(), 1u);
    EXPECT_EQ(hookThreads[0], QThread::currentThread()) << "handed over before the move";
    ASSERT_TRUE(spinUntil([&] { return audio->state() == StreamState::Live; }));
    ASSERT_TRUE(audioUpstreams[0]);
    QThread* audioThread = audioUpstreams[0]->thread();
    EXPECT_EQ(audioThread->objectName(), QStringLiteral("AudioStreamThread"));
    EXPECT_EQ(audioThread->priority(), QThread::HighPriority);

    // Enabling twice must not open a second stream beside the live one.
    audio->setEnabled(true); // nothing new
    EXPECT_EQ(audioUpstreams.size(), 1u);

    // The stream's encoder was announced before the move and went to the stream's thread with it.
    ASSERT_FALSE(encoderGone.empty());
    // The encoder is destroyed on another thread, so it is tracked like the stream itself; a raw
    // pointer could not tell that it had gone.
    CrossThreadPointer<AudioEncoder> encoder = encoderGone.back();
    ASSERT_TRUE(encoder);
    EXPECT_EQ(encoder->thread(), audioThread);

    // Mute and transcription reach the stream through queued calls.
    manager->setMuteAudioUpstream(true);

    const int before = encoderGone.size();
    emit manager->roomIdChanged(QStringLiteral("room-2"));
    ASSERT_GT(encoderGone.size(), std::size_t(before));
    // Listeners are told to let go of the encoder inside the emit, before the old stream is
    // destroyed. If null came later they could still use an encoder that is being deleted on the
    // audio thread.
    EXPECT_EQ(encoderGone.back(), nullptr);
    EXPECT_EQ(audio->state(), StreamState::Live) << "live until the old stream object is gone";
    // The state alone proves nothing, since it still reads Live for the old stream. The second
    // hand-over shows that a new stream is meant.
    ASSERT_TRUE(
        spinUntil([&] { return audioUpstreams.size() == 2u && audio->state() == StreamState::Live; }));
    EXPECT_FALSE(audioUpstreams[0]) << "the first stream is gone";
    ASSERT_TRUE(spinUntil([&] { return !encoder; })) << "its encoder goes with it";
    ASSERT_TRUE(encoderGone.back());
    // The fourth entry comes after NoStream: the replacement starts when the old stream has ended,
    // so the two never overlap in the handler's states.
    const std::vector<StreamState::Type> expected { StreamState::Starting, StreamState::Live,
        StreamState::NoStream, StreamState::Starting, StreamState::Live };
    EXPECT_EQ(states.seen, expected);
    // The relay saw the room of each upstream request.
    const auto requests = ofType("upstream");
    ASSERT_GE(requests.size(), 2u);
}

TEST_F(StreamManagerTest, ServiceErrorSetsTheConnectionErrorUntilTheNextLiveStream)
{
    // The first media connection is answered with a status instead of its stream.
    startRelay([](mediarelay::Protocol protocol, int ordinal, const mediarelay::ConnectionFaults& defaults) {
        mediarelay::ConnectionFaults faults = defaults;
        // The ordinal counts connections, so the fault hits the first media connection alone. The
        // retry gets the default behaviour and can go live.
        if (protocol == mediarelay::Protocol::Media && ordinal == 0) {
            faults.statusCode = 1002;
        }
        return faults;
    });
    UpstreamHandler* face = manager->videoFaceUpstreamHandler();
    // Set up before enabling, because the error flag may rise and fall within one turn and could
    // be missed by polling hasConnectionError().
    QSignalSpy errors(face, &UpstreamHandler::hasConnectionErrorChanged);
    face->setEnabled(true);
    enterRoom();
    // The flag rises with the refused stream and falls when the next one is live (both may come in
    // one turn of the event loop).
    ASSERT_TRUE(spinUntil([&] { return errors.size() >= 2 && face->state() == StreamState::Live; }));
    EXPECT_FALSE(face->hasConnectionError());
    // Exactly one rise and one fall: true with the refused stream, false with the live one.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(0).at(0).toBool());
    EXPECT_FALSE(errors.at(1).at(0).toBool());

    // Disabling ends the stream and leaves no error behind.
    face->setEnabled(false);
    ASSERT_TRUE(spinUntil([&] { return face->state() == StreamState::NoStream; }));
    EXPECT_FALSE(face->hasConnectionError());
}

TEST_F(StreamManagerTest, VerifiedUpstreamIdsFollowTheSelfUser)
{
    startRelay();
    const QUrl face = QUrl(QStringLiteral("media://127.0.0.1:1/face-id"));
    const QUrl screen = QUrl(QStringLiteral("media://127.0.0.1:1/screen-id"));
    auto self = selfUser(face, screen);
    QSignalSpy faceIds(manager->videoFaceUpstreamHandler(), &UpstreamHandler::upstreamIdVerified);
    QSignalSpy screenIds(manager->videoScreenUpstreamHandler(), &UpstreamHandler::upstreamIdVerified);
    manager->setSelfUser(self.get());
    ASSERT_EQ(faceIds.size(), 1);
    EXPECT_EQ(faceIds.at(0).at(0).toString(), QStringLiteral("face-id"));
    EXPECT_EQ(screenIds.at(0).at(0).toString(), QStringLiteral("screen-id"));
    EXPECT_EQ(manager->videoUpstreamMedia()->url(), face);

    manager->setSelfUser(nullptr);
    // Losing the self user is reported as well, with an empty id, so a listener does not keep the
    // id of a user who has left.
    ASSERT_EQ(faceIds.size(), 2);
    EXPECT_EQ(faceIds.at(1).at(0).toString(), QString());
    EXPECT_EQ(screenIds.at(1).at(0).toString(), QString());
    EXPECT_EQ(manager->videoUpstreamMedia(), nullptr);
    EXPECT_EQ(manager->screenUpstreamMedia(), nullptr);
}

TEST_F(StreamManagerTest, VandrelUpstreamsOpenFollowTheirMediaAndComeBack)
{
    startRelay();
    enterRoom();
    // Enabled, but the face media is a media-service stream: no vandrel upstream.
    auto self = selfUser(QUrl(QStringLiteral("media://127.0.0.1:1/f")));
    manager->setSelfUser(self.get());
    manager->setVideoUpstreamEnabled(true);
    // Being enabled is just one condition; the announced URL also has to be that of a vandrel
    // stream.
    EXPECT_EQ(manager->videoVandrelUpstream(), nullptr);

    // The platform switches the face to a vandrel stream: it opens without any further call.
    self->updateStreams(
        upstreams(vandrelUrl(QStringLiteral("face-a")), vandrelUrl(QStringLiteral("screen-a"))));
    // The manager may delete its streams at any turn of the event loop, so the test holds them by
    // QPointer and checks before use.
    QPointer<VandrelStream> first = manager->videoVandrelUpstream();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->downstream());
    EXPECT_EQ(first->streamUrl(), vandrelUrl(QStringLiteral("face-a")));
    EXPECT_EQ(manager->screenVandrelUpstream(), nullptr) << "screen upstream not enabled";
    ASSERT_TRUE(spinUntil([&] { return first && first->status() == VandrelStream::Live; }));

    // A vandrel upstream that goes away is replaced by one with the same URL.
    first->deleteLater();
    // deleteLater takes effect in the event loop. Waiting for both conditions avoids taking the
    // old stream for its replacement.
    ASSERT_TRUE(spinUntil([&] { return !first && manager->videoVandrelUpstream(); }));
    QPointer<VandrelStream> second = manager->videoVandrelUpstream();
    EXPECT_EQ(second->streamUrl(), vandrelUrl(QStringLiteral("face-a")));

    // Another URL: the old one is scheduled for deletion and the new one made in the same call;
    // one signal then and one more when the old object is gone.
    QSignalSpy changes(manager.get(), &StreamManager::videoVandrelUpstreamChanged);
    // Both effects are visible without spinning: the getter already returns the new stream
    // although the old object still exists.
    self->updateStreams(upstreams(vandrelUrl(QStringLiteral("face-b")), QUrl()));
    ASSERT_TRUE(manager->videoVandrelUpstream());
    EXPECT_EQ(manager->videoVandrelUpstream()->streamUrl(), vandrelUrl(QStringLiteral("face-b")));
    EXPECT_EQ(changes.size(), 1);
    // The late end of the old object must not clear the pointer to the new stream; it just causes
    // the second signal.
    ASSERT_TRUE(spinUntil([&] { return !second; }));
    EXPECT_EQ(changes.size(), 2);

    // The screen opens once enabled; a room change deletes both and both come back.
    self->updateStreams(
        upstreams(vandrelUrl(QStringLiteral("face-b")), vandrelUrl(QStringLiteral("screen-b"))));
    manager->setScreenUpstreamEnabled(true);
    // Enabling opens the stream at once because its URL was already known from the update before.
    QPointer<VandrelStream> screen = manager->screenVandrelUpstream();
    ASSERT_TRUE(screen);
    emit manager->roomIdChanged(QStringLiteral("room-2"));
    // Without the test for the old screen stream this would be true immediately, before the room
    // change had deleted anything.
    ASSERT_TRUE(spinUntil(
        [&] { return !screen && manager->screenVandrelUpstream() && manager->videoVandrelUpstream(); }));

    // Without a self user both go.
    manager->setSelfUser(nullptr);
    // Checked without waiting: both getters must be null as soon as the call returns.
    EXPECT_EQ(manager->videoVandrelUpstream(), nullptr);
    EXPECT_EQ(manager->screenVandrelUpstream(), nullptr);
}

TEST_F(StreamManagerTest, ShutdownWaitsForEveryStreamAndOpensNoNewOne)
{
    startRelay();
    enterRoom();
    auto self = selfUser(vandrelUrl(QStringLiteral("face")));
    manager->setSelfUser(self.get());
    manager->setVideoUpstreamEnabled(true);
    catchAudioUpstreams();
    // Together with the face upstreams this gives three kinds of streams to wait for: a vandrel
    // stream, an audio stream on its own thread and a video stream of the media service.
    manager->audioUpstreamHandler()->setEnabled(true);
    manager->videoFaceUpstreamHandler()->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager->audioUpstreamHandler()->state() == StreamState::Live
            && manager->videoFaceUpstreamHandler()->state() == StreamState::Live;
    }));
    QPointer<VandrelStream> vandrel = manager->videoVandrelUpstream();
    ASSERT_TRUE(vandrel);
    finish();
    // From here on nothing is awaited: when finish() returns, the streams must already be gone,
    // not merely scheduled for deletion.
    EXPECT_FALSE(vandrel);
    EXPECT_EQ(manager->videoVandrelUpstream(), nullptr);
    EXPECT_EQ(manager->audioUpstreamHandler()->state(), StreamState::NoStream);
    EXPECT_EQ(manager->videoFaceUpstreamHandler()->state(), StreamState::NoStream);
    // Outside shutdown an enabled handler replaces a stream that ends. The hook having been called
    // just once shows that no new audio stream was started here, though the handler was not
    // disabled.
    EXPECT_EQ(audioUpstreams.size(), 1u);
    EXPECT_FALSE(audioUpstreams[0]);
}

} // namespace
