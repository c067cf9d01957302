// One frame at a time through the client's media paths, beside bare TLS sockets speaking the same
// frames through the same media relay in process.
// - Video (1 KB and 64 KB): a video encoder's outVideoFrameData, the stream manager's face upstream
//   handler and its NetworkStream, the relay, and a downstream NetworkStream built as the per-user
//   media builds it, until its videoDataOut. Baseline: the frame's payload written by one bare
//   socket, read off another.
// - Audio (100-byte payloads): the audio upstream on "AudioStreamThread", the relay, and an audio
//   downstream moved to that thread as the per-user media does it, until its audioDataOut reaches
//   the main thread. Baseline: bare sockets on the main thread.
// Goals: at most 1.3x at 64 KB, 1.5x at 1 KB, 2x for audio.

#include "base/certificates.h"
#include "core/flog.h"
#include "media/media_payload.h"
#include "media/media_stream.h"
#include "media/network_stream.h"
#include "media/stream_enums.h"
#include "media/stream_manager.h"
#include "media/video_frame_data.h"
#include "roomstate/media_server_info.h"
#include "service/error_info.h"
#include "shutdown/shutdown_handler.h"
#include "video/video_encoder.h"

#include "media_relay.h"
#include "mediaService/wireProtocol.pb.h"
#include "ratio_reporter.h"
#include "relay_framing.h"
#include "test_certificates.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int waitMs = 15000; // only how long a broken run waits

// Polls `done` while running the event loop in slices of at most 10 ms, until it holds or waitMs
// has passed. `done` is called once more after the loop, so a condition met in the last slice
// still counts, but it must give the same answer when asked twice. That suits setup conditions
// such as a live state, not takePayload, which uses up what it reports.
template <typename F> bool spin(F done)
{
    QDeadlineTimer cap(waitMs);
    while (!done() && !cap.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Blocks in the event loop until `done`; false when the frame never came.
template <typename F> bool awaitFrame(F done)
{
    // Returns true straight from the first successful `done()` without asking again: takePayload
    // consumes the frames it finds, so a second call would report false for a frame that did
    // arrive. Between checks the thread sleeps until an event comes instead of polling as spin
    // does.
    QDeadlineTimer cap(waitMs);
    while (!done()) {
        if (cap.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QByteArray readFile(const char* path)
{
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// For failures during setup, where no benchmark state exists yet to carry an error; a frame lost
// inside a benchmark goes through SkipWithError instead.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "stream_manager_bench: %s\n", what);
    std::exit(1);
}

// A media-service client on a bare socket, with the relay's own framing.
class BareStream {
public:
    // Runs the whole opening exchange and returns only after the relay's reply has filled `uri`:
    // TLS session, wire version, welcome, then the stream request. Meant for one call per object,
    // since `_replied` and `_versionRead` are never reset.
    void open(quint16 port, const mediaService::ControlMsgFromClient& request)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates({ QSslCertificate(readFile(testcerts::caCertificatePath), QSsl::Pem) });
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!spin([this] { return socket.isEncrypted(); })) {
            fail("bare socket: no TLS session");
        }
        std::string out;
        // The version goes out as a bare varint ahead of any frame, just as readHeader expects it
        // from the relay.
        mediarelay::appendVarint(out, 1);
        send(out);
        mediaService::ControlMsgFromClient welcome;
        welcome.mutable_welcome()->set_canhandlenewcontrolmessages(true);
        mediarelay::makeMediaFrame(out, true, 0, welcome.SerializeAsString()); // replaces `out`
        send(out);
        mediarelay::makeMediaFrame(out, true, 0, request.SerializeAsString());
        send(out);
        // The operand order matters: readHeader does the reading and parsing that lets
        // answerControl set `_replied`. With the flag tested first, nothing would ever be read.
        if (!spin([this] { return readHeader() && _replied; })) {
            fail("bare socket: no stream reply");
        }
    }

    // Sends one non-control frame. The write only hands the bytes to the socket, so the caller has
    // to run the event loop afterwards, as the benchmarks do through awaitFrame.
    void sendPayload(const std::string& content, std::uint32_t bitset)
    {
        _out.clear();
        mediarelay::makeMediaFrame(_out, false, bitset, content);
        send(_out);
    }

    // Takes every complete frame off the socket; true once a payload came.
    bool takePayload()
    {
        fill();
        bool got = false;
        // One read may hold several frames or end in the middle of one, so parsing goes on until
        // no complete frame is left. Several payloads in one call still give a single true, which
        // is enough while the benchmarks keep one frame in flight.
        for (;;) {
            mediarelay::MediaFrame frame;
            std::string error;
            if (mediarelay::parseMediaFrame(_buffer.data() + _offset, _buffer.size() - _offset, frame, error)
                != mediarelay::ParseResult::Complete) {
                // The unfinished tail stays in `_buffer` from `_offset` on, and the next fill
                // appends the rest behind it.
                break;
            }
            if (frame.control) {
                // `contentOffset` counts from the start of the frame, not of the buffer, so
                // `_offset` is added.
                answerControl(_buffer.substr(_offset + frame.contentOffset, frame.contentSize));
            } else {
                got = true;
            }
            _offset += frame.totalSize;
        }
        // Bytes already taken are dropped only when nothing follows them, which avoids moving
        // data. With 300 bytes buffered and frames of 200 and 60 taken, `_offset` stays at 260 and
        // the last 40 bytes wait for their remainder; had the frames filled all 300, the buffer
        // would restart at 0.
        if (_offset == _buffer.size()) {
            _buffer.clear();
            _offset = 0;
        }
        return got;
    }

    QSslSocket socket;
    // Set by answerControl from the stream reply. A downstream request has to name its upstream's
    // uri, so the upstream must be opened first.
    std::string uri;

private:
    void send(const std::string& bytes) { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    void fill()
    {
        const QByteArray data = socket.readAll();
        _buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
    }
    // False until the relay's version varint is complete; from then on each call steps through the
    // frames that have come. Payloads met here are dropped, as takePayload's result is not used.
    bool readHeader()
    {
        fill();
        if (!_versionRead) {
            std::uint64_t version = 0;
            std::size_t used = 0;
            if (mediarelay::readVarint(_buffer.data(), _buffer.size(), 10, version, used)
                != mediarelay::ParseResult::Complete) {
                return false;
            }
            _offset = used;
            // The version comes once per connection. Without this flag, the next call would read
            // the start of a frame as a version and reset `_offset`.
            _versionRead = true;
        }
        takePayload();
        return true;
    }
    // Handles the two control messages this client reacts to: a stream reply completes open, and a
    // ping is answered with a pong carrying the same payload. Others are ignored.
    void answerControl(const std::string& content)
    {
        mediaService::ControlMsgFromServer message;
        message.ParseFromString(content);
        if (message.has_streamrequestreply()) {
            uri = message.streamrequestreply().uri();
            _replied = true;
        } else if (message.has_ping()) {
            mediaService::ControlMsgFromClient pong;
            pong.mutable_pong()->set_payload(message.ping().payload());
            std::string out;
            mediarelay::makeMediaFrame(out, true, 0, pong.SerializeAsString());
            send(out);
        }
    }

    std::string _buffer;
    // Start of the first byte in `_buffer` that has not been parsed yet.
    std::size_t _offset = 0;
    std::string _out;
    bool _versionRead = false;
    bool _replied = false;
};

// The room and token are the same strings that Rig gives the stream manager, so both sides of the
// comparison ask the relay for the same room.
mediaService::ControlMsgFromClient upstreamRequest(common::StreamContentType content)
{
    mediaService::ControlMsgFromClient m;
    m.mutable_upstreamrequest()->set_streamcontenttype(content);
    m.mutable_upstreamrequest()->set_roomid("room");
    m.mutable_upstreamrequest()->set_accesstoken("join-token");
    return m;
}

// `uri` and `key` must belong to the same upstream. The substream bitset of 1 matches the one that
// both baselines pass to sendPayload.
mediaService::ControlMsgFromClient downstreamRequest(
    const std::string& uri, const QByteArray& key, mediaService::CodecInfo codec)
{
    mediaService::ControlMsgFromClient m;
    m.mutable_downstreamrequest()->set_upstreamuri(uri);
    m.mutable_downstreamrequest()->set_streamaccesskey(key.toStdString());
    m.mutable_downstreamrequest()->set_substreambitset(1);
    m.mutable_downstreamrequest()->add_codecs(codec);
    m.mutable_downstreamrequest()->set_accesstoken("join-token");
    return m;
}

// The relay, the stream manager with its face and audio upstreams live and verified, their
// downstreams as the per-user media makes them, and the bare sockets of the baseline.
struct Rig {
    Rig()
    {
        certificates::initialize();
        // These types travel as signal arguments between the audio thread and the main thread, and
        // a queued call can only carry types known to the meta-object system.
        qRegisterMetaType<NetworkStream::StreamStatus>();
        qRegisterMetaType<ErrorInfo>();
        qRegisterMetaType<VideoFrameData>();
        qRegisterMetaType<MediaCodecs>();
        qRegisterMetaType<StreamState::Type>();
        // Must precede the first NetworkStream; a connect delay of at most 1 ms keeps the setup
        // from waiting.
        NetworkStream::Timing timing;
        timing.connectDelayMin = std::chrono::milliseconds(0);
        timing.connectDelayMax = std::chrono::milliseconds(1);
        NetworkStream::setTimingForTesting(timing);

        mediarelay::RelayOptions options;
        options.certificate = QSslCertificate(readFile(testcerts::serverCertificatePath), QSsl::Pem);
        options.privateKey = QSslKey(readFile(testcerts::serverKeyPath), QSsl::Rsa, QSsl::Pem);
        relay = std::make_unique<mediarelay::MediaRelay>(options);
        mediarelay::RelayHooks hooks;
        // Installed before the relay starts, so that no upstream is missed. openPair and keyOf
        // find the uris and access keys in this map.
        hooks.upstreamOpened = [this](const mediarelay::UpstreamEvent& e) { upstreams[e.uri] = e; };
        relay->setHooks(hooks);

        if (!relay->start()) {
            fail("the relay did not start");
        }

        shutdown = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<StreamManager>(&shutdown->registry(), nullptr);
        // The only server on offer is the relay in this process, whose port is asked for after
        // start(). Both lists are the same.
        const QList<MediaServerInfo> servers { { QStringLiteral("127.0.0.1:%1").arg(relay->mediaPort()), 1,
            1.0 } };
        manager->serverList()->setLists(servers, servers);
        manager->serverList()->setReceiveTimeForTest(QDateTime::currentDateTimeUtc().addYears(1));
        manager->setJoinToken("join-token");
        emit manager->roomIdChanged(QStringLiteral("room"));
        emit manager->subroomIdChanged(QStringLiteral("sub"));

        // The encoder serves only as a signal source: BM_StreamManagerVideo emits its output
        // signal with a ready-made frame.
        manager->videoFaceUpstreamHandler()->setVideoEncoder(&encoder);
        faceDown = openPair(manager->videoFaceUpstreamHandler(), common::VIDEO_FACE, faceMedia);
        connect(faceDown, &NetworkStream::videoDataOut, [this](const VideoFrameData&) { ++videoFrames; });
        // The manager creates the audio upstream itself, so the hook is the way to get hold of
        // that stream for BM_StreamManagerAudio. It has to be in place before openPair enables the
        // handler, and is removed afterwards because it captures this Rig.
        StreamManager::setAudioUpstreamHookForTesting([this](NetworkStream* s) { audioUp = s; });
        audioDown = openPair(manager->audioUpstreamHandler(), common::AUDIO, audioMedia);
        connect(audioDown, &NetworkStream::audioDataOut, [this](const QByteArray&) { ++audioFrames; });
        StreamManager::setAudioUpstreamHookForTesting(nullptr);

        // The bare streams are opened after both openPair calls, because they register upstreams
        // with the same content types. Opened earlier, they could be picked by openPair's search
        // in place of the manager's own upstream.
        bareVideoUp.open(relay->mediaPort(), upstreamRequest(common::VIDEO_FACE));
        bareVideoDown.open(relay->mediaPort(),
            downstreamRequest(bareVideoUp.uri, keyOf(bareVideoUp.uri), mediaService::VP8));
        bareAudioUp.open(relay->mediaPort(), upstreamRequest(common::AUDIO));
        bareAudioDown.open(relay->mediaPort(),
            downstreamRequest(bareAudioUp.uri, keyOf(bareAudioUp.uri), mediaService::OPUS));
    }

    // An unknown uri gives an empty key.
    QByteArray keyOf(const std::string& uri) const
    {
        const auto it = upstreams.find(QString::fromStdString(uri));
        return it == upstreams.end() ? QByteArray() : it->second.key;
    }

    // Enables the handler, waits for its upstream, verifies it as the platform's announcement
    // would, and opens its downstream as the per-user media does.
    NetworkStream* openPair(UpstreamHandler* handler, int content, std::unique_ptr<MediaStream>& media)
    {
        handler->setEnabled(true);
        if (!spin([&] { return handler->state() == StreamState::Live; })) {
            fail("an upstream did not go live");
        }
        MediaStreamInfo info;
        // Searches by content type alone and does not stop at a match, so the last one in uri
        // order would win. The result is unambiguous only while the relay knows a single upstream
        // of this content.
        for (const auto& [uri, event] : upstreams) {
            if (event.content == content) {
                info.url = QUrl(uri);
                info.streamAccessKey = event.key;
            }
        }
        info.id = QStringLiteral("bench");
        info.content = content == common::AUDIO ? StreamContent::Audio : StreamContent::VideoFace;
        info.dir = StreamDir::Downstream;
        info.createdAt = 1;
        // The upstream's description differs from the downstream's only in direction. `info`
        // itself is still needed for the NetworkStream below, so a copy is moved into the
        // MediaStream, which the caller's `media` owns while the manager gets a plain pointer.
        MediaStreamInfo copy = info;
        copy.dir = StreamDir::Upstream;
        media = std::make_unique<MediaStream>(std::move(copy), nullptr);
        if (content == common::AUDIO) {
            manager->setAudioUpstreamMedia(media.get());
        } else {
            manager->setVideoUpstreamMedia(media.get());
        }
        auto* down = new NetworkStream(info, manager->joinToken(), QString(), QString());
        bool live = false;
        // Connected before the stream can change threads, so that going live is not missed.
        // `context` lives on the main thread, so the lambda runs there even for audio, on the same
        // thread that reads `live`. The flag stays set once Live was seen, whatever status
        // follows.
        QObject::connect(down, &NetworkStream::statusChanged, &context, [&live](NetworkStream::StreamStatus s) {
            live = live || s == NetworkStream::StreamStatus::Live;
        });
        QObject::connect(
            manager.get(), &StreamManager::destroyAllStreams, down, &NetworkStream::shutdownAndDestroy);
        QObject::connect(manager.get(), &StreamManager::joinTokenChanged, down, &NetworkStream::setToken);
        if (content == common::AUDIO) {
            manager->moveToAudioStreamThread(down);
        } else {
            down->setRequestedQuality(StreamQuality::LowQuality);
        }
        if (!spin([&] { return live; })) {
            fail("a downstream did not go live");
        }
        // The lambda refers to the local `live`, so the connection must not outlast this function.
        QObject::disconnect(down, &NetworkStream::statusChanged, &context, nullptr);
        return down;
    }

    // With `context` as receiver, `f` runs on the main thread even when the stream emits on the
    // audio thread. This is why the frame counters can be plain ints.
    template <typename Sig, typename F> void connect(NetworkStream* stream, Sig signal, F f)
    {
        QObject::connect(stream, signal, &context, f);
    }

    std::unique_ptr<mediarelay::MediaRelay> relay;
    std::map<QString, mediarelay::UpstreamEvent> upstreams;
    std::unique_ptr<ShutdownHandler> shutdown;
    std::unique_ptr<StreamManager> manager;
    VideoEncoder encoder;
    QObject context;
    std::unique_ptr<MediaStream> faceMedia;
    std::unique_ptr<MediaStream> audioMedia;
    NetworkStream* faceDown = nullptr;
    NetworkStream* audioDown = nullptr;
    QPointer<NetworkStream> audioUp;
    int videoFrames = 0;
    int audioFrames = 0;
    BareStream bareVideoUp;
    BareStream bareVideoDown;
    BareStream bareAudioUp;
    BareStream bareAudioDown;
};

Rig& rig()
{
    // Never deleted, so no stream or socket is torn down during static destruction, after main's
    // QCoreApplication has gone.
    static Rig* instance = new Rig; // lives until the process ends
    return *instance;
}

VideoFrameData frameOf(std::int64_t size)
{
    return VideoFrameData(VideoCodec::VP8, 123456, true, QByteArray(static_cast<qsizetype>(size), 'v'), 0);
}

void BM_StreamManagerVideo(benchmark::State& state)
{
    Rig& r = rig();
    const VideoFrameData frame = frameOf(state.range(0));
    for (auto _ : state) {
        // The count is taken before the frame is sent and only grows: with 7 frames seen so far,
        // the wait ends when the eighth arrives. Each iteration thus times one full trip, with no
        // second frame under way.
        const int before = r.videoFrames;
        emit r.encoder.outVideoFrameData(frame);
        if (!awaitFrame([&] { return r.videoFrames > before; })) {
            state.SkipWithError("a frame was lost");
            // SkipWithError does not leave the function by itself.
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_BareSocketsVideo(benchmark::State& state)
{
    Rig& r = rig();
    QByteArray payload;
    // Serialised once, outside the timed loop: the baseline carries the same payload but pays for
    // no conversion per frame, and takePayload notes only that a payload arrived.
    fromVideoFrameData(frameOf(state.range(0)), payload);
    const std::string content(payload.constData(), static_cast<std::size_t>(payload.size()));
    for (auto _ : state) {
        r.bareVideoUp.sendPayload(content, 1);
        if (!awaitFrame([&] { return r.bareVideoDown.takePayload(); })) {
            state.SkipWithError("a frame was lost");
            return;
        }
    }
    // Counts the frame's own bytes, not the serialised payload, so the throughput has the same
    // basis as BM_StreamManagerVideo.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StreamManagerAudio(benchmark::State& state)
{
    Rig& r = rig();
    const QByteArray payload(100, 'a');
    for (auto _ : state) {
        const int before = r.audioFrames;
        // The upstream lives on the audio thread, so the payload is queued to it by name and not
        // passed by a direct call. That thread hop is part of the measured time.
        QMetaObject::invokeMethod(r.audioUp.data(), "audioDataIn", Qt::QueuedConnection, Q_ARG(QByteArray, payload));
        if (!awaitFrame([&] { return r.audioFrames > before; })) {
            state.SkipWithError("a payload was lost");
            return;
        }
    }
}

void BM_BareSocketsAudio(benchmark::State& state)
{
    Rig& r = rig();
    // Audio needs no conversion first; these 100 bytes are the frame's content as it stands.
    const std::string payload(100, 'a');
    for (auto _ : state) {
        r.bareAudioUp.sendPayload(payload, 1);
        if (!awaitFrame([&] { return r.bareAudioDown.takePayload(); })) {
            state.SkipWithError("a payload was lost");
            return;
        }
    }
}

// The library appends each argument to the benchmark's name, and main looks the results up as
// "BM_StreamManagerVideo/65536" and so on. A size changed here has to change in main's table too.
BENCHMARK(BM_StreamManagerVideo)->Arg(1024)->Arg(65536);
BENCHMARK(BM_BareSocketsVideo)->Arg(1024)->Arg(65536);
BENCHMARK(BM_StreamManagerAudio);
BENCHMARK(BM_BareSocketsAudio);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One above the highest level used here, so that critical records are dropped as well and
    // logging does not add to the times.
    flog::global_logger.set_level(flog::critical_level + 1);
    // Builds the streams now, once the application object exists, so that connecting does not fall
    // into the first benchmark's time.
    rig();
    // Round trips through other threads and the relay: wall time, the median of several runs.
    benchratio::Options options;
    // The benchmark thread sleeps in the event loop while other threads work, and its CPU time
    // would leave that out.
    options.clock = benchratio::Clock::Real;
    options.defaultFlags = { "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true" };
    // Each entry holds the measured benchmark, its baseline and the highest accepted ratio: 0.60
    // ms against 0.50 ms gives 1.2, which meets a goal of 1.3.
    return benchratio::run(argc, argv,
        benchratio::timeRatios({
            { "BM_StreamManagerVideo/65536", "BM_BareSocketsVideo/65536", 1.3, "64 KB video frames" },
            { "BM_StreamManagerVideo/1024", "BM_BareSocketsVideo/1024", 1.5, "1 KB video frames" },
            { "BM_StreamManagerAudio", "BM_BareSocketsAudio", 2.0,
                "100-byte audio payloads via \"AudioStreamThread\"" },
        }),
        options);
}
