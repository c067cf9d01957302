/*
 * Keeps one participant in step with the platform. setUserInfo compares a new record with the held
 * one and emits signals for the differences; updateStreams does the same for media streams, and
 * updateMediaStreams then picks one stream for each content and direction. The permission setters
 * leave the record alone and emit a wish, whose result comes back through setUserInfo; the hand
 * works the same way, except for clones. Muted, talking, face video and screen sharing are derived
 * values, recomputed by slots that the constructor connects.
 */
#include "roomstate/user.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QSet>

#include "core/flog.h"
#include "media/stream_manager.h"
#include "roomstate/log_fields.h"

namespace {

// The shared limit for a hand request. It is returned by reference so that it can be replaced, and
// the constructor reads it, so a new value reaches users created afterwards.
std::chrono::milliseconds& handChangeTimeout()
{
    static std::chrono::milliseconds timeout = User::defaultHandChangeTimeout;
    return timeout;
}

// A participant counts as an interpreter when the city field equals this text exactly, including
// case.
const QString interpreterCity = QStringLiteral("INTERPRETER");

} // namespace

User::User(const UserInfo& info, const QList<MediaStreamInfo>& streams, QObject* parent)
    : QObject(parent)
    , _info(info)
    , _capabilities(new UserCapabilities(info, this))
{
    FLOG_DEBUG << "created user" << printedField("obj", this);

    _handChangeTimer.setSingleShot(true);
    _handChangeTimer.setInterval(handChangeTimeout());
    connect(&_handChangeTimer, &QTimer::timeout, this, &User::onHandChangeTimeout);

    connect(this, &User::locallyMutedChanged, this, &User::updateMuted);
    // The user's own audio goes out and that of others comes in, so the mute state follows a
    // different signal for each. The choice holds for the life of the object, because setUserInfo
    // never takes over a changed self flag.
    if (_info.self) {
        connect(this, &User::audioMediaUpstreamChanged, this, &User::updateMuted);
        connect(this, &User::stateChanged, this, &User::handleStateChange);
    } else {
        connect(this, &User::audioMediaChanged, this, &User::updateMuted);
    }
    connectMedia();
    _interpreter = interpreter();
    // Comes last so that the connections above already exist: the first streams then update the
    // mute and video flags, and the user's own audio stream reaches the StreamManager.
    updateStreams(streams);
}

User::~User()
{
    FLOG_DEBUG << "destroying user" << printedField("obj", this);
}

bool User::interpreter() const
{
    return _info.city == interpreterCity;
}

// Takes over a record field by field, storing a value before its signal is emitted. A listener
// therefore sees the new value of its own field, while fields further down still hold the old
// ones. A record equal to the held one emits no change signal from here.
void User::setUserInfo(const UserInfo& n)
{
    // Records arrive for every change in the room; the printed participant is only made when debug
    // records are written.
    const bool debug = flog::global_logger.get_level() <= flog::debug_level;
    const auto obj = [this] { return printedField("obj", this); };
    // Has to be read before fields are copied, since it is compared with the value after them.
    const bool wasSpectator = spectator();

    // One step for the boolean fields: the member pointer selects the flag, and the emitter is a
    // callable because the signals differ in name and arguments.
    const auto flagStep = [&](bool UserInfo::*member, const char* message, const char* key, auto emitter) {
        if (_info.*member != n.*member) {
            _info.*member = n.*member;
            if (debug)
                FLOG_DEBUG << message << obj() << flog::field(key, _info.*member);
            emitter();
        }
    };
    flagStep(&UserInfo::vip, "user vip flag changed", "vip", [this] { emit vipChanged(); });
    flagStep(&UserInfo::admin, "user admin flag changed", "admin", [this] { emit adminChanged(); });
    flagStep(&UserInfo::canPromote, "user canPromote flag changed", "canPromote",
        [this] { emit canPromoteChanged(); });
    flagStep(&UserInfo::canScreenshare, "user canScreenshare flag changed", "canScreenshare",
        [this] { emit canScreenshareChanged(_info.canScreenshare); });
    flagStep(&UserInfo::audioAllowed, "user canVoice flag changed", "canVoice",
        [this] { emit audioAllowedChanged(); });
    flagStep(&UserInfo::videoAllowed, "user canVideo flag changed", "canVideo",
        [this] { emit videoAllowedChanged(); });
    flagStep(&UserInfo::chatAllowed, "user canChat flag changed", "canChat",
        [this] { emit chatAllowedChanged(); });
    flagStep(&UserInfo::joinAllowed, "user canJoin flag changed", "canJoin",
        [this] { emit joinAllowedChanged(); });
    flagStep(&UserInfo::inWaitingRoom, "user inWaitingRoom flag changed", "inWaitingRoom",
        [this] { emit inWaitingRoomChanged(); });
    if (_info.source != n.source) {
        _info.source = n.source;
        if (debug)
            FLOG_DEBUG << "user userSource flag changed" << obj() << flog::field("userSource", _info.source);
        emit userSourceChanged();
    }
    if (_info.bandwidthMode != n.bandwidthMode) {
        _info.bandwidthMode = n.bandwidthMode;
        if (debug)
            FLOG_DEBUG << "user bandwidthMode changed" << obj()
                       << flog::field("bandwidthMode", _info.bandwidthMode);
        emit bandwidthModeChanged(_info.bandwidthMode);
    }
    // Checked once after the flags, the source and the bandwidth mode, so several changed fields
    // give at most one spectatorChanged.
    if (wasSpectator != spectator()) {
        if (debug)
            FLOG_DEBUG << "user spectator flag changed" << obj() << flog::field("isSpectator", spectator());
        emit spectatorChanged();
    }
    if (_info.name != n.name) {
        _info.name = n.name;
        emit nameChanged();
    }
    if (_info.city != n.city) {
        _info.city = n.city;
        emit cityChanged();
        // After every listener of the city: they see the city change before the interpreter one.
        updateInterpreter();
    }
    if (_info.initials != n.initials) {
        _info.initials = n.initials;
        emit initialsChanged();
    }
    if (_info.subroomId != n.subroomId) {
        _info.subroomId = n.subroomId;
        if (debug)
            FLOG_DEBUG << "user changing subroom" << obj() << flog::field("newSubroomId", _info.subroomId);
        emit subroomIdChanged(_info.subroomId);
    }
    if (_info.state != n.state) {
        _info.state = n.state;
        if (debug)
            FLOG_DEBUG << "user state changed" << obj() << flog::field("state", _info.state);
        emit stateChanged();
    }
    if (_info.stageAppearanceTime != n.stageAppearanceTime) {
        _info.stageAppearanceTime = n.stageAppearanceTime;
        if (debug)
            FLOG_DEBUG << "user stageAppearanceTime changed" << obj()
                       << flog::field("stageAppearanceTime", _info.stageAppearanceTime);
        emit stageAppearanceTimeChanged();
    }
    if (_info.handStateChangeTime != n.handStateChangeTime) {
        _info.handStateChangeTime = n.handStateChangeTime;
        if (debug)
            FLOG_DEBUG << "user handStateChangeTime changed" << obj()
                       << flog::field("handStateChangeTime", _info.handStateChangeTime);
        emit handStateChangeTimeChanged();
    }
    if (_info.handState != n.handState) {
        const UserHandState::State old = _info.handState;
        // Raised to Lowered without a request of our own means that someone else lowered the hand.
        // If setHandState(Lowered) was called before, the pending flag is set and this is false.
        // It has to be worked out before the flag and the old state are overwritten.
        const bool loweredByModerator
            = !_handChangePending && old == UserHandState::Raised && n.handState == UserHandState::Lowered;
        const bool becameVisible = old == UserHandState::Hidden;
        const bool wasRaisedBefore = old == UserHandState::Raised;
        // A changed hand state counts as the answer to the request. Clearing the flag before the
        // signal lets a listener call setHandState again at once. A record with an unchanged hand
        // state does not get here and leaves the request pending.
        _handChangePending = false;
        _handChangeTimer.stop();
        _info.handState = n.handState;
        if (debug)
            FLOG_DEBUG << "user handState changed" << obj() << flog::field("handState", _info.handState)
                       << flog::field("loweredByModerator", loweredByModerator);
        emit handStateChanged(_info.handState, loweredByModerator, becameVisible, wasRaisedBefore);
    }
    // The fake and self flags are not taken over: a difference is logged and the held value stays,
    // as the connections were chosen by self at construction.
    if (n.fake != _info.fake) {
        FLOG_WARNING << "existing user received updated fake flag" << obj() << flog::field("newFake", n.fake)
                     << flog::field("fake", _info.fake);
    }
    if (n.self != _info.self) {
        FLOG_WARNING << "existing user received updated self flag" << obj() << flog::field("newSelf", n.self)
                     << flog::field("self", _info.self);
    }
    // Runs last and for each record, so the capabilities work from the completed data; listeners
    // of the signals above run before this.
    _capabilities->setClientInfo(_info);
}

// Asks for a change without making it. With vip false, setVip(true) emits the wish for Vip and
// true, and the property keeps reading false until a record with the new value reaches
// setUserInfo. Asking for the value already held does nothing.
void User::requestPermission(bool current, bool wanted, UserPermissionType type)
{
    if (current == wanted) {
        return;
    }
    emit permissionChangeDesired(type, wanted);
}

void User::setVip(bool value)
{
    requestPermission(_info.vip, value, UserPermissionType::Vip);
}

void User::setCanScreenshare(bool value)
{
    requestPermission(_info.canScreenshare, value, UserPermissionType::Screenshare);
}

void User::setAudioAllowed(bool value)
{
    requestPermission(_info.audioAllowed, value, UserPermissionType::Audio);
}

void User::setVideoAllowed(bool value)
{
    requestPermission(_info.videoAllowed, value, UserPermissionType::Video);
}

void User::setChatAllowed(bool value)
{
    requestPermission(_info.chatAllowed, value, UserPermissionType::Chat);
}

void User::setJoinAllowed(bool value)
{
    requestPermission(_info.joinAllowed, value, UserPermissionType::Join);
}

// Allows one open request at a time: while one is pending, further calls are dropped, even those
// for another state.
void User::setHandState(UserHandState::State state)
{
    if (state == _info.handState || _handChangePending) {
        return;
    }
    _handChangePending = true;
    // A clone's change is applied here instead of being requested. The state is known to differ,
    // so setUserInfo enters its hand state step, sees the change as our own and clears the pending
    // flag; no timer is needed.
    if (_info.clone) {
        UserInfo copy = _info;
        copy.handState = state;
        copy.handStateChangeTime = QDateTime::currentMSecsSinceEpoch();
        setUserInfo(copy);
        return;
    }
    // A request the platform refuses or drops gets no answer; without a limit the hand could
    // never be changed again.
    _handChangeTimer.start();
    emit requestHandStateChange(state);
}

// Gives up waiting but leaves the hand state as it is; the next call of setHandState can send a
// new request.
void User::onHandChangeTimeout()
{
    if (!_handChangePending) {
        return;
    }
    FLOG_WARNING << "no answer to the hand state change request, allowing a new one"
                 << printedField("obj", this) << flog::field("timeoutMs", int(_handChangeTimer.interval()));
    _handChangePending = false;
}

// Users that already exist keep the interval they were created with.
void User::setHandChangeTimeoutForTesting(std::chrono::milliseconds timeout)
{
    handChangeTimeout() = timeout;
}

// Connected for the user's own object alone. It runs inside setUserInfo, after the new state is
// stored but before the hand state of the same record is compared. If that record lowers a raised
// hand too, the request made here marks the change as our own, not as a moderator's.
void User::handleStateChange()
{
    switch (_info.state) {
    case UserState::TimedOut:
    case UserState::Kicked:
    case UserState::UserError:
    case UserState::Updating:
    case UserState::SystemError:
        if (_info.handState != UserHandState::Lowered && !_handChangePending) {
            setHandState(UserHandState::Lowered);
        }
        break;
    default:
        break;
    }
}

void User::setLocallyMuted(bool value)
{
    if (value == _locallyMuted) {
        return;
    }
    _locallyMuted = value;
    // The connection from the constructor runs updateMuted, so mutedChanged may follow from inside
    // this signal.
    emit locallyMutedChanged();
}

void User::setFaceVideoPoppedOut(bool value)
{
    if (value == _faceVideoPoppedOut) {
        return;
    }
    _faceVideoPoppedOut = value;
    emit faceVideoPoppedOutChanged();
}

void User::setMediaVideoPoppedOut(bool value)
{
    if (value == _mediaVideoPoppedOut) {
        return;
    }
    _mediaVideoPoppedOut = value;
    emit mediaVideoPoppedOutChanged();
}

void User::setDebugOverlay(bool value)
{
    if (value == _debugOverlay) {
        return;
    }
    _debugOverlay = value;
    emit debugOverlayChanged();
}

void User::setInSameSubroom(bool value)
{
    if (value == _inSameSubroom) {
        return;
    }
    _inSameSubroom = value;
    emit inSameSubroomChanged();
}

void User::setDowngradedToSpectator(bool value)
{
    if (value == _downgradedToSpectator) {
        return;
    }
    _downgradedToSpectator = value;
    emit downgradedToSpectatorChanged();
}

// Fed by the activity of the incoming audio for other users and by the audio encoder for the
// user's own object.
void User::setTalking(bool value)
{
    if (value == _talking) {
        return;
    }
    _talking = value;
    emit talkingChanged();
}

void User::setVolumeFactor(float factor)
{
    // Both values are shifted by 1 because a relative comparison breaks down near 0, where the
    // tolerance would be 0 as well. From 0 to 0.000001 the scaled difference is about 0.1, not
    // above 1, and is ignored; from 0 to 0.5 it is 50000 and is stored.
    const float a = _volumeFactor + 1.0f;
    const float b = factor + 1.0f;
    if (std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b))) {
        return;
    }
    _volumeFactor = factor;
    // A factor of exactly 0 counts as muted, so the mute state is settled before the new volume
    // goes out.
    updateMuted();
    emit outputVolumeChanged(_baseVolume * _volumeFactor);
}

void User::updateMuted()
{
    // Without an audio stream a user counts as muted, whatever the volume. For the user's own
    // object the outgoing stream decides, for others the incoming media.
    const bool noAudio = _info.self ? _audioMediaUpstream == nullptr : _audioMedia == nullptr;
    const bool muted = _locallyMuted || noAudio || _volumeFactor == 0.0f;
    if (muted == _muted) {
        return;
    }
    _muted = muted;
    emit mutedChanged(_muted);
}

void User::updateInterpreter()
{
    // The city text is compared anew and the result checked against the cached one, so moving
    // between two ordinary cities emits nothing.
    const bool value = interpreter();
    if (value == _interpreter) {
        return;
    }
    _interpreter = value;
    emit interpreterChanged();
}

void User::setAudioDownstreamState(User::AudioDownstreamState state)
{
    if (state == _audioDownstreamState) {
        return;
    }
    _audioDownstreamState = state;
    emit audioDownstreamStateChanged(state);
}

std::ostream& operator<<(std::ostream& out, const User* user)
{
    out << "User[";
    if (user) {
        out << user->userInfo();
    } else {
        out << "nullptr";
    }
    return out << "]";
}

// --- media ---------------------------------------------------------------------------------------

struct User::DownstreamKind {
    // These member pointers let setMediaDownstream handle face, screen and audio with the same
    // code; they hold no object, so one description serves all users.
    UserMedia* User::*member;
    MediaStatistics* User::*statistics;
    const char* name;
    const char* destroyLog;
    const char* createLog;
    void (User::*changed)(UserMedia*);
    // Turns on the steps that audio alone needs: volume, mute, talking and the downstream state.
    bool audio;
};

namespace {
const char* const newerStreamLog = "found a newer media stream";
} // namespace

// Runs once, from the constructor, so a StreamManager that does not exist by then is not connected
// later. The connections to the user's own media signals at the end do not depend on it.
void User::connectMedia()
{
    if (StreamManager* manager = StreamManager::instance()) {
        // Made for all users, though the slot looks at the outgoing video just for the user's own
        // object.
        connect(manager, &StreamManager::videoVandrelUpstreamChanged, this, &User::updateHasVideoFace);
        connect(manager->videoFaceUpstreamHandler(), &UpstreamHandler::stateChanged, this,
            &User::updateHasVideoFace);
        connect(manager, &StreamManager::screenVandrelUpstreamChanged, this, &User::updateScreensharing);
        connect(manager->videoScreenUpstreamHandler(), &UpstreamHandler::stateChanged, this,
            &User::updateScreensharing);
        if (_info.self) {
            connect(manager, &StreamManager::selfUserAudioEncoderChanged, this, &User::onAudioEncoderChanged);
            connect(this, &User::audioMediaUpstreamChanged, manager, &StreamManager::setAudioUpstreamMedia);
        }
    }
    connect(this, &User::videoScreenChanged, this, &User::updateScreensharing);
    connect(this, &User::videoFaceChanged, this, &User::updateHasVideoFace);
}

// Takes the complete list of streams, not a difference: a held stream that is not in it is
// removed, and an empty list removes them all. With a and b held, a list of b and c keeps b,
// creates c and drops a, followed by one call of updateMediaStreams.
void User::updateStreams(const QList<MediaStreamInfo>& streams)
{
    QSet<QString> seen;
    bool changed = false;
    for (const MediaStreamInfo& entry : streams) {
        seen.insert(entry.id);
        auto held = _mediaStreams.find(entry.id);
        if (held == _mediaStreams.end()) {
            MediaStreamInfo copy = entry;
            _mediaStreams.insert(entry.id, new MediaStream(std::move(copy), this));
            changed = true;
            continue;
        }
        MediaStream* stream = held.value();
        // The key is refreshed in place and does not count as a change, because it has no
        // influence on which stream is chosen.
        stream->setStreamAccessKey(entry.streamAccessKey);
        // A different URL is logged and nothing more; the media built on this stream is not
        // rebuilt.
        if (entry.url != stream->url()) {
            FLOG_ERROR << "stream has changed URI from last time" << printedField("obj", this)
                       << printedField("stream", static_cast<const MediaStream*>(stream))
                       << flog::field("newUri", entry.url);
        }
    }
    for (auto it = _mediaStreams.begin(); it != _mediaStreams.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        // Deferred, because the media and upstream pointers may still refer to this stream until
        // updateMediaStreams replaces them.
        it.value()->deleteLater();
        it = _mediaStreams.erase(it);
        changed = true;
    }
    if (changed) {
        updateMediaStreams();
    }
}

// Sorts the held streams into slots by content and direction and keeps the newest of each. A slot
// without a stream stays null, and the assignments below then clear the matching media. Streams
// with other content are skipped.
void User::updateMediaStreams()
{
    enum Slot { FaceDown, FaceUp, ScreenDown, ScreenUp, AudioDown, AudioUp, SlotCount };
    MediaStream* chosen[SlotCount] = {};
    for (MediaStream* stream : std::as_const(_mediaStreams)) {
        int slot = -1;
        const bool up = stream->dir() == StreamDir::Upstream;
        switch (stream->contentType()) {
        case StreamContent::VideoFace:
            slot = up ? FaceUp : FaceDown;
            break;
        case StreamContent::VideoScreen:
            slot = up ? ScreenUp : ScreenDown;
            break;
        case StreamContent::Audio:
            slot = up ? AudioUp : AudioDown;
            break;
        default:
            continue;
        }
        // A reference into the array, so assigning to it fills the slot. For two incoming audio
        // streams created at 100 and 250, the one from 250 wins in either order; at equal times
        // the first one met stays. The times are compared as unsigned numbers.
        MediaStream*& held = chosen[slot];
        if (!held) {
            held = stream;
        } else if (static_cast<quint64>(stream->createdAt()) > static_cast<quint64>(held->createdAt())) {
            FLOG_DEBUG << newerStreamLog
                       << printedField("oldMediaStream", static_cast<const MediaStream*>(held))
                       << printedField("newMediaStream", static_cast<const MediaStream*>(stream));
            held = stream;
        }
    }
    // The slots are applied one after another with their signals, so a listener of an early one
    // can still see the old media of a later one.
    setVideoMediaDownstream(chosen[FaceDown]);
    if (_videoMediaUpstream != chosen[FaceUp]) {
        _videoMediaUpstream = chosen[FaceUp];
        emit videoMediaUpstreamChanged(_videoMediaUpstream);
    }
    if (_screenMediaUpstream != chosen[ScreenUp]) {
        _screenMediaUpstream = chosen[ScreenUp];
        emit screenMediaUpstreamChanged(_screenMediaUpstream);
    }
    setScreenMediaDownstream(chosen[ScreenDown]);
    if (_audioMediaUpstream != chosen[AudioUp]) {
        _audioMediaUpstream = chosen[AudioUp];
        emit audioMediaUpstreamChanged(_audioMediaUpstream);
    }
    setAudioMediaDownstream(chosen[AudioDown]);
}

void User::setVideoMediaDownstream(MediaStream* stream)
{
    static const DownstreamKind kind { &User::_videoFace, &User::_videoFaceDownstreamStatistics, "videoFace",
        "destroying video face user media", "created video face user media", &User::videoFaceChanged, false };
    setMediaDownstream(kind, stream);
}

void User::setScreenMediaDownstream(MediaStream* stream)
{
    static const DownstreamKind kind { &User::_videoScreen, &User::_videoScreenDownstreamStatistics,
        "videoScreen", "destroying video screen user media", "created video screen user media",
        &User::videoScreenChanged, false };
    setMediaDownstream(kind, stream);
}

void User::setAudioMediaDownstream(MediaStream* stream)
{
    // The last value marks this as the audio kind.
    static const DownstreamKind kind { &User::_audioMedia, &User::_audioDownstreamStatistics, "audioMedia",
        "destroying audio user media", "created audio user media", &User::audioMediaChanged, true };
    setMediaDownstream(kind, stream);
}

// Replaces the incoming media of one kind by media for the given stream, or removes it for null.
// The same stream again changes nothing, so running media is not interrupted when an unrelated
// stream comes or goes.
void User::setMediaDownstream(const DownstreamKind& kind, MediaStream* stream)
{
    UserMedia*& media = this->*kind.member;
    if ((media && media->mediaStream() == stream) || (!media && !stream)) {
        return;
    }
    if (media) {
        FLOG_DEBUG << kind.destroyLog << printedField("obj", this)
                   << printedField(kind.name, static_cast<const UserMedia*>(media));
        if (kind.audio) {
            // deleteLater keeps the old media alive until the event loop runs again. Cutting both
            // directions stops it from following the volume or setting the talking flag in the
            // meantime.
            disconnect(this, nullptr, media, nullptr);
            disconnect(media, nullptr, this, nullptr);
        }
        media->deleteLater();
        media = nullptr;
        // The old media can no longer report the end of speech, so the flag would otherwise stay
        // set.
        if (kind.audio && _talking) {
            _talking = false;
            emit talkingChanged();
        }
    }
    if (stream) {
        media = new UserMedia(stream, this->*kind.statistics);
        if (kind.audio) {
            // The connections below carry later changes alone, so the present volume and mute
            // state are passed on first. For another user's first stream that state is still
            // muted; the signal at the end runs updateMuted, which can lift it through
            // mutedChanged.
            media->setVolume(_baseVolume * _volumeFactor);
            media->setMuted(_muted);
            connect(this, &User::outputVolumeChanged, media, &UserMedia::setVolume);
            connect(this, &User::mutedChanged, media, &UserMedia::setMuted);
            // The user's own activity comes from the encoder, see onAudioEncoderChanged.
            if (!_info.self) {
                connect(media, &UserMedia::audioActivityChanged, this, &User::setTalking);
            }
        }
        FLOG_DEBUG << kind.createLog << printedField("obj", this)
                   << printedField(kind.name, static_cast<const UserMedia*>(media));
        if (kind.audio) {
            // Creating the media leaves the downstream state as it was; its error signal moves the
            // state to Error or Connected.
            connect(media, &UserMedia::audioDownstreamHasErrorChanged, this,
                [this](bool hasError) { setAudioDownstreamState(hasError ? Error : Connected); });
        }
    } else if (kind.audio && _audioDownstreamState != NoDownstream) {
        setAudioDownstreamState(NoDownstream);
    }
    // Emitted once, after the new pointer is in place, so a swap of streams shows no null in
    // between. Null here means that the media is gone.
    emit(this->*kind.changed)(media);
}

// Incoming face media is enough for everyone. For the user's own object, outgoing video counts
// too, because it may exist without an incoming copy.
void User::updateHasVideoFace()
{
    bool value = _videoFace != nullptr;
    StreamManager* manager = StreamManager::instance();
    if (!value && _info.self && manager) {
        value = manager->videoFaceUpstreamHandler()->state() != StreamState::NoStream
            || manager->videoVandrelUpstream();
    }
    if (value == _hasFaceVideo) {
        return;
    }
    _hasFaceVideo = value;
    emit hasFaceVideoChanged(value);
}

void User::updateScreensharing()
{
    bool value = _videoScreen != nullptr;
    StreamManager* manager = StreamManager::instance();
    // Outgoing sharing counts while the self video downstream is disabled; when that is enabled,
    // the incoming media alone decides, for the user's own object as for others.
    if (!value && _info.self && manager && !StreamManager::selfVideoDownstreamEnabled()) {
        value = manager->videoScreenUpstreamHandler()->state() != StreamState::NoStream
            || manager->screenVandrelUpstream();
    }
    if (value == _screensharing) {
        return;
    }
    _screensharing = value;
    emit screensharingChanged(value);
}

void User::onAudioEncoderChanged(AudioEncoder* audioEncoder)
{
    // The previous encoder may have gone while reporting speech, so talking starts from false,
    // also when the new encoder is null.
    setTalking(false);
    if (audioEncoder) {
        // Earlier encoders' connections end with those encoders.
        connect(audioEncoder, &AudioEncoder::audioActivityChanged, this, &User::setTalking);
    }
}
