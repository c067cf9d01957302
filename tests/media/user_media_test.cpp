/*
 * Checks how a participant's reported streams become media objects, and how those objects open,
 * replace and drop their network streams. The first tests run without a stream manager, so they
 * look only at what `User` and `UserMedia` do with the records, and raise the media's signals by
 * hand where a stream would have done so. The `UserMediaThroughRelay` tests add a manager and a
 * running relay: bare upstreams go live first, records built from their ids and keys are handed to
 * a `User`, and its media then connect downstream. Process-wide state is shared across tests (the
 * log capture, the feature flags, the cut-off delay, the manager instance), so each test clears or
 * restores what it relies on.
 */
#include "media/user_media.h"
#include "roomstate/user.h"
#include "settings/feature_manager.h"

#include "cross_thread_pointer.h"
#include "media_manager_fixture.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Builds one stream record. The default URL and key are placeholders for tests that open no
// downstream; relay tests pass their own URL.
MediaStreamInfo streamInfo(const QString& id, StreamContent::Type content, StreamDir::Type dir,
    qint64 createdAt, const QUrl& url = QUrl(QStringLiteral("media://127.0.0.1:1/x")),
    const QByteArray& key = "key")
{
    // The initialiser follows the member order of `MediaStreamInfo`, which differs from the
    // parameter order: url and key come before content and direction.
    return { id, url, key, content, dir, createdAt };
}

// A participant without a parent, so the caller's `unique_ptr` is the owner. `self` changes both
// the flag and the id, which lets a self user and a remote one exist side by side in one test.
std::unique_ptr<User> participant(const QList<MediaStreamInfo>& streams, bool self = false)
{
    UserInfo info;
    info.id = self ? QStringLiteral("self") : QStringLiteral("grace");
    info.name = QStringLiteral("Grace");
    info.self = self;
    return std::make_unique<User>(info, streams, nullptr);
}

// Looks at everything captured since the last `clear()`, so a test must clear the log just before
// the step it wants to judge.
bool logged(const char* message)
{
    return !LogCapture::instance().withMessage(message).empty();
}

// --- the stream choice, without a stream manager (no downstream is opened) ----------------------

TEST(ParticipantMedia, NewestStreamOfEachKindIsChosen)
{
    // `chosen` is the id that must win. `newerLogged` tells whether a later list entry had to
    // displace an earlier choice, which is what writes the log line.
    struct Case {
        const char* name;
        QList<MediaStreamInfo> streams;
        QString chosen;
        bool newerLogged;
    };
    // The list order matters as well as the times. With a=5 then b=7, `a` is taken first and `b`
    // displaces it, so the line is logged; with a=7 then b=5 the first choice stands and nothing
    // is logged. In the last case -1 read as unsigned is 2^64-1, which is later than 5, so `b`
    // wins; a signed comparison would keep `a`.
    const Case cases[] = {
        { "later created wins, ids ascending",
            { streamInfo("a", StreamContent::VideoFace, StreamDir::Downstream, 5),
                streamInfo("b", StreamContent::VideoFace, StreamDir::Downstream, 7) },
            "b", true },
        { "later created wins, ids descending",
            { streamInfo("a", StreamContent::VideoFace, StreamDir::Downstream, 7),
                streamInfo("b", StreamContent::VideoFace, StreamDir::Downstream, 5) },
            "a", false },
        { "equal times keep the smaller id",
            { streamInfo("b", StreamContent::VideoFace, StreamDir::Downstream, 5),
                streamInfo("a", StreamContent::VideoFace, StreamDir::Downstream, 5) },
            "a", false },
        { "times compare unsigned",
            { streamInfo("a", StreamContent::VideoFace, StreamDir::Downstream, 5),
                streamInfo("b", StreamContent::VideoFace, StreamDir::Downstream, -1) },
            "b", true },
    };
    for (const Case& c : cases) {
        // Without this, the line logged by the first case would still be found in the second,
        // which expects none.
        LogCapture::instance().clear();
        auto user = participant(c.streams);
        ASSERT_NE(user->videoFace(), nullptr) << c.name;
        EXPECT_EQ(user->videoFace()->mediaStream()->id(), c.chosen) << c.name;
        EXPECT_EQ(logged("found a newer media stream"), c.newerLogged) << c.name;
        // Every case holds only face downstreams, so the other kinds must stay empty.
        EXPECT_EQ(user->videoScreen(), nullptr) << c.name;
        EXPECT_EQ(user->videoMediaUpstream(), nullptr) << c.name;
    }
}

// A second report with the same ids must update the existing objects instead of building new ones,
// because views and streams hold on to them. Only the key may change; a changed URL is logged and
// otherwise ignored.
TEST(ParticipantMedia, RepeatedReportsChangeKeysOnlyAndKeepTheUrl)
{
    const QList<MediaStreamInfo> first { streamInfo("a", StreamContent::Audio, StreamDir::Downstream, 1),
        streamInfo("f", StreamContent::VideoFace, StreamDir::Downstream, 1),
        streamInfo("u", StreamContent::Unknown, StreamDir::Downstream, 1) };
    auto user = participant(first);
    UserMedia* audio = user->audioMedia();
    UserMedia* face = user->videoFace();
    ASSERT_TRUE(audio && face);
    // The spies are attached after the first report, so they count only what the second one
    // causes.
    QSignalSpy faceChanged(user.get(), &User::videoFaceChanged);
    QSignalSpy audioChanged(user.get(), &User::audioMediaChanged);
    QSignalSpy keys(face, &UserMedia::streamAccessKeyChanged);

    // Starting from a copy keeps ids, kinds and times equal, which leaves the face key and the
    // audio URL as the only differences.
    QList<MediaStreamInfo> again = first;
    again[1].streamAccessKey = "new-key";
    again[0].url = QUrl(QStringLiteral("media://elsewhere/a"));
    LogCapture::instance().clear();
    user->updateStreams(again);
    EXPECT_EQ(user->videoFace(), face);
    EXPECT_EQ(user->audioMedia(), audio);
    EXPECT_EQ(faceChanged.size(), 0);
    EXPECT_EQ(audioChanged.size(), 0);
    // One signal, for the face whose key changed, carrying the new key as its argument.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).at(0).toByteArray(), QByteArray("new-key"));
    EXPECT_EQ(user->mediaStreams().value("f")->streamAccessKey(), QByteArray("new-key"));
    EXPECT_TRUE(logged("stream has changed URI from last time"));
    EXPECT_EQ(user->mediaStreams().value("a")->url(), QUrl(QStringLiteral("media://127.0.0.1:1/x")));
}

// A report is the full list, not a difference: whatever it leaves out is gone. An empty one must
// therefore clear all four media, the flags derived from them, and the talking and connection
// states.
TEST(ParticipantMedia, EmptyReportDropsEveryStreamAndFlag)
{
    auto user = participant({ streamInfo("a", StreamContent::Audio, StreamDir::Downstream, 1),
        streamInfo("f", StreamContent::VideoFace, StreamDir::Downstream, 1),
        streamInfo("s", StreamContent::VideoScreen, StreamDir::Downstream, 1),
        streamInfo("fu", StreamContent::VideoFace, StreamDir::Upstream, 1) });
    ASSERT_TRUE(user->audioMedia() && user->videoFace() && user->videoScreen() && user->videoMediaUpstream());
    EXPECT_TRUE(user->hasFaceVideo());
    EXPECT_TRUE(user->screensharing());
    // No stream exists here to report health or activity, so the media's signals are emitted
    // directly. This puts the user into Connected and talking, which gives the empty report
    // something to reset.
    emit user->audioMedia()->audioDownstreamHasErrorChanged(false);
    EXPECT_EQ(user->audioDownstreamState(), User::Connected);
    emit user->audioMedia()->audioActivityChanged(true);
    EXPECT_TRUE(user->talking());
    // Taken before the report so that the end of the object can be observed after it has left the
    // map.
    QPointer<MediaStream> stream = user->mediaStreams().value("f");

    QSignalSpy face(user.get(), &User::videoFaceChanged);
    QSignalSpy screen(user.get(), &User::videoScreenChanged);
    QSignalSpy audio(user.get(), &User::audioMediaChanged);
    QSignalSpy upstream(user.get(), &User::videoMediaUpstreamChanged);
    QSignalSpy talking(user.get(), &User::talkingChanged);
    QSignalSpy state(user.get(), &User::audioDownstreamStateChanged);
    // Each spy below must count exactly one change, including `talkingChanged`: a user who loses
    // the audio media in mid-speech has to be shown as silent.
    user->updateStreams({});
    EXPECT_EQ(user->videoFace(), nullptr);
    EXPECT_EQ(user->videoScreen(), nullptr);
    EXPECT_EQ(user->audioMedia(), nullptr);
    EXPECT_EQ(user->videoMediaUpstream(), nullptr);
    EXPECT_EQ(face.size(), 1);
    EXPECT_EQ(screen.size(), 1);
    EXPECT_EQ(audio.size(), 1);
    EXPECT_EQ(upstream.size(), 1);
    EXPECT_EQ(talking.size(), 1);
    EXPECT_FALSE(user->talking());
    ASSERT_EQ(state.size(), 1);
    EXPECT_EQ(user->audioDownstreamState(), User::NoDownstream);
    EXPECT_FALSE(user->hasFaceVideo());
    EXPECT_FALSE(user->screensharing());
    EXPECT_TRUE(user->mediaStreams().isEmpty());
    // The map is empty at once, but the stream object goes only when the event loop runs, so code
    // called during the update can still touch it.
    ASSERT_TRUE(spinUntil([&] { return !stream; })) << "deleted later";
}

TEST(ParticipantMedia, MuteVolumeAndAudioHealthFollowTheAudioMedia)
{
    auto user = participant({});
    EXPECT_TRUE(user->muted()) << "no audio media";
    user->updateStreams({ streamInfo("a", StreamContent::Audio, StreamDir::Downstream, 1) });
    UserMedia* audio = user->audioMedia();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(user->muted());
    EXPECT_FALSE(audio->muted()) << "created muted, then unmuted";

    QSignalSpy volumes(user.get(), &User::outputVolumeChanged);
    // Differs from the starting factor of 1 by about 1.2e-7, which a fuzzy float comparison treats
    // as equal, so no signal is due.
    user->setVolumeFactor(1.0000001f);
    EXPECT_EQ(volumes.size(), 0);
    // A factor of zero counts as muted, for the user and for the audio media alike; raising it to
    // 0.5 below lifts the mute again.
    user->setVolumeFactor(0.0f);
    EXPECT_TRUE(user->muted());
    EXPECT_TRUE(audio->muted());
    ASSERT_EQ(volumes.size(), 1);
    EXPECT_EQ(volumes.at(0).at(0).toFloat(), 0.0f);
    EXPECT_EQ(audio->volume(), 0.0f);
    user->setVolumeFactor(0.5f);
    EXPECT_FALSE(user->muted());
    EXPECT_FLOAT_EQ(audio->volume(), 0.5f);

    QSignalSpy states(user.get(), &User::audioDownstreamStateChanged);
    // Three emissions but two state changes: the first `true` gives Error, the repeated `true`
    // changes nothing, and `false` gives Connected.
    emit audio->audioDownstreamHasErrorChanged(true);
    emit audio->audioDownstreamHasErrorChanged(true);
    emit audio->audioDownstreamHasErrorChanged(false);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0).at(0).value<User::AudioDownstreamState>(), User::Error);
    EXPECT_EQ(states.at(1).at(0).value<User::AudioDownstreamState>(), User::Connected);
}

// The media finds its participant through the stream's parent, so both a null stream and a stream
// whose parent is some other `QObject` must be refused by an exception.
TEST(UserMediaConstruction, NeedsAStreamOwnedByAParticipant)
{
    EXPECT_THROW(UserMedia(nullptr, nullptr), flog::exception);
    QObject notAParticipant;
    MediaStream stream(streamInfo("a", StreamContent::Audio, StreamDir::Downstream, 1), &notAParticipant);
    EXPECT_THROW(UserMedia(&stream, nullptr), flog::exception);
}

TEST(UserMediaVolume, FuzzyEqualVolumesAreNoChange)
{
    auto user = participant({ streamInfo("a", StreamContent::Audio, StreamDir::Downstream, 1) });
    UserMedia* audio = user->audioMedia();
    audio->setVolume(0.5f);
    QSignalSpy volumes(audio, &UserMedia::volumeChanged);
    // 0.5 and 0.5000001 are fuzzily equal, so no signal; the step to 0.6 is a real change and
    // gives one.
    audio->setVolume(0.5000001f);
    EXPECT_EQ(volumes.size(), 0);
    audio->setVolume(0.6f);
    ASSERT_EQ(volumes.size(), 1);
    EXPECT_FLOAT_EQ(volumes.at(0).at(0).toFloat(), 0.6f);
    QSignalSpy depth(audio, &UserMedia::jitterBufferDepthChanged);
    // Two ticks with the same depth, differing only in the flag, give a single change signal.
    audio->onJitterBufferTick(false, 7);
    audio->onJitterBufferTick(true, 7);
    EXPECT_EQ(depth.size(), 1);
    EXPECT_EQ(audio->jitterBufferDepth(), 7);
}

// --- downstreams against the relay ----------------------------------------------------------------

class UserMediaThroughRelay : public MediaManagerFixture {
protected:
    // The base fixture comes first, since the relay and the manager are used right after it. The
    // cut-off delay drops to 20 ms so that tests waiting for a cut-off finish quickly; it is
    // static and is put back in `TearDown`.
    void SetUp() override
    {
        MediaManagerFixture::SetUp();
        UserMedia::setCutOffDelayForTesting(20ms);
        startRelay();
        manager->setJoinToken("join-token");
    }

    void TearDown() override
    {
        // Participants go before the shutdown: their streams end with them.
        users.clear();
        // Both settings outlive the fixture, so they are reset here; otherwise the next test would
        // start with cut-off allowed and the short delay.
        FeatureManager::instance()->setAllowDownstreamCutOff(false);
        UserMedia::setCutOffDelayForTesting(UserMedia::defaultCutOffDelay);
        for (QPointer<NetworkStream>& up : bareUpstreams) {
            if (up) {
                up->shutdownAndDestroy();
            }
        }
        // `shutdownAndDestroy()` does not finish within the call. The `QPointer`s turn null as the
        // streams are destroyed, and the event loop has to run for that before the base fixture is
        // torn down.
        spinUntil([&] {
            return std::all_of(bareUpstreams.begin(), bareUpstreams.end(), [](const auto& p) { return !p; });
        });
        MediaManagerFixture::TearDown();
    }

    // A live upstream of the relay; its downstream record points at it with its key.
    MediaStreamInfo liveUpstream(StreamContent::Type content, const QString& id)
    {
        // The upstream's URL has no path, because the stream has no id until it is live. The wait
        // for Live therefore has to come before `streamId()` is read and before the key is looked
        // up.
        MediaStreamInfo info;
        info.url = QUrl(QStringLiteral("media://127.0.0.1:%1").arg(relay->mediaPort()));
        info.content = content;
        info.dir = StreamDir::Upstream;
        QPointer<NetworkStream> up
            = new NetworkStream(info, "join-token", QStringLiteral("r"), QStringLiteral("s"));
        // Kept in call order: the first `liveUpstream()` of a test is index 0 for
        // `regenerateKey()`.
        bareUpstreams.push_back(up);
        EXPECT_TRUE(spinUntil([&] { return up && up->status() == NetworkStream::StreamStatus::Live; }));
        up->setVerifiedUpstreamId(up->streamId()); // as the platform's announcement would
        const QUrl uri(QStringLiteral("media://127.0.0.1:%1/%2").arg(relay->mediaPort()).arg(up->streamId()));
        return streamInfo(id, content, StreamDir::Downstream, 1, uri, keyOf(uri));
    }

    // The fixture keeps ownership, so the returned pointer is valid until `TearDown` clears
    // `users`.
    User* addUser(const QList<MediaStreamInfo>& streams, bool self = false)
    {
        users.push_back(participant(streams, self));
        return users.back().get();
    }

    // Counts the messages of this name that the relay received; messages it sent are left out by
    // the direction check. The count covers the whole test so far, so compare it with an earlier
    // value where only new messages matter.
    int incoming(const char* message) const
    {
        int n = 0;
        for (const QJsonObject& e : ofType("message")) {
            n += e.value(QStringLiteral("dir")).toString() == QLatin1String("in")
                && e.value(QStringLiteral("message")).toString() == QLatin1String(message);
        }
        return n;
    }

    // The relay's latest key for the upstream at `uri`.
    QByteArray keyOf(const QUrl& uri) const { return relaytest::latestKey(journal, uri.toString()); }

    // Has the relay give bare upstream `index` a new key and answers it.
    QByteArray regenerateKey(std::size_t index, const QUrl& uri)
    {
        // The old key is read before the request, as a changed journal entry is the only sign that
        // the relay has answered.
        const QByteArray old = keyOf(uri);
        bareUpstreams[index]->requestStreamAccessKeyChange("opaque");
        EXPECT_TRUE(spinUntil([&] { return keyOf(uri) != old; }));
        return keyOf(uri);
    }

    // Weak pointers, because the streams delete themselves.
    std::vector<QPointer<NetworkStream>> bareUpstreams;
    std::vector<std::unique_ptr<User>> users;
};

TEST_F(UserMediaThroughRelay, AudioDownstreamReceivesAndEndsWithoutAManager)
{
    const MediaStreamInfo record = liveUpstream(StreamContent::Audio, QStringLiteral("a"));
    User* grace = addUser({ record });
    UserMedia* audio = grace->audioMedia();
    ASSERT_NE(audio, nullptr);
    // The downstream lives on the manager's audio thread, checked below, so the test watches its
    // end through a pointer meant for use across threads.
    CrossThreadPointer<NetworkStream> down = audio->audioDownstream();
    ASSERT_TRUE(down) << "opened in the constructor";
    EXPECT_EQ(audio->streamState(), StreamState::Starting);
    EXPECT_EQ(down->thread(), manager->audioThread()->thread());
    ASSERT_TRUE(spinUntil([&] { return audio->streamState() == StreamState::Live; }));
    EXPECT_EQ(audio->audioDownstream(), down.data()) << "exactly one stream";

    // Payloads arrive byte for byte and in order.
    QObject context;
    // Filled by a lambda whose context object lives on the test's thread. The payloads are
    // therefore queued to this thread, and the vector needs no lock.
    std::vector<QByteArray> got;
    QObject::connect(
        down.data(), &NetworkStream::audioDataOut, &context, [&got](QByteArray d) { got.push_back(d); });
    // Payload i has i + 1 bytes, each of value i: payload 3 is four bytes of 3. A lost, cut or
    // swapped payload shows up in the length as well as the content.
    for (int i = 0; i < 20; ++i) {
        QMetaObject::invokeMethod(
            bareUpstreams[0].data(), "audioDataIn", Q_ARG(QByteArray, QByteArray(1 + i, char(i))));
    }
    ASSERT_TRUE(spinUntil([&] { return got.size() >= 20u; }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(got[std::size_t(i)], QByteArray(1 + i, char(i))) << i;
    }

    // A stream that ends while wanted is replaced at once.
    emit manager->destroyAllStreams();
    // Both halves are needed: the old stream must be destroyed and the media must already hold
    // another one.
    ASSERT_TRUE(spinUntil([&] { return !down && audio->audioDownstream(); }));
    ASSERT_TRUE(spinUntil([&] { return audio->streamState() == StreamState::Live; }));

    // During shutdown there is no manager to replace it: the state must not stay Live.
    down = audio->audioDownstream();
    {
        // Creating and destroying a second manager leaves the process-wide instance null, while
        // `manager` itself stays alive and can still end the streams.
        StreamManager shadow(&shutdown->registry(), nullptr);
    } // the process-wide instance is gone now, as during start-up and shutdown
    ASSERT_EQ(StreamManager::instance(), nullptr);
    QSignalSpy changed(audio, &UserMedia::audioDownstreamChanged);
    emit manager->destroyAllStreams();
    ASSERT_TRUE(spinUntil([&] { return !down; }));
    // The change is waited for separately, since the stream's end on the audio thread and the
    // media's reaction on this one need not coincide.
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(audio->audioDownstream(), nullptr);
    EXPECT_EQ(audio->streamState(), StreamState::NoStream);
}

TEST_F(UserMediaThroughRelay, SelfAudioDownstreamOnlyWhileEnabled)
{
    // The same kind of record as for a remote user, but with `self` set, so hearing oneself
    // depends on the manager's switch.
    User* self = addUser({ liveUpstream(StreamContent::Audio, QStringLiteral("a")) }, true);
    UserMedia* audio = self->audioMedia();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->audioDownstream(), nullptr);
    manager->setSelfAudioDownstreamEnabled(true);
    // Checked without running the event loop: the switch opens the stream within the call.
    ASSERT_NE(audio->audioDownstream(), nullptr);
    CrossThreadPointer<NetworkStream> down = audio->audioDownstream();
    manager->setSelfAudioDownstreamEnabled(false);
    // The media lets go of the stream at once, while the object itself ends later, hence the wait
    // further down.
    EXPECT_EQ(audio->audioDownstream(), nullptr);
    EXPECT_EQ(audio->streamState(), StreamState::NoStream);
    ASSERT_TRUE(spinUntil([&] { return !down; }));
}

TEST_F(UserMediaThroughRelay, MediaServiceVideoIsReplacedAtOnceAndCutOffAfterTheGraceTime)
{
    User* grace = addUser({ liveUpstream(StreamContent::VideoFace, QStringLiteral("f")) });
    UserMedia* face = grace->videoFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->videoDownstream(), nullptr) << "no vandrel stream for a media-service URL";
    ASSERT_TRUE(spinUntil([&] { return face->streamState() == StreamState::Live; }));
    QPointer<VideoDecoder> decoder = face->videoDecoder();
    ASSERT_TRUE(decoder);

    // Ends while wanted: a new stream and decoder in the same turn of the event loop, so nothing
    // outside ever sees the media without a stream.
    bool sawNoStream = false;
    // The state is sampled on each poll, between turns of the event loop. A replacement put off to
    // a later turn could show up as NoStream here; one made in the same turn cannot.
    emit manager->destroyAllStreams();
    ASSERT_TRUE(spinUntil([&] {
        sawNoStream = sawNoStream || face->streamState() == StreamState::NoStream;
        return !decoder && face->streamState() == StreamState::Live;
    }));
    EXPECT_FALSE(sawNoStream);
    EXPECT_NE(face->videoDecoder(), nullptr);

    // A regenerated key reaches the media-service downstream, which keeps running with it.
    QPointer<VideoDecoder> current = face->videoDecoder();
    // A copy of the current record with only the key replaced, so the report cannot be taken for a
    // new stream. Index 0 is the one upstream this test opened.
    QList<MediaStreamInfo> again { grace->mediaStreams().value("f")->info() };
    again[0].streamAccessKey = regenerateKey(0, again[0].url);
    grace->updateStreams(again);
    ASSERT_TRUE(spinUntil([&] { return incoming("updateDownstreamAccessKey") == 1; }));
    EXPECT_EQ(face->videoDecoder(), current.data()) << "the same stream";

    // Cut-off: no view holds it, so it goes after the grace time and comes back with a view.
    FeatureManager::instance()->setAllowDownstreamCutOff(true);
    // The view counter is still zero, so allowing cut-off is enough to start the 20 ms wait.
    ASSERT_TRUE(spinUntil([&] { return face->streamState() == StreamState::NoStream; }));
    EXPECT_EQ(face->videoDecoder(), nullptr);
    // Stands in for a view: while the counter is above zero the downstream is wanted, and the step
    // from zero opens it within the call.
    face->fetchDownstream()->incCounter();
    EXPECT_EQ(face->streamState(), StreamState::Starting);
    ASSERT_TRUE(spinUntil([&] { return face->streamState() == StreamState::Live; }));
}

TEST_F(UserMediaThroughRelay, VandrelVideoFollowsTheViewsAndGetsNoKeys)
{
    // grace's face goes up through the manager's vandrel upstream of a self participant.
    User* self = addUser(
        { streamInfo("fu", StreamContent::VideoFace, StreamDir::Upstream, 1, vandrelUrl("face")) }, true);
    // The self user comes first, as the record with the upstream URL belongs to it; enabling the
    // video upstream then has something to open.
    manager->setSelfUser(self);
    manager->setVideoUpstreamEnabled(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager->videoVandrelUpstream()
            && manager->videoVandrelUpstream()->status() == VandrelStream::Live;
    }));
    EXPECT_TRUE(self->hasFaceVideo());

    // Allowed before the viewer exists, so its face media starts without a downstream instead of
    // opening one and cutting it off later.
    FeatureManager::instance()->setAllowDownstreamCutOff(true);
    User* viewer = addUser(
        { streamInfo("f", StreamContent::VideoFace, StreamDir::Downstream, 1, vandrelUrl("face")) });
    UserMedia* face = viewer->videoFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->videoDownstream(), nullptr) << "no view holds it";

    // The view counter runs 1, 0, 1, 0, 1 through this test; the downstream must exist at each 1
    // and be gone once a 0 has lasted longer than the grace time.
    face->fetchDownstream()->incCounter();
    QPointer<VandrelStream> down = face->videoDownstream();
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->downstream());
    EXPECT_NE(face->videoDecoder(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return down && down->status() == VandrelStream::Live; }));

    // Released and taken again within the grace time: the same stream.
    face->fetchDownstream()->decCounter();
    // The event loop does not run between the release and the next take, so the pending cut-off
    // cannot fire and has to be cancelled by the new view.
    EXPECT_TRUE(face->cutOffPending());
    face->fetchDownstream()->incCounter();
    EXPECT_EQ(face->videoDownstream(), down.data());

    // A new key goes to no vandrel stream.
    const int before = incoming("updateDownstreamAccessKey");
    // The baseline count is taken before the new key is reported. It is compared only after the
    // stream has ended, which leaves time for a wrongly sent message to reach the relay.
    QList<MediaStreamInfo> again { viewer->mediaStreams().value("f")->info() };
    again[0].streamAccessKey = "another";
    viewer->updateStreams(again);

    // Released for good: gone after the grace time, the state never left NoStream.
    QSignalSpy changed(face, &UserMedia::videoDownstreamChanged);
    face->fetchDownstream()->decCounter();
    ASSERT_TRUE(spinUntil([&] { return !down; }));
    EXPECT_EQ(face->videoDownstream(), nullptr);
    EXPECT_GE(changed.size(), 1);
    // The media's stream state stays at NoStream for vandrel video even when the stream was live,
    // so code must not use it to tell whether such a downstream exists.
    EXPECT_EQ(face->streamState(), StreamState::NoStream);
    EXPECT_EQ(incoming("updateDownstreamAccessKey"), before);

    // A deleted vandrel downstream is replaced while wanted.
    face->fetchDownstream()->incCounter();
    down = face->videoDownstream();
    ASSERT_TRUE(down);
    // The counter is still 1 here, so the media has to open another stream by itself.
    emit manager->destroyAllStreams();
    ASSERT_TRUE(spinUntil([&] { return !down && face->videoDownstream(); }));
}

TEST_F(UserMediaThroughRelay, SelfVideoAndScreenFlagsFollowTheManager)
{
    User* self = addUser(
        { streamInfo("fd", StreamContent::VideoFace, StreamDir::Downstream, 1, vandrelUrl("face")) }, true);
    UserMedia* face = self->videoFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->videoDownstream(), nullptr) << "self video downstream is off";
    EXPECT_TRUE(self->hasFaceVideo()) << "a face media exists";
    // A view alone is not enough for one's own video: with the manager's switch off the stream
    // stays closed. The view keeps its hold, so turning the switch on opens the stream at once.
    face->fetchDownstream()->incCounter();
    EXPECT_EQ(face->videoDownstream(), nullptr);
    manager->setSelfVideoDownstreamEnabled(true);
    EXPECT_NE(face->videoDownstream(), nullptr);

    // A live screen upstream counts as sharing only while self video downstream is off.
    self->updateStreams(
        { streamInfo("su", StreamContent::VideoScreen, StreamDir::Upstream, 1, vandrelUrl("screen")) });
    // The report just given leaves out `fd`, so the face media is dropped with it and `face` must
    // not be used from here on.
    manager->setSelfUser(self);
    manager->setScreenUpstreamEnabled(true);
    ASSERT_NE(manager->screenVandrelUpstream(), nullptr);
    EXPECT_FALSE(self->screensharing());
    manager->setSelfVideoDownstreamEnabled(false);
    // Emitted by hand so that the user works out its sharing flag again now that self video
    // downstream is off.
    emit manager->screenVandrelUpstreamChanged();
    EXPECT_TRUE(self->screensharing());
}

} // namespace
