/*
 * Keeps the user's own upstreams (audio, face video, screen) in step with the room, the self user,
 * the enabled switches and shutdown, and creates video downstreams on request. Most setters store
 * a value and emit a signal, and the connections made in the constructor carry it on to the three
 * UpstreamHandlers or to updateVandrelUpstream(). Vandrel streams are built here directly, while
 * network streams come from the handlers, and the audio one is finished in setupAudioUpstream().
 * destroyAllStreams reaches both kinds, destroyAllUpstreams only the handlers. Audio streams and
 * their encoder are handed to a thread of their own.
 */
#include "media/stream_manager.h"

#include "audio/bass_audio_backend.h"
#include "core/flog.h"
#include "media/network_stream.h"
#include "media/stream_flags.h"
#include "roomstate/log_fields.h"
#include "roomstate/user.h"
#include "settings/url_helpers.h"

#include <QThread>

namespace {
StreamManager* g_instance = nullptr;
// Plain bools, unlike the atomic switch in streamflags, so reads and writes have to stay on one
// thread. They outlive the manager: a new one starts with the last values set.
bool g_selfVideoDownstreamEnabled = false;
bool g_selfAudioDownstreamEnabled = false;
std::function<void(NetworkStream*)> g_audioUpstreamHook;

flog::field objField()
{
    return flog::field("obj", "StreamManager");
}

// Without media the id is empty, and it is still sent to the handlers, which is how they learn
// that the upstream is gone.
QString streamIdOf(const MediaStream* media)
{
    return media ? urlPathWithoutLeadingSlash(media->url()) : QString();
}
} // namespace

// Each side is a record of log texts and member pointers, so that setUpstreamMedia() and
// updateVandrelUpstream() serve face and screen with the same code. The values are positional: the
// two video members have the same types on both sides, so a face pointer put into the screen
// record would still compile.
const StreamManager::VandrelSide StreamManager::faceSide { "videoUpstreamMedia changed",
    "destroying video upstream", "creating video upstream", "videoVandrelUpstream",
    &StreamManager::_videoUpstreamEnabled, &StreamManager::_videoUpstreamMedia,
    &StreamManager::_videoVandrelUpstream, &StreamManager::videoUpstreamMediaChanged,
    &StreamManager::videoVandrelUpstreamChanged, &StreamManager::_faceHandler };
const StreamManager::VandrelSide StreamManager::screenSide { "screenUpstreamMedia changed",
    "destroying screen upstream", "creating screen upstream", "screenVandrelUpstream",
    &StreamManager::_screenUpstreamEnabled, &StreamManager::_screenUpstreamMedia,
    &StreamManager::_screenVandrelUpstream, &StreamManager::screenUpstreamMediaChanged,
    &StreamManager::screenVandrelUpstreamChanged, &StreamManager::_screenHandler };

// The three handlers share one media server list. Only the audio handler gets a real set-up
// callback; face and screen network streams need no further wiring here.
StreamManager::StreamManager(ShutdownRegistry* registry, QObject* parent)
    : QObject(parent)
    , _monitor(*registry, this)
    , _serverList(MediaServerListHandler::Settings(), this)
    , _audioHandler(
          registry, StreamContent::Audio, &_serverList,
          [this](NetworkStream* stream) { setupAudioUpstream(stream); }, this)
    , _faceHandler(
          registry, StreamContent::VideoFace, &_serverList, [](NetworkStream*) {}, this)
    , _screenHandler(
          registry, StreamContent::VideoScreen, &_serverList, [](NetworkStream*) {}, this)
    , _audioThread(registry, QStringLiteral("AudioStreamThread"), this)
{
    connect(this, &StreamManager::videoUpstreamMediaChanged, this, &StreamManager::updateFaceUpstream);
    connect(this, &StreamManager::videoUpstreamEnabledChanged, this, &StreamManager::updateFaceUpstream);
    // The upstream's own change signal leads back into the update. If a stream was deleted from
    // elsewhere, this builds a replacement while the conditions still hold; after an ordinary
    // change the second pass finds nothing to do and the recursion ends.
    connect(this, &StreamManager::videoVandrelUpstreamChanged, this, &StreamManager::updateFaceUpstream);
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, &StreamManager::updateFaceUpstream);
    connect(this, &StreamManager::screenUpstreamMediaChanged, this, &StreamManager::updateScreenUpstream);
    connect(this, &StreamManager::screenUpstreamEnabledChanged, this, &StreamManager::updateScreenUpstream);
    connect(this, &StreamManager::screenVandrelUpstreamChanged, this, &StreamManager::updateScreenUpstream);
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, &StreamManager::updateScreenUpstream);
    // Direct connections run in the order they were made, so this one has to stay ahead of the
    // loop below: on a room change the handlers are first asked to destroy their streams and only
    // then get the new room id. The same goes for the subroom.
    connect(this, &StreamManager::roomIdChanged, this, &StreamManager::destroyAllStreams);
    connect(this, &StreamManager::subroomIdChanged, this, &StreamManager::destroyAllStreams);
    // Announces a null encoder as soon as destruction is requested, so that listeners can let go
    // of the pointer that setupAudioUpstream() gave them.
    connect(&_audioHandler, &UpstreamHandler::requestDestruction, this,
        [this] { emit selfUserAudioEncoderChanged(nullptr); });

    for (UpstreamHandler* handler : { &_audioHandler, &_faceHandler, &_screenHandler }) {
        connect(this, &StreamManager::destroyAllStreams, handler, &UpstreamHandler::requestDestruction);
        connect(this, &StreamManager::destroyAllUpstreams, handler, &UpstreamHandler::requestDestruction);
        connect(this, &StreamManager::joinTokenChanged, handler, &UpstreamHandler::setJoinToken);
        connect(this, &StreamManager::roomIdChanged, handler, &UpstreamHandler::setRoomId);
        connect(this, &StreamManager::subroomIdChanged, handler, &UpstreamHandler::setSubroomId);
    }

    // Without privileges Linux keeps the normal priority; the request is still made.
    _audioThread.setPriority(QThread::HighPriority);
    g_instance = this;
}

StreamManager::~StreamManager()
{
    // The newest manager takes over g_instance, so an older one that dies later must not clear it.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

StreamManager* StreamManager::instance()
{
    return g_instance;
}

void StreamManager::setAudioUpstreamHookForTesting(std::function<void(NetworkStream*)> hook)
{
    g_audioUpstreamHook = std::move(hook);
}

void StreamManager::setVideoUpstreamEnabled(bool enabled)
{
    if (enabled == _videoUpstreamEnabled) {
        return;
    }
    _videoUpstreamEnabled = enabled;
    emit videoUpstreamEnabledChanged();
}

void StreamManager::setScreenUpstreamEnabled(bool enabled)
{
    if (enabled == _screenUpstreamEnabled) {
        return;
    }
    _screenUpstreamEnabled = enabled;
    emit screenUpstreamEnabledChanged();
}

bool StreamManager::selfVideoDownstreamEnabled()
{
    return g_selfVideoDownstreamEnabled;
}

void StreamManager::setSelfVideoDownstreamEnabled(bool enabled)
{
    if (enabled == g_selfVideoDownstreamEnabled) {
        return;
    }
    g_selfVideoDownstreamEnabled = enabled;
    FLOG_DEBUG << "self video downstream changed" << objField()
               << flog::field("selfVideoDownstreamEnabled", enabled);
    emit selfVideoDownstreamEnabledChanged();
}

bool StreamManager::selfAudioDownstreamEnabled()
{
    return g_selfAudioDownstreamEnabled;
}

void StreamManager::setSelfAudioDownstreamEnabled(bool enabled)
{
    if (enabled == g_selfAudioDownstreamEnabled) {
        return;
    }
    g_selfAudioDownstreamEnabled = enabled;
    FLOG_DEBUG << "self audio downstream changed" << objField()
               << flog::field("selfAudioDownstreamEnabled", enabled);
    emit selfAudioDownstreamEnabledChanged();
}

void StreamManager::setEnableVideoDownstreams(bool enable)
{
    if (enable == _enableVideoDownstreams) {
        return;
    }
    _enableVideoDownstreams = enable;
    FLOG_INFO << "enable video downstreams changed" << objField()
              << flog::field("enableVideoDownstreams", enable);
    emit enableVideoDownstreamsChanged();
}

bool StreamManager::allowDuplicateDownstreams()
{
    return streamflags::allowDuplicateDownstreams();
}

void StreamManager::setAllowDuplicateDownstreams(bool allow)
{
    if (allow == streamflags::allowDuplicateDownstreams()) {
        return;
    }
    // Stored before the signals go out, so that slots reading the flag, and upstreams built after
    // the destruction request, see the new value.
    streamflags::setAllowDuplicateDownstreams(allow);
    emit allowDuplicateDownstreamsChanged();
    FLOG_INFO << "allow duplicate downstreams changed" << objField()
              << flog::field("allowDuplicateDownstreams", allow);
    // Vandrel streams are not connected to this signal and keep running; only the handlers'
    // upstreams are asked to go.
    emit destroyAllUpstreams();
}

void StreamManager::setMuteAudioUpstream(bool muted)
{
    if (muted == _muteAudioUpstream) {
        return;
    }
    _muteAudioUpstream = muted;
    emit muteAudioUpstreamChanged(muted);
}

void StreamManager::setEnableTranscription(bool enable)
{
    if (enable == _enableTranscription) {
        return;
    }
    _enableTranscription = enable;
    emit enableTranscriptionChanged(enable);
}

void StreamManager::setJoinToken(QByteArray joinToken)
{
    if (joinToken == _joinToken) {
        return;
    }
    _joinToken = joinToken;
    emit joinTokenChanged(joinToken);
}

void StreamManager::setSelfUser(const User* selfUser)
{
    if (selfUser == _selfUser) {
        return;
    }
    // Without the disconnect, a former self user could still replace the media of the present one.
    if (_selfUser) {
        disconnect(_selfUser, &User::videoMediaUpstreamChanged, this, &StreamManager::setVideoUpstreamMedia);
        disconnect(
            _selfUser, &User::screenMediaUpstreamChanged, this, &StreamManager::setScreenUpstreamMedia);
    }
    _selfUser = selfUser;
    if (selfUser) {
        connect(selfUser, &User::videoMediaUpstreamChanged, this, &StreamManager::setVideoUpstreamMedia);
        connect(selfUser, &User::screenMediaUpstreamChanged, this, &StreamManager::setScreenUpstreamMedia);
    }
    // The connections report only later changes, so the current media is fetched once by hand. A
    // null user clears both sides.
    setVideoUpstreamMedia(selfUser ? selfUser->videoMediaUpstream() : nullptr);
    setScreenUpstreamMedia(selfUser ? selfUser->screenMediaUpstream() : nullptr);
}

// Passes the opaque data unread to the handler of each listed type. A type listed twice is
// requested twice; Unknown is skipped.
void StreamManager::requestUpstreamAccessKeyChange(
    QList<StreamContent::Type> contentTypes, QByteArray opaqueData)
{
    for (StreamContent::Type type : contentTypes) {
        switch (type) {
        case StreamContent::VideoFace:
            emit _faceHandler.requestAccessKeyChange(opaqueData);
            break;
        case StreamContent::VideoScreen:
            emit _screenHandler.requestAccessKeyChange(opaqueData);
            break;
        case StreamContent::Audio:
            emit _audioHandler.requestAccessKeyChange(opaqueData);
            break;
        default:
            break;
        }
    }
}

void StreamManager::setVideoUpstreamMedia(MediaStream* media)
{
    setUpstreamMedia(faceSide, media);
}

void StreamManager::setScreenUpstreamMedia(MediaStream* media)
{
    setUpstreamMedia(screenSide, media);
}

// Stores the media, then informs two consumers in turn: the changed signal makes
// updateVandrelUpstream() drop or build the stream, and after that the handler gets the new stream
// id. Setting the same media again does neither.
void StreamManager::setUpstreamMedia(const VandrelSide& side, MediaStream* media)
{
    QPointer<MediaStream>& stored = this->*side.media;
    if (media == stored) {
        return;
    }
    FLOG_INFO << side.mediaLog << objField()
              << printedField("previous", static_cast<const MediaStream*>(stored))
              << printedField("new", static_cast<const MediaStream*>(media));
    stored = media;
    emit(this->*side.mediaChanged)();
    emit(this->*side.handler).upstreamIdVerified(streamIdOf(media));
}

// Unlike the video sides, this keeps no media and compares nothing, so each call sends the id to
// the handler, even an unchanged one.
void StreamManager::setAudioUpstreamMedia(const MediaStream* media)
{
    const QString streamId = streamIdOf(media);
    FLOG_INFO << "audio upstream id changed" << objField() << flog::field("streamId", streamId);
    emit _audioHandler.upstreamIdVerified(streamId);
}

void StreamManager::updateFaceUpstream()
{
    updateVandrelUpstream(faceSide);
}

void StreamManager::updateScreenUpstream()
{
    updateVandrelUpstream(screenSide);
}

// Compares the wanted state with the present one and closes the gap, so it can be called at any
// time and as often as needed. An upstream is kept only while there is no shutdown, the side is
// enabled and the media's valid URL equals the stream's. If the URL changes from A to B, the A
// stream is dropped and the B stream built in the same pass, with a single changed signal at the
// end.
void StreamManager::updateVandrelUpstream(const VandrelSide& side)
{
    QPointer<VandrelStream>& upstream = this->*side.upstream;
    MediaStream* media = this->*side.media;
    const bool enabled = this->*side.enabled;
    const bool shutting = _monitor.isShuttingDown();
    const bool mediaUsable = media && media->url().isValid();
    bool changed = false;

    if (VandrelStream* current = upstream) {
        const bool keep = !shutting && mediaUsable && enabled && media->url() == current->streamUrl();
        if (!keep) {
            FLOG_DEBUG << side.destroyLog << objField() << printedField(side.field, current);
            // Deferred, because this may run inside a signal of that very stream. The pointer is
            // cleared at once, so the creation step below sees a free slot.
            current->deleteLater();
            upstream = nullptr;
            changed = true;
        }
    }
    // isVandrelStream() is asked only here: other media gets no stream from this method, and its
    // id still goes to the handler.
    if (!shutting && enabled && !upstream && mediaUsable && media->isVandrelStream()) {
        auto* stream = new VandrelStream(media->url(), false, this);
        upstream = stream;
        // QPointers are already null when destroyed() is emitted, so the update that follows sees
        // an empty slot.
        connect(stream, &QObject::destroyed, this, side.upstreamChanged);
        connect(this, &StreamManager::destroyAllStreams, stream, &QObject::deleteLater);
        FLOG_DEBUG << side.createLog << objField() << printedField(side.field, stream);
        // Emitted last, since the connected update re-enters this method and has to find the new
        // stream stored. The return prevents a second signal when an old stream was replaced.
        emit(this->*side.upstreamChanged)();
        return;
    }
    if (changed) {
        emit(this->*side.upstreamChanged)();
    }
}

// Called by the audio handler with a network stream. The present mute and transcription values are
// pushed first, as the signals connected after them carry only later changes. Microphone data then
// flows from the backend to the encoder and on to the stream, while the encoder also reports
// talking activity to the stream.
void StreamManager::setupAudioUpstream(NetworkStream* stream)
{
    stream->requestMuteChange(_muteAudioUpstream);
    stream->setEnableTranscription(_enableTranscription);
    connect(this, &StreamManager::muteAudioUpstreamChanged, stream, &NetworkStream::requestMuteChange);
    connect(this, &StreamManager::enableTranscriptionChanged, stream, &NetworkStream::setEnableTranscription);
    connect(stream, &NetworkStream::serviceError, this, &StreamManager::serviceError);

    // The encoder lives and dies with its stream. Without an audio engine it gets no microphone.
    BassAudioBackend* backend = BassAudioBackend::instance();
    // Has no parent because Qt refuses to move an object with a parent to another thread; the
    // destroyed() connection below takes care of its deletion instead.
    auto* encoder = new AudioEncoder(backend ? backend->inputChannelCount() : 1, nullptr);
    connect(stream, &QObject::destroyed, encoder, &QObject::deleteLater);
    if (backend) {
        connect(backend, &BassAudioBackend::audioDataOut, encoder, &AudioEncoder::audioDataIn);
    }
    connect(encoder, &AudioEncoder::audioDataOut, stream, &NetworkStream::audioDataIn);
    connect(encoder, &AudioEncoder::audioActivityChanged, stream, &NetworkStream::setTalkingStatus);
    // Sends only while the upstream is live; runs in the encoder's thread.
    connect(&_audioHandler, &UpstreamHandler::stateChanged, encoder,
        [encoder](StreamState::Type state) { encoder->setEnabled(state == StreamState::Live); });
    emit selfUserAudioEncoderChanged(encoder);

    // Runs before the hand-over, so the hook can still use the stream directly from this thread.
    if (g_audioUpstreamHook) {
        g_audioUpstreamHook(stream);
    }
    // Has to come last: the direct calls above are made while the stream still belongs to this
    // thread. Later signals from this thread are queued to the audio thread, since automatic
    // connections choose by the receiver's thread at emission.
    _audioThread.registerObject(stream);
    _audioThread.registerObject(encoder);
}

// Returns a new stream on each call, even for a URL already in use, or null for an invalid URL,
// which callers must check. The manager is its parent but keeps no pointer to it;
// destroyAllStreams deletes it, so a caller should hold it in a QPointer.
VandrelStream* StreamManager::createVandrelDownstream(const QUrl& streamUrl)
{
    if (!streamUrl.isValid() || streamUrl.isEmpty()) {
        FLOG_ERROR << "video downstream requested with an invalid streamUrl" << objField()
                   << flog::field("streamUrl", streamUrl);
        return nullptr;
    }
    auto* stream = new VandrelStream(streamUrl, true, this);
    connect(this, &StreamManager::destroyAllStreams, stream, &QObject::deleteLater);
    FLOG_DEBUG << "added new video downstream" << objField() << printedField("stream", stream);
    return stream;
}

void StreamManager::moveToAudioStreamThread(QObject* object)
{
    _audioThread.registerObject(object);
}
