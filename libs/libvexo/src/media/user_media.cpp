/*
 * Keeps one transport and one decoder in step with a set of inputs: each input signal runs
 * updateAudioDownstream or updateVideoDownstream, which works out afresh whether the stream is
 * wanted and opens or closes it. Streams are not awaited while they shut down; their destroyed
 * signal leads back into the same update function, so a stream that ended but is still wanted gets
 * a successor. A video NetworkStream is not held in a member, so _streamState stands for its
 * existence, while a VandrelStream is held in _videoDownstream and leaves that state alone. Audio
 * keeps its decoder from stream to stream, whereas video builds a new one for each.
 */
#include "media/user_media.h"

#include <algorithm>
#include <cmath>

#include "core/flog.h"
#include "media/network_stream.h"
#include "media/stream_manager.h"
#include "roomstate/log_fields.h"
#include "roomstate/user.h"
#include "settings/feature_manager.h"

namespace {
std::chrono::milliseconds g_cutOffDelay = UserMedia::defaultCutOffDelay;

// Both values are shifted by one because a relative comparison fails near zero, where a silent
// volume often sits. For 0 and 0.000001 the scaled difference is about 0.1 against a limit of 1,
// so they count as equal; for 0.5 and 0.51 it is about 1000 against 1.5, so they differ. The shift
// suits values from zero upwards; near -1 it would lose its effect.
bool fuzzyEqual(float current, float next)
{
    const float a = current + 1.0f;
    const float b = next + 1.0f;
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

QString userName(const MediaStream* stream)
{
    const User* owner = stream ? stream->owner() : nullptr;
    return owner ? owner->name() : QString();
}
} // namespace

void UserMedia::setCutOffDelayForTesting(std::chrono::milliseconds delay)
{
    g_cutOffDelay = delay;
}

// The media stream becomes the QObject parent and so owns this object. A missing stream or owner
// throws before any signal is connected. Audio and other content take separate branches, and each
// ends with a first update, since no input signal need arrive for a stream that is wanted from the
// start.
UserMedia::UserMedia(MediaStream* mediaStream, MediaStatistics* statistics)
    : QObject(mediaStream)
    , _mediaStream(mediaStream)
    , _statistics(statistics)
    , _fetchDownstream(this)
    , _streamQualitySelector(this)
    , _cutOffTimer(this)
{
    if (!mediaStream) {
        throw FLOG_EXCEPTION("no mediaStream on UserMedia construction")
            << printedField("obj", static_cast<const UserMedia*>(this));
    }
    _id = QString::fromStdString(flog::detail::formatValue(mediaStream->contentType())) + QLatin1Char(':')
        + mediaStream->id();
    if (!mediaStream->owner()) {
        throw FLOG_EXCEPTION("mediaStream has no user as parent during UserMedia construction")
            << printedField("obj", static_cast<const UserMedia*>(this))
            << printedField("mediaStream", static_cast<const MediaStream*>(mediaStream));
    }
    connect(mediaStream, &MediaStream::streamAccessKeyChanged, this, &UserMedia::streamAccessKeyChanged);

    StreamManager* manager = StreamManager::instance();
    if (isAudio()) {
        // The switch for hearing oneself matters only for the local user's own stream; another
        // participant's audio does not depend on it.
        if (manager && ownerIsSelf()) {
            connect(manager, &StreamManager::selfAudioDownstreamEnabledChanged, this,
                &UserMedia::updateAudioDownstream);
        }
        updateAudioDownstream();
    } else {
        FeatureManager* features = FeatureManager::instance();
        connect(
            features, &FeatureManager::allowDownstreamCutOffChanged, this, &UserMedia::updateVideoDownstream);
        // This closes the restart loop: when a network stream is gone the state falls to NoStream,
        // the update runs, and a stream that is still wanted is opened again.
        connect(this, &UserMedia::streamStateChanged, this, &UserMedia::updateVideoDownstream);
        connect(&_cutOffTimer, &QTimer::timeout, this, &UserMedia::updateVideoDownstream);
        connect(&_fetchDownstream, &RefCounter::isZeroChanged, this, [this](bool isZero) {
            if (isZero) {
                // The timer has to run before the update below. shouldHaveVideoDownstream keeps
                // the stream while the count is zero only if the timer is active, so the reverse
                // order would cut it off at once. With 1000 ms, a user returning after 400 ms
                // finds the stream still open; with no return, the timeout runs the update that
                // closes it.
                _cutOffTimer.start();
            } else {
                _cutOffTimer.stop();
            }
            updateVideoDownstream();
        });
        if (manager) {
            connect(manager, &StreamManager::enableVideoDownstreamsChanged, this,
                &UserMedia::updateVideoDownstream);
            if (ownerIsSelf()) {
                connect(manager, &StreamManager::selfVideoDownstreamEnabledChanged, this,
                    &UserMedia::updateVideoDownstream);
            }
        }
        // Single shot is essential: such a timer is already inactive when timeout is emitted, so
        // the update sees the grace time as over. A repeating timer would still read as active and
        // the stream would never be cut off.
        _cutOffTimer.setSingleShot(true);
        _cutOffTimer.setInterval(g_cutOffDelay);
        updateVideoDownstream();
    }
    FLOG_DEBUG << "user media created" << printedField("obj", static_cast<const UserMedia*>(this))
               << flog::field("id", _id)
               << printedField("user", static_cast<const User*>(mediaStream->owner()))
               << printedField("mediaStream", static_cast<const MediaStream*>(mediaStream));
}

// The two objects released here have no other owner in this class. The video decoder is a child of
// this object and is deleted by the QObject destructor.
UserMedia::~UserMedia()
{
    // From here on the owner and content checks answer false, so an update reached during teardown
    // opens nothing.
    _mediaStream = nullptr;
    FLOG_DEBUG << "user media destroyed" << printedField("obj", static_cast<const UserMedia*>(this))
               << flog::field("id", _id);
    if (_videoDownstream) {
        // Without this the stream's later destroyed signal could still be aimed at this object.
        _videoDownstream->disconnect(this);
        _videoDownstream->deleteLater();
    }
    if (_audioDecoder) {
        // The decoder lives on the audio thread, so its deletion is left to that thread's event
        // loop.
        _audioDecoder->deleteLater();
    }
    // The media-service streams follow this object's destroyed signal to their shutdown.
}

bool UserMedia::ownerIsSelf() const
{
    const User* owner = _mediaStream ? _mediaStream->owner() : nullptr;
    return owner && owner->self();
}

// False does not imply video: it is also the answer once the media stream is gone. The constructor
// sends everything that is not audio down the video path, which is why shouldHaveVideoDownstream
// asks isVideo again.
bool UserMedia::isAudio() const
{
    return _mediaStream && _mediaStream->contentType() == StreamContent::Audio;
}

bool UserMedia::isVideo() const
{
    return _mediaStream
        && (_mediaStream->contentType() == StreamContent::VideoFace
            || _mediaStream->contentType() == StreamContent::VideoScreen);
}

void UserMedia::setStreamState(StreamState::Type state)
{
    if (state == _streamState) {
        return;
    }
    // The new state must be stored before the signal. For video the signal re-enters
    // updateVideoDownstream, and createVideoNetworkStream relies on the state there to avoid
    // opening a second stream.
    _streamState = state;
    emit streamStateChanged();
}

// The comparison is with the last accepted volume, so a run of tiny steps takes effect once their
// sum is large enough. Before a decoder exists the value is only kept, and createAudioDecoder
// hands it over later.
void UserMedia::setVolume(float volume)
{
    if (fuzzyEqual(_volume, volume)) {
        return;
    }
    _volume = volume;
    emit volumeChanged(volume);
}

// The change goes first to the decoder through mutedChanged; the stream hears of it from the
// decoder's own mutedChanged. A new stream is told the stored value directly.
void UserMedia::setMuted(bool muted)
{
    if (muted == _muted) {
        return;
    }
    _muted = muted;
    emit mutedChanged(muted);
}

void UserMedia::onJitterBufferTick(bool /*lost*/, int jitterBufferDepth)
{
    if (jitterBufferDepth == _jitterBufferDepth) {
        return;
    }
    _jitterBufferDepth = jitterBufferDepth;
    emit jitterBufferDepthChanged(jitterBufferDepth);
}

// --- audio --------------------------------------------------------------------------------------

void UserMedia::updateAudioDownstream()
{
    // The user's own audio is received only when the self downstream is switched on; for everyone
    // else the direction and content type decide.
    const bool wanted = _mediaStream && _mediaStream->dir() == StreamDir::Downstream && isAudio()
        && (!ownerIsSelf() || StreamManager::selfAudioDownstreamEnabled());
    StreamManager* manager = StreamManager::instance();
    if (wanted) {
        // A stream that is present is left alone, so repeated calls are harmless. Without a
        // manager there is no join token and no audio thread, and nothing is opened.
        if (_audioDownstream || !manager) {
            return;
        }
        FLOG_DEBUG << "creating new audio downstream"
                   << printedField("obj", static_cast<const UserMedia*>(this))
                   << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream));
        auto* stream = new NetworkStream(_mediaStream->info(), manager->joinToken(), QString(), QString());
        setAudioDownstream(stream);
        if (_statistics) {
            _statistics->attachNetworkStream(stream);
        }
        // A stream ended this way reports back through its destroyed signal, and
        // audioDownstreamDestroyed then opens a new one if audio is still wanted.
        connect(manager, &StreamManager::destroyAllStreams, stream, &NetworkStream::shutdownAndDestroy);
        connect(manager, &StreamManager::joinTokenChanged, stream, &NetworkStream::setToken);
        // The move comes last, so the direct calls on the stream during setup all happen on this
        // thread. The connections made earlier still work, because Qt picks direct or queued
        // delivery at each emit.
        manager->moveToAudioStreamThread(stream);
        return;
    }
    if (_audioDownstream) {
        FLOG_DEBUG << "destroying audio downstream"
                   << printedField("obj", static_cast<const UserMedia*>(this))
                   << printedField("audioDownstream", static_cast<const NetworkStream*>(audioDownstream()))
                   << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream));
        setAudioDownstream(nullptr);
    }
}

// Releases the held stream, if there is one, and wires up the new one; null only releases. If the
// old stream has already died, audioDownstream() reads null and the release part is skipped.
void UserMedia::setAudioDownstream(NetworkStream* stream)
{
    if (stream == audioDownstream()) {
        return;
    }
    if (NetworkStream* held = audioDownstream()) {
        // Cutting the old stream's signals first keeps its end from being taken for the loss of
        // the new stream.
        disconnect(held, nullptr, this, nullptr);
        if (_audioDecoder) {
            disconnect(held, nullptr, _audioDecoder, nullptr);
            disconnect(_audioDecoder, nullptr, held, nullptr);
        }
        // The shutdown request must go out before the disconnects below, or the old stream would
        // never receive it. Queued calls already posted are still delivered after a disconnect.
        emit destroyNetworkStream();
        disconnect(this, &UserMedia::destroyNetworkStream, held, nullptr);
        disconnect(this, &UserMedia::streamAccessKeyChanged, held, nullptr);
        _audioDownstream = nullptr;
        _audioDownstreamStream = nullptr;
        setStreamState(StreamState::NoStream);
    }
    if (_audioDecoder) {
        // It starts over with the next stream.
        emit _audioDecoder->requestReset();
    }
    _audioDownstream = stream;
    _audioDownstreamStream = stream;
    if (!stream) {
        return;
    }
    connect(stream, &QObject::destroyed, this, &UserMedia::audioDownstreamDestroyed);
    connect(this, &UserMedia::streamAccessKeyChanged, stream, &NetworkStream::updateStreamAccessKey);
    connect(this, &QObject::destroyed, stream, &NetworkStream::shutdownAndDestroy);
    connect(this, &UserMedia::destroyNetworkStream, stream, &NetworkStream::shutdownAndDestroy);
    // A new stream starts from the stored mute state, since the decoder reports only later
    // changes.
    stream->requestMuteChange(_muted);
    connect(stream, &NetworkStream::streamConnected, this,
        [this] { emit audioDownstreamHasErrorChanged(false); });
    connect(
        stream, &NetworkStream::serviceError, this, [this] { emit audioDownstreamHasErrorChanged(true); });
    connect(stream, &NetworkStream::statusChanged, this, [this](NetworkStream::StreamStatus status) {
        if (status == NetworkStream::StreamStatus::Live) {
            setStreamState(StreamState::Live);
        }
    });
    setStreamState(StreamState::Starting);
    // A decoder from an earlier stream is reused, so its links to this object are made once and
    // only the links to the stream are renewed.
    if (!_audioDecoder) {
        createAudioDecoder();
    }
    connect(stream, &NetworkStream::audioDataOut, _audioDecoder, &AudioDecoder::audioDataIn);
    // The stream learns the mute state the decoder has actually reached (after its fade).
    connect(_audioDecoder, &AudioDecoder::mutedChanged, stream, &NetworkStream::requestMuteChange);
}

void UserMedia::createAudioDecoder()
{
    _audioDecoder = new AudioDecoder();
    connect(this, &UserMedia::volumeChanged, _audioDecoder, &AudioDecoder::setVolume);
    connect(this, &UserMedia::mutedChanged, _audioDecoder, &AudioDecoder::setMuted);
    connect(_audioDecoder, &AudioDecoder::audioActivityChanged, this, &UserMedia::audioActivityChanged);
    connect(_audioDecoder, &AudioDecoder::jitterBufferDepthWarning, this, [this](int depth) {
        FLOG_WARNING << "jitter buffer has large depth"
                     << printedField("obj", static_cast<const UserMedia*>(this))
                     << flog::field("depth", depth);
    });
    connect(
        _audioDecoder, &AudioDecoder::jitterBufferDepthWarning, this, &UserMedia::jitterBufferDepthWarning);
    // Ticks come from the play-out thread; the depth shown follows them here.
    connect(_audioDecoder, &AudioDecoder::jitterBufferTick, this, &UserMedia::onJitterBufferTick,
        Qt::QueuedConnection);
    // Changes made before the decoder existed reached nobody, so the current values are set here.
    // These direct calls must precede the move to the audio thread; later changes travel as
    // signals.
    _audioDecoder->setVolume(_volume);
    _audioDecoder->setMuted(_muted);
    if (_statistics) {
        _statistics->attachAudioDecoder(_audioDecoder);
    }
    if (StreamManager* manager = StreamManager::instance()) {
        manager->moveToAudioStreamThread(_audioDecoder);
    }
}

void UserMedia::audioDownstreamDestroyed(QObject* /*destroyed*/)
{
    if (_audioDownstream) {
        return; // a late notice of a stream already replaced
    }
    // The end of a stream does not mean it is unwanted: this opens a successor when the conditions
    // still hold, and setAudioDownstream then sets the state to Starting.
    updateAudioDownstream();
    if (!_audioDownstream) {
        // Nothing replaced the stream that ended: no stream is live any more.
        setStreamState(StreamState::NoStream);
        emit audioDownstreamChanged();
    }
}

// --- video --------------------------------------------------------------------------------------

bool UserMedia::shouldHaveVideoDownstream() const
{
    if (!_mediaStream) {
        return false;
    }
    // With cut-off allowed, a count of zero ends the stream only after the grace timer has
    // stopped. With cut-off not allowed, the count has no say and the stream stays open unused.
    if (FeatureManager::instance()->allowDownstreamCutOff() && _fetchDownstream.isZero()
        && !_cutOffTimer.isActive()) {
        return false;
    }
    if (ownerIsSelf() && !StreamManager::selfVideoDownstreamEnabled()) {
        return false;
    }
    if (_mediaStream->dir() != StreamDir::Downstream) {
        FLOG_ERROR << "shouldHaveVideoDownstream called on a non-downstream mediaStream"
                   << printedField("obj", this)
                   << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream));
        return false;
    }
    if (!isVideo()) {
        FLOG_ERROR << "shouldHaveVideoDownstream called on a non-video mediaStream"
                   << printedField("obj", this)
                   << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream));
        return false;
    }
    // Without a manager the answer is yes, but both create functions then return without opening
    // anything.
    StreamManager* manager = StreamManager::instance();
    return !manager || manager->enableVideoDownstreams();
}

// Can be called at any time and from within its own effects: the create functions return early if
// a stream exists, and the closing part acts only on what is there.
void UserMedia::updateVideoDownstream()
{
    if (shouldHaveVideoDownstream()) {
        if (_mediaStream->isVandrelStream()) {
            createVideoVandrelStream();
        } else {
            createVideoNetworkStream();
        }
        return;
    }
    if (VandrelStream* held = _videoDownstream) {
        // The link is cut before the deletion so that this deliberate end does not run
        // videoDownstreamDestroyed.
        held->disconnect(this);
        held->deleteLater();
        destroyVideoDecoder();
        _videoDownstream = nullptr;
        emit videoDownstreamChanged();
    }
    // The state stays as it is until the stream's destroyed signal arrives. If the stream is
    // wanted again meanwhile, createVideoNetworkStream declines, and the change to NoStream later
    // triggers the reopening.
    if (_streamState != StreamState::NoStream) {
        emit destroyNetworkStream();
    }
    // Covers the cases the branch above misses: a network stream that is still shutting down, and
    // a VandrelStream that died by itself and left its decoder behind.
    destroyVideoDecoder();
}

void UserMedia::createVideoVandrelStream()
{
    StreamManager* manager = StreamManager::instance();
    if (_videoDownstream || !_mediaStream->isVandrelStream() || !manager) {
        return;
    }
    FLOG_DEBUG << "creating new vandrel downstream"
               << printedField("obj", static_cast<const UserMedia*>(this))
               << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream))
               << flog::field("user", userName(_mediaStream));
    setVideoDownstream(manager->createVandrelDownstream(_mediaStream->url()));
}

void UserMedia::setVideoDownstream(VandrelStream* stream)
{
    if (stream == _videoDownstream) {
        return;
    }
    if (VandrelStream* held = _videoDownstream) {
        held->disconnect(this);
        held->deleteLater();
        destroyVideoDecoder();
    }
    _videoDownstream = stream;
    if (stream) {
        connect(stream, &QObject::destroyed, this, &UserMedia::videoDownstreamDestroyed);
        // The decoder must exist before the stream's data can be connected to it. It is missing
        // when the content is not video.
        recreateVideoDecoder();
        if (_videoDecoder) {
            connect(stream, &VandrelStream::videoDataOut, _videoDecoder, &VideoDecoder::videoDataIn);
        }
    }
    emit videoDownstreamChanged();
}

void UserMedia::videoDownstreamDestroyed(QObject* destroyed)
{
    // The weak pointer already reads null here; a stream still held is another one.
    if (_videoDownstream && _videoDownstream != destroyed) {
        return;
    }
    _videoDownstream = nullptr;
    updateVideoDownstream();
    // A successor has already been announced by setVideoDownstream, so the signal is sent here
    // only when none was opened.
    if (!_videoDownstream) {
        emit videoDownstreamChanged();
    }
}

void UserMedia::createVideoNetworkStream()
{
    StreamManager* manager = StreamManager::instance();
    // Anything but NoStream means a stream is starting, live or still shutting down, so at most
    // one exists at a time.
    if (_streamState != StreamState::NoStream || !manager) {
        return;
    }
    FLOG_DEBUG << "creating new video network stream"
               << printedField("obj", static_cast<const UserMedia*>(this))
               << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream));
    auto* stream = new NetworkStream(_mediaStream->info(), manager->joinToken(), QString(), QString());
    // The selector signals only changes, so the quality in force now has to be passed on first.
    stream->setRequestedQuality(_streamQualitySelector.streamQuality());
    connect(&_streamQualitySelector, &StreamQualitySelector::streamQualityChanged, stream,
        &NetworkStream::setRequestedQuality);
    if (_statistics) {
        _statistics->attachNetworkStream(stream);
    }
    connect(manager, &StreamManager::destroyAllStreams, stream, &NetworkStream::shutdownAndDestroy);
    connect(this, &QObject::destroyed, stream, &NetworkStream::shutdownAndDestroy);
    connect(this, &UserMedia::destroyNetworkStream, stream, &NetworkStream::shutdownAndDestroy);
    connect(manager, &StreamManager::joinTokenChanged, stream, &NetworkStream::setToken);
    connect(this, &UserMedia::streamAccessKeyChanged, stream, &NetworkStream::updateStreamAccessKey);
    connect(stream, &QObject::destroyed, this, [this] {
        // The decoder goes first. The state change can open the next stream and its decoder before
        // it returns, and in the reverse order this line would destroy that new decoder.
        destroyVideoDecoder();
        setStreamState(StreamState::NoStream);
    });
    connect(stream, &NetworkStream::statusChanged, this, [this](NetworkStream::StreamStatus status) {
        if (status == NetworkStream::StreamStatus::Live) {
            setStreamState(StreamState::Live);
        }
    });
    recreateVideoDecoder();
    setStreamState(StreamState::Starting);
    // Checked after the state change because that signal runs updateVideoDownstream, which removes
    // the decoder if the stream is no longer wanted.
    if (_videoDecoder) {
        connect(stream, &NetworkStream::videoDataOut, _videoDecoder, &VideoDecoder::videoDataIn);
    }
}

void UserMedia::recreateVideoDecoder()
{
    destroyVideoDecoder();
    if (!isVideo()) {
        return;
    }
    _videoDecoder = new VideoDecoder(_mediaStream->id(), this);
    FLOG_DEBUG << "created videoDecoder" << printedField("obj", static_cast<const UserMedia*>(this))
               << printedField("mediaStream", static_cast<const MediaStream*>(_mediaStream))
               << printedField("videoDecoder", static_cast<const VideoDecoder*>(_videoDecoder));
    emit videoDecoderChanged();
}

void UserMedia::destroyVideoDecoder()
{
    if (!_videoDecoder) {
        return;
    }
    FLOG_DEBUG << "destroying video decoder" << printedField("obj", static_cast<const UserMedia*>(this))
               << printedField("videoDecoder", static_cast<const VideoDecoder*>(_videoDecoder));
    _videoDecoder->deleteLater();
    // The pointer is cleared before the signal so that listeners do not pick up a decoder that is
    // about to be deleted.
    _videoDecoder = nullptr;
    emit videoDecoderChanged();
}

std::ostream& operator<<(std::ostream& out, const UserMedia* media)
{
    if (!media) {
        return out << "UserMedia{nullptr}";
    }
    return out << "UserMedia{id=" << media->_id << ",streamState=" << media->_streamState << "}";
}
