/*
 * Sends recognisable test media and checks what comes back. Generated flag pictures run through an
 * encoder into the face and screen upstreams, and numbered payloads leave as audio on a timer. For
 * the face camera, a chain of bandwidth settings and measurements steers the encoder. Once a
 * second the report walks the users, attaches counters to their streams, judges the received
 * content and prints the results as JSON lines. Text commands change the saving mode and the
 * quality held for a user's face video.
 */
#include "probe_media.h"

#include <cstdlib>
#include <iostream>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QVideoFrame>

#include "media/bandwidth_manager.h"
#include "media/bandwidth_meter.h"
#include "media/bandwidth_settings_selector.h"
#include "media/encoder_settings.h"
#include "media/network_stream.h"
#include "media/stream_manager.h"
#include "media/stream_quality_selector.h"
#include "media/upstream_handler.h"
#include "media/user_media.h"
#include "media/vandrel_stream.h"
#include "media/media_stream.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "service/ref_counter.h"
#include "shutdown/shutdown_handler.h"
#include "video/rgb_flag_generator.h"
#include "video/video_data_converter.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_frame_source.h"
#include "video/video_thread_manager.h"

namespace {

// Writer and reader of the payloads share this tag; its length also fixes where the counter
// starts.
const QByteArray audioTag = "kvp:";

// The tag is followed by eight bytes, the highest first, so a counter of 258 ends in the bytes 1
// and 2.
QByteArray counterPayload(quint64 counter)
{
    QByteArray out = audioTag;
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.append(char((counter >> shift) & 0xFF));
    }
    return out;
}

// The counter of a payload, or -1 for one that is no counter payload.
qint64 counterOf(const QByteArray& payload)
{
    // The length must match exactly: four tag characters and eight counter bytes, 12 in all.
    if (payload.size() != audioTag.size() + 8 || !payload.startsWith(audioTag)) {
        return -1;
    }
    quint64 value = 0;
    for (int i = audioTag.size(); i < payload.size(); ++i) {
        // Without the cast to quint8, a byte of 0x80 or more could be sign-extended where char is
        // signed and would overwrite the bits already collected.
        value = (value << 8) | quint8(payload[i]);
    }
    // Dropping the top bit keeps the result from going negative, so -1 stays free to mean "no
    // counter payload".
    return qint64(value & 0x7FFFFFFFFFFFFFFFull);
}

const char* stateName(StreamState::Type state)
{
    switch (state) {
    case StreamState::NoStream:
        return "NoStream";
    case StreamState::Starting:
        return "Starting";
    case StreamState::Live:
        return "Live";
    }
    // Reached for a number that matches none of the enumerators.
    return "invalid";
}

QString vandrelStatus(const VandrelStream* stream)
{
    if (!stream) {
        return QStringLiteral("none");
    }
    const char* key = QMetaEnum::fromType<VandrelStream::StreamStatus>().valueToKey(stream->status());
    // valueToKey returns null for a value without an enumerator, and the fallback covers that.
    return QString::fromLatin1(key ? key : "invalid");
}

void print(const QJsonObject& object)
{
    // std::endl flushes, so a program reading the output through a pipe gets each line at once.
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

} // namespace

// A picture source with its encoder. Members are destroyed in reverse order, so the encoder goes
// before the source it reads from, and the source before the generator that feeds it.
struct ProbeMedia::Camera {
    Camera()
    {
        QObject::connect(&generator, &CaptureDeviceBase::capturedFrame, &source, &VideoFrameSource::setVideoFrame);
        encoder.setVideoSource(&source);
        // Starting values. For the face camera the chain replaces them as soon as it delivers
        // settings; the screen has no chain and keeps them.
        encoder.setBitrate(500000);
        encoder.setFps(30);
        encoder.setCodec(VideoCodec::VP8);
        encoder.setEnabled(true);
    }
    // Stops encoding while source and generator still exist.
    ~Camera() { encoder.setEnabled(false); }

    RGBFlagGenerator generator;
    VideoFrameSource source;
    VideoEncoder encoder;
};

// The camera's chain: the profile's target step, the meter on the upstream's measurements, and the
// target limited to the meter's bitrate, whose values the encoder takes.
struct ProbeMedia::CameraChain {
    CameraChain(BandwidthManager* manager, VideoEncoder& encoder)
    {
        target.setManager(manager);
        target.setProfile(QStringLiteral("default.webcam"));
        target.setQuality(QStringLiteral("normal"));
        target.setParticipantCount(1);
        limit.setManager(manager);
        // The limit is the context object, so this connection ends with it. It is destroyed before
        // the target, being declared later.
        QObject::connect(&target, &BandwidthSettingsSelector::encoderSettingsChanged, &limit,
            [this](EncoderSettings* settings) { takeTarget(settings); });
        QObject::connect(&meter, &BandwidthMeter::selectedBitrateChanged, &limit, &EncoderSettingsSelector::setMaxBitrate);
        QObject::connect(&limit, &EncoderSettingsSelector::encoderSettingsChanged, &encoder,
            [&encoder](EncoderSettings* settings) {
                // Without settings the encoder keeps its last values.
                if (settings) {
                    encoder.setBitrate(settings->bitrate());
                    encoder.setFps(settings->fps());
                    encoder.setCodec(settings->codec());
                }
            });
        // The target was configured before its signal was connected, so its current settings are
        // passed on by hand. By now the limit is connected to the encoder, which can therefore
        // receive this first step too.
        takeTarget(target.encoderSettings());
        meter.setEnabled(true);
    }

    // Gives the meter and the limit the same target, so that the measured bitrate and the cap
    // refer to the same step. No settings means a target bitrate of 0.
    void takeTarget(EncoderSettings* settings)
    {
        meter.setTargetBitrate(settings ? settings->bitrate() : 0);
        limit.setTargetEncoderSettings(settings);
    }

    // Runs on each change of the upstream. The unique connections keep a stream that is announced
    // twice from delivering its measurements twice.
    void follow(VandrelStream* upstream)
    {
        QObject::connect(upstream, &VandrelStream::latencyChanged, &meter, &BandwidthMeter::setStreamLatency,
            Qt::UniqueConnection);
        QObject::connect(upstream, &VandrelStream::qualityChanged, &meter, &BandwidthMeter::setStreamQuality,
            Qt::UniqueConnection);
    }

    BandwidthSettingsSelector target;
    BandwidthMeter meter;
    EncoderSettingsSelector limit;
};

// Adds to the flags already set and clears none. Empty parts are skipped, so "audio,,face" is
// accepted, and an empty text succeeds without a change. On false, kinds listed before the unknown
// one are already set.
bool ProbeMedia::parseSend(const QString& text, Options* options)
{
    for (const QString& kind : text.split(',', Qt::SkipEmptyParts)) {
        if (kind == "audio") {
            options->audio = true;
        } else if (kind == "face") {
            options->face = true;
        } else if (kind == "screen") {
            options->screen = true;
        } else {
            return false;
        }
    }
    return true;
}

// Streams, users and service are kept by reference and must outlive this object. Handlers are
// given their encoders and signals are connected before the upstreams are enabled further down.
ProbeMedia::ProbeMedia(
    Options options, StreamManager& streams, UserModel& users, ClientService& service, ShutdownRegistry& registry)
    : _options(options)
    , _streams(streams)
    , _users(users)
    , _service(service)
    , _videoThreads(std::make_unique<VideoThreadManager>(registry, nullptr))
    , _bandwidth(std::make_unique<BandwidthManager>())
{
    // The saving mode goes to the user stream, as the application core wires it.
    connect(_bandwidth.get(), &BandwidthManager::bandwidthSavingModeChanged, &service, &ClientService::setBandwidthMode);
    if (_options.face) {
        _face = std::make_unique<Camera>();
        _faceChain = std::make_unique<CameraChain>(_bandwidth.get(), _face->encoder);
        _streams.videoFaceUpstreamHandler()->setVideoEncoder(&_face->encoder);
        connect(&_streams, &StreamManager::videoVandrelUpstreamChanged, this, [this] {
            // The signal also comes when the upstream goes away, in which case there is nothing to
            // attach.
            if (VandrelStream* upstream = _streams.videoVandrelUpstream()) {
                upstream->setSource(&_face->encoder);
                _faceChain->follow(upstream);
            }
        });
    }
    // Like the face, but without a bandwidth chain: the encoder stays at the camera's fixed
    // bitrate and frame rate.
    if (_options.screen) {
        _screen = std::make_unique<Camera>();
        _streams.videoScreenUpstreamHandler()->setVideoEncoder(&_screen->encoder);
        connect(&_streams, &StreamManager::screenVandrelUpstreamChanged, this, [this] {
            if (VandrelStream* upstream = _streams.screenVandrelUpstream()) {
                upstream->setSource(&_screen->encoder);
            }
        });
    }
    if (_options.audio) {
        // Each new audio upstream, before it moves to the audio thread, becomes the payloads' target.
        StreamManager::setAudioUpstreamHookForTesting([this](NetworkStream* stream) { _audioUpstream = stream; });
        // Enabled after the hook is set, so that the first stream the handler creates is not
        // missed.
        _streams.audioUpstreamHandler()->setEnabled(true);
        connect(&_audioTimer, &QTimer::timeout, this, &ProbeMedia::sendAudio);
        // One payload every 20 ms, which makes 50 a second.
        _audioTimer.start(20);
    }
    if (_options.audio || _options.face || _options.screen) {
        // The handler's own timer would first ask 30 s after the join; a sender asks at once.
        MediaServerListHandler* lists = _streams.serverList();
        connect(lists, &MediaServerListHandler::enabledChanged, this, [lists] {
            // The signal reports switching off as well, and a refresh is of use just after
            // switching on.
            if (lists->enabled()) {
                lists->refreshLists();
            }
        });
    }
    _streams.setVideoUpstreamEnabled(_options.face);
    _streams.setScreenUpstreamEnabled(_options.screen);
    _streams.setSelfVideoDownstreamEnabled(_options.selfDownstreams);
    _streams.setSelfAudioDownstreamEnabled(_options.selfDownstreams);
    RoomModel* rooms = service.roomModel();
    connect(rooms, &RoomModel::currentRoomChanged, this, [this, rooms] {
        if (Room* room = rooms->currentRoom()) {
            // Coming back to a room would otherwise connect it twice. Rooms left behind stay
            // connected, which does no harm because updateHandlers reads the current room.
            connect(room, &Room::useMediaServerVideoChanged, this, &ProbeMedia::updateHandlers, Qt::UniqueConnection);
        }
        updateHandlers();
    });
    connect(&_reportTimer, &QTimer::timeout, this, &ProbeMedia::report);
    _reportTimer.start(1000);
}

ProbeMedia::~ProbeMedia()
{
    // The hook is static and its lambda holds this object, so it must be cleared before the object
    // is gone.
    StreamManager::setAudioUpstreamHookForTesting(nullptr);
    for (auto& [media, received] : _received) {
        // The contexts are children of this object, but the base class would delete them after the
        // map is destroyed, while their lambdas point into its entries. Deleting them here cuts
        // the connections first.
        delete received.context;
    }
}

// The handlers carry video only in rooms that use the media server for it; the vandrel path is
// always on and opens only where the platform announces a vandrel upstream.
void ProbeMedia::updateHandlers()
{
    const Room* room = _service.roomModel()->currentRoom();
    // Outside a room this is false, which switches both handlers off.
    const bool mediaServerVideo = room && room->useMediaServerVideo();
    _streams.videoFaceUpstreamHandler()->setEnabled(_options.face && mediaServerVideo);
    _streams.videoScreenUpstreamHandler()->setEnabled(_options.screen && mediaServerVideo);
}

// Ends the sending side. The report timer is left running, so received streams are still counted
// and printed.
void ProbeMedia::stop()
{
    _audioTimer.stop();
    for (Camera* camera : { _face.get(), _screen.get() }) {
        if (camera) {
            camera->encoder.setEnabled(false);
        }
    }
}

void ProbeMedia::sendAudio()
{
    if (_audioUpstream) {
        // Called by name, so Qt queues it when the stream lives on the audio thread. The counter
        // advances just when there is a stream to send to, so waiting for one leaves no gap in the
        // numbers.
        QMetaObject::invokeMethod(_audioUpstream.data(), "audioDataIn", Q_ARG(QByteArray, counterPayload(_counter++)));
    }
}

// Checks two points in each of the three colour bands, red above green above blue. Encoding loses
// some precision, so each channel may be off by up to 12: red passes with 243 to 255 in red and 0
// to 12 in the others.
bool ProbeMedia::showsFlag(const QVideoFrame& picture)
{
    // The size check also guarantees that the sample points, which reach to 600 and 450, lie
    // inside the picture.
    if (!picture.isValid() || picture.size() != QSize(640, 480)) {
        return false;
    }
    VideoDataConverter converter;
    converter.convert(picture, {});
    const QImage image = converter.toImage();
    struct Sample {
        QPoint point;
        QColor colour;
    };
    const Sample samples[] = { { { 60, 130 }, Qt::red }, { { 600, 80 }, Qt::red }, { { 60, 200 }, Qt::green },
        { { 600, 290 }, Qt::green }, { { 60, 400 }, Qt::blue }, { { 600, 450 }, Qt::blue } };
    for (const Sample& s : samples) {
        const QColor got(image.pixel(s.point));
        if (std::abs(got.red() - s.colour.red()) > 12 || std::abs(got.green() - s.colour.green()) > 12
            || std::abs(got.blue() - s.colour.blue()) > 12) {
            return false;
        }
    }
    return true;
}

// Called for each medium at each report. It creates the entry on first sight, marks it as seen,
// and connects anew only if the stream or the decoder has changed. Frame and byte totals run on
// across such a change.
void ProbeMedia::follow(UserMedia* media, const QString& user, const QString& kind)
{
    Received& r = _received[media];
    r.user = user;
    r.kind = kind;
    r.seen = true;
    const bool audio = kind == "audio";
    r.transport = !audio && media->mediaStream() && media->mediaStream()->isVandrelStream() ? "vandrel" : "media";
    QObject* stream = audio ? static_cast<QObject*>(media->audioDownstream()) : media->videoDownstream();
    QObject* decoder = audio ? nullptr : media->videoDecoder();
    // A new entry has no context yet, so it gets past this check even when stream and decoder are
    // both null.
    if (stream == r.stream && decoder == r.decoder && r.context) {
        return;
    }
    // The old context takes the connections to the previous stream and decoder with it, so nothing
    // is counted twice.
    delete r.context;
    r.context = new QObject(this);
    r.stream = stream;
    r.decoder = decoder;
    r.lastCounter = -1; // a new stream starts wherever the sender's counter stands
    // The lambdas below keep this address, so the entry must stay in place while others come and
    // go, and its context must be deleted before it is.
    Received* entry = &r;
    if (auto* network = qobject_cast<NetworkStream*>(stream)) {
        // The context lives on this object's thread, so payloads emitted on another thread are
        // queued to it and the counters need no lock.
        connect(network, &NetworkStream::audioDataOut, r.context, [entry](const QByteArray& payload) {
            ++entry->frames;
            entry->bytes += payload.size();
            const qint64 counter = counterOf(payload);
            // After 7 the next payload must carry 8; a 9 or a second 7 marks the entry as bad, and
            // nothing here resets that. The first counter of a stream is accepted whatever its
            // value.
            if (counter < 0 || (entry->lastCounter >= 0 && counter != entry->lastCounter + 1)) {
                entry->bad = true;
            }
            entry->lastCounter = counter;
        });
    } else if (auto* vandrel = qobject_cast<VandrelStream*>(stream)) {
        // Adds the bytes alone; for video the frames are counted at the decoder, once a picture
        // has come out.
        connect(vandrel, &VandrelStream::videoDataOut, r.context,
            [entry](const VideoFrameData& data) { entry->bytes += data.bytes.size(); });
    }
    if (auto* videoDecoder = qobject_cast<VideoDecoder*>(decoder)) {
        connect(videoDecoder, &VideoFrameSource::videoFrameChanged, r.context, [entry] { ++entry->frames; });
    }
}

void ProbeMedia::report()
{
    // Marks all entries as unseen; follow() marks those whose medium still exists, and the loop
    // further down removes the rest.
    for (auto& [media, received] : _received) {
        received.seen = false;
    }
    for (User* user : _users.users()) {
        if (user->self() && !_options.selfDownstreams) {
            continue;
        }
        const std::pair<UserMedia*, const char*> kinds[]
            = { { user->audioMedia(), "audio" }, { user->videoFace(), "face" }, { user->videoScreen(), "screen" } };
        for (const auto& [media, kind] : kinds) {
            if (media) {
                follow(media, user->id(), QString::fromLatin1(kind));
            }
        }
    }
    // The step is made inside the body because erasing invalidates the iterator and returns the
    // next one.
    for (auto it = _received.begin(); it != _received.end();) {
        Received& r = it->second;
        if (!r.seen) {
            // The context must go before the entry its lambdas write to.
            delete r.context;
            it = _received.erase(it);
            continue;
        }
        QString pattern = QStringLiteral("none");
        // Audio is judged over its whole time by the bad flag, video by the decoder's picture at
        // this moment. Until a frame has arrived the pattern stays "none".
        if (r.kind == "audio") {
            pattern = r.frames == 0 ? "none" : r.bad ? "bad" : "ok";
        } else if (auto* decoder = qobject_cast<VideoDecoder*>(r.decoder.data()); decoder && r.frames > 0) {
            pattern = showsFlag(decoder->videoFrame()) ? "ok" : "bad";
        }
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53.
        print({ { "downstream",
            QJsonObject { { "user", r.user }, { "kind", r.kind }, { "transport", r.transport },
                { "frames", double(r.frames) }, { "bytes", double(r.bytes) }, { "pattern", pattern } } } });
        ++it;
    }
    // Both objects are printed even when nothing was filled in, so the line keeps the same keys
    // whatever is being sent.
    QJsonObject bitrates;
    QJsonObject camera;
    if (_face) {
        bitrates.insert("face", _face->encoder.bitrate());
        // Updates the bandwidth target with the present number of users; an empty model counts as
        // one participant.
        _faceChain->target.setParticipantCount(std::max(1, int(_users.users().size())));
        camera = { { "target", _faceChain->meter.targetBitrate() }, { "allowed", _faceChain->meter.selectedBitrate() },
            { "saturated", _faceChain->meter.saturated() } };
    }
    if (_screen) {
        bitrates.insert("screen", _screen->encoder.bitrate());
    }
    print({ { "upstreams",
              QJsonObject { { "audio", stateName(_streams.audioUpstreamHandler()->state()) },
                  { "face", stateName(_streams.videoFaceUpstreamHandler()->state()) },
                  { "screen", stateName(_streams.videoScreenUpstreamHandler()->state()) },
                  { "faceVandrel", vandrelStatus(_streams.videoVandrelUpstream()) },
                  { "screenVandrel", vandrelStatus(_streams.screenVandrelUpstream()) } } },
        { "bitrates", bitrates }, { "camera", camera } });
}

// Returns false for an unknown verb and for arguments that cannot be used; in those cases neither
// the mode nor a hold changes.
bool ProbeMedia::command(const QString& verb, const QString& rest)
{
    if (verb == "saving") {
        const std::pair<const char*, BandwidthManager::Mode> modes[] = { { "normal", BandwidthManager::Normal },
            { "reduced", BandwidthManager::Reduced }, { "minimum", BandwidthManager::Minimum } };
        for (const auto& [name, mode] : modes) {
            if (rest.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                // The signal this triggers passes the mode on to the service, as connected in the
                // constructor.
                _bandwidth->setBandwidthSavingMode(mode);
                return true;
            }
        }
        return false;
    }
    if (verb != "quality") {
        return false;
    }
    const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
    // Anything but a user and a known level gives -1. The user is then not looked up, so words[0]
    // is not touched when the list is empty.
    const int wanted = words.size() != 2 ? -1
        : words[1] == "low"               ? 0
        : words[1] == "medium"            ? 1
        : words[1] == "high"              ? 2
                                          : -1;
    User* user = wanted < 0 ? nullptr : _users.getUserById(words[0]);
    if (!user || !user->videoFace()) {
        return false;
    }
    // One hold per user: the old one goes, the new one comes.
    StreamQualitySelector* selector = user->videoFace()->streamQualitySelector();
    // A user without a hold starts at 0, the low level, which has no counter. The first command
    // therefore releases nothing.
    int& held = _holds[words[0]];
    // Releases exactly what the last command took. With "high" followed by "medium", the high
    // counter goes down here and the medium one goes up below; repeating a level leaves its count
    // unchanged.
    if (held == 1) {
        selector->mediumQualityRefCounter()->decCounter();
    } else if (held == 2) {
        selector->highQualityRefCounter()->decCounter();
    }
    held = wanted;
    if (held == 1) {
        selector->mediumQualityRefCounter()->incCounter();
    } else if (held == 2) {
        selector->highQualityRefCounter()->incCounter();
    }
    return true;
}
