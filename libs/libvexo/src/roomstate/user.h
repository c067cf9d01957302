/*
 * Keeps the state of one participant and passes it in two directions. Platform state comes in
 * through setUserInfo and updateStreams, is held in _info and _mediaStreams, and is read back
 * through the getters, with the change signals telling bindings to read again. Wishes go the other
 * way: a permission or hand write leaves as a signal, and the getter keeps its old answer until a
 * new record arrives, except for a hand write on a clone entry. State that belongs to this client
 * alone, such as the popped-out flags or the volume factor, lives in separate members outside the
 * record, so replacing _info does not reset it.
 */
#pragma once

// One participant of the room: its record as QML properties with change signals, the derived
// flags (spectator, interpreter), the local flags of the interface, and the permission and hand
// requests that go back to the platform as signals.
//
// Its media half keeps one MediaStream per announced stream, picks the newest stream of each kind
// and makes a UserMedia for each chosen downstream. Statistics objects are never attached; their
// properties read null.

#include <chrono>
#include <ostream>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "media/media_statistics.h"
#include "media/media_stream.h"
#include "media/media_stream_info.h"
#include "media/user_media.h"
#include "roomstate/user_capabilities.h"
#include "roomstate/user_info.h"

#include "audio/audio_encoder.h"

// QML bindings depend on the NOTIFY signals, so a path that alters a value behind a property also
// has to emit its signal. Otherwise the interface keeps showing the old value although the getter
// already returns the new one.
class User : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString city READ city NOTIFY cityChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY initialsChanged)
    Q_PROPERTY(QString subroomId READ subroomId NOTIFY subroomIdChanged)
    Q_PROPERTY(bool inSameSubroom READ inSameSubroom NOTIFY inSameSubroomChanged)
    Q_PROPERTY(bool self READ self CONSTANT)
    Q_PROPERTY(bool fake READ fake CONSTANT)
    Q_PROPERTY(bool vip READ vip WRITE setVip NOTIFY vipChanged)
    Q_PROPERTY(bool canPromote READ canPromote NOTIFY canPromoteChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY adminChanged)
    Q_PROPERTY(bool canScreenshare READ canScreenshare WRITE setCanScreenshare NOTIFY canScreenshareChanged)
    Q_PROPERTY(bool audioAllowed READ audioAllowed WRITE setAudioAllowed NOTIFY audioAllowedChanged)
    Q_PROPERTY(bool videoAllowed READ videoAllowed WRITE setVideoAllowed NOTIFY videoAllowedChanged)
    Q_PROPERTY(bool chatAllowed READ chatAllowed WRITE setChatAllowed NOTIFY chatAllowedChanged)
    Q_PROPERTY(bool joinAllowed READ joinAllowed WRITE setJoinAllowed NOTIFY joinAllowedChanged)
    Q_PROPERTY(bool inWaitingRoom READ inWaitingRoom NOTIFY inWaitingRoomChanged)
    Q_PROPERTY(UserSource::Type userSource READ userSource NOTIFY userSourceChanged)
    Q_PROPERTY(bool downgradedToSpectator READ downgradedToSpectator NOTIFY downgradedToSpectatorChanged)
    Q_PROPERTY(UserBandwidthMode::Mode bandwidthMode READ bandwidthMode NOTIFY bandwidthModeChanged)
    Q_PROPERTY(UserState::Enum state READ state NOTIFY stateChanged)
    Q_PROPERTY(UserHandState::State handState READ handState WRITE setHandState NOTIFY handStateChanged)
    Q_PROPERTY(UserCapabilities* capabilities READ capabilities CONSTANT)
    Q_PROPERTY(UserMedia* videoFace READ videoFace NOTIFY videoFaceChanged)
    Q_PROPERTY(UserMedia* videoScreen READ videoScreen NOTIFY videoScreenChanged)
    Q_PROPERTY(UserMedia* audioMedia READ audioMedia NOTIFY audioMediaChanged)
    Q_PROPERTY(bool screensharing READ screensharing NOTIFY screensharingChanged)
    Q_PROPERTY(MediaStream* videoMediaUpstream READ videoMediaUpstream NOTIFY videoMediaUpstreamChanged)
    Q_PROPERTY(MediaStream* screenMediaUpstream READ screenMediaUpstream NOTIFY screenMediaUpstreamChanged)
    Q_PROPERTY(MediaStream* audioMediaUpstream READ audioMediaUpstream NOTIFY audioMediaUpstreamChanged)
    Q_PROPERTY(MediaStatistics* audioDownstreamStatistics READ audioDownstreamStatistics CONSTANT)
    Q_PROPERTY(MediaStatistics* videoFaceDownstreamStatistics READ videoFaceDownstreamStatistics CONSTANT)
    Q_PROPERTY(MediaStatistics* videoScreenDownstreamStatistics READ videoScreenDownstreamStatistics CONSTANT)
    Q_PROPERTY(bool talking READ talking NOTIFY talkingChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool locallyMuted READ locallyMuted WRITE setLocallyMuted NOTIFY locallyMutedChanged)
    Q_PROPERTY(bool spectator READ spectator NOTIFY spectatorChanged)
    Q_PROPERTY(bool interpreter READ interpreter NOTIFY interpreterChanged)
    Q_PROPERTY(bool faceVideoPoppedOut READ faceVideoPoppedOut WRITE setFaceVideoPoppedOut NOTIFY
            faceVideoPoppedOutChanged)
    Q_PROPERTY(bool mediaVideoPoppedOut READ mediaVideoPoppedOut WRITE setMediaVideoPoppedOut NOTIFY
            mediaVideoPoppedOutChanged)
    Q_PROPERTY(bool debugOverlay READ debugOverlay WRITE setDebugOverlay NOTIFY debugOverlayChanged)

public:
    // Health of the audio downstream; a meta-type ("User::AudioDownstreamState"), not a meta-enum.
    enum AudioDownstreamState : int { NoDownstream = 0, Connected = 1, Error = 2 };

    // How long a hand request waits for the platform's answer before it may be repeated.
    static constexpr std::chrono::milliseconds defaultHandChangeTimeout { 10000 };

    // The parent has no default, so each caller has to decide who owns the object. A non-null
    // parent deletes the participant together with itself.
    User(const UserInfo& info, const QList<MediaStreamInfo>& streams, QObject* parent);
    ~User() override;

    // The participant a model row holds; null for anything else. Reads the pointer directly when the
    // value holds a User*, without the meta-type registry (this runs on every sort comparison).
    static User* fromVariant(const QVariant& value)
    {
        // Matches only when the stored type is exactly User*. In that case constData() points at
        // the stored pointer, not at the User, hence the cast to a pointer to pointer and the
        // dereference.
        if (value.metaType() == QMetaType::fromType<User*>()) {
            return *static_cast<User* const*>(value.constData());
        }
        // Handles values stored under another type, such as QObject*. An empty or unrelated value
        // converts to a null QObject*, and qobject_cast returns null both for that and for an
        // object of a different class, so callers have to test the result.
        return qobject_cast<User*>(value.value<QObject*>());
    }

    // Returns a reference to the live member, not a snapshot. Code that compares the record before
    // and after an update has to copy it first.
    const UserInfo& userInfo() const { return _info; }
    void setUserInfo(const UserInfo& info);

    QString id() const { return _info.id; }
    QString name() const { return _info.name; }
    QString city() const { return _info.city; }
    QString initials() const { return _info.initials; }
    QString subroomId() const { return _info.subroomId; }
    bool inSameSubroom() const { return _inSameSubroom; }
    // The properties id, self and fake are declared CONSTANT although they read from _info, so a
    // binding does not look at them again. A record given to setUserInfo therefore has to carry
    // the same three values as the one before it.
    bool self() const { return _info.self; }
    bool fake() const { return _info.fake; }
    bool clone() const { return _info.clone; }
    bool vip() const { return _info.vip; }
    bool canPromote() const { return _info.canPromote; }
    bool admin() const { return _info.admin; }
    bool canScreenshare() const { return _info.canScreenshare; }
    bool audioAllowed() const { return _info.audioAllowed; }
    bool videoAllowed() const { return _info.videoAllowed; }
    bool chatAllowed() const { return _info.chatAllowed; }
    bool joinAllowed() const { return _info.joinAllowed; }
    bool inWaitingRoom() const { return _info.inWaitingRoom; }
    UserSource::Type userSource() const { return _info.source; }
    bool downgradedToSpectator() const { return _downgradedToSpectator; }
    UserBandwidthMode::Mode bandwidthMode() const { return _info.bandwidthMode; }
    UserState::Enum state() const { return _info.state; }
    // Reads the record, so while a hand request is waiting this still gives the state from before
    // the request. Use handChangePending() to tell a waiting request from a settled state.
    UserHandState::State handState() const { return _info.handState; }
    qint64 stageAppearanceTime() const { return _info.stageAppearanceTime; }
    qint64 handStateChangeTime() const { return _info.handStateChangeTime; }
    // The property is CONSTANT, so this pointer has to stay the same for the life of the
    // participant. Changes belong inside the object it points to, not in a replacement of it.
    UserCapabilities* capabilities() const { return _capabilities; }
    bool screensharing() const { return _screensharing; }
    bool hasFaceVideo() const { return _hasFaceVideo; }
    // The three upstream getters hand out the MediaStream itself, whereas videoFace, videoScreen
    // and audioMedia give a UserMedia wrapped around a downstream. Both sorts start as null, so a
    // reader has to cope with a participant that has no media.
    MediaStream* videoMediaUpstream() const { return _videoMediaUpstream; }
    MediaStream* screenMediaUpstream() const { return _screenMediaUpstream; }
    MediaStream* audioMediaUpstream() const { return _audioMediaUpstream; }
    UserMedia* videoFace() const { return _videoFace; }
    UserMedia* videoScreen() const { return _videoScreen; }
    UserMedia* audioMedia() const { return _audioMedia; }
    // QML that wants a field of one of the three statistics objects has to test for null first,
    // because looking up a property on null raises a TypeError in the binding.
    MediaStatistics* audioDownstreamStatistics() const { return _audioDownstreamStatistics; }
    MediaStatistics* videoFaceDownstreamStatistics() const { return _videoFaceDownstreamStatistics; }
    MediaStatistics* videoScreenDownstreamStatistics() const { return _videoScreenDownstreamStatistics; }
    const QMap<QString, MediaStream*>& mediaStreams() const { return _mediaStreams; }
    bool talking() const { return _talking; }
    bool muted() const { return _muted; }
    bool locallyMuted() const { return _locallyMuted; }
    // Computed from two permissions on every read: audio allowed with video refused gives false,
    // and only both refused gives true. Nothing is stored, so a change to either flag that flips
    // the result has to emit spectatorChanged as well as the flag's own signal.
    bool spectator() const { return !_info.audioAllowed && !_info.videoAllowed; }
    bool interpreter() const;
    bool faceVideoPoppedOut() const { return _faceVideoPoppedOut; }
    bool mediaVideoPoppedOut() const { return _mediaVideoPoppedOut; }
    bool debugOverlay() const { return _debugOverlay; }
    float baseVolume() const { return _baseVolume; }
    float volumeFactor() const { return _volumeFactor; }
    AudioDownstreamState audioDownstreamState() const { return _audioDownstreamState; }
    bool handChangePending() const { return _handChangePending; }

    // Permission writes are requests: they emit permissionChangeDesired and change nothing.
    void setVip(bool value);
    // For example, with canScreenshare() true, setCanScreenshare(false) asks for the change and
    // canScreenshare() still returns true afterwards. A switch in the interface must follow the
    // property, not the value it has just written.
    void setCanScreenshare(bool value);
    void setAudioAllowed(bool value);
    void setVideoAllowed(bool value);
    void setChatAllowed(bool value);
    void setJoinAllowed(bool value);
    // A hand write is a request (applied at once for a clone entry).
    void setHandState(UserHandState::State state);

    // This is the writable one of the two mute flags. The muted property has no WRITE, and the two
    // are held in separate members, so neither value overwrites the other.
    void setLocallyMuted(bool value);
    void setFaceVideoPoppedOut(bool value);
    void setMediaVideoPoppedOut(bool value);
    void setDebugOverlay(bool value);
    // This setter and the next three, up to setVolumeFactor, are for C++ callers. They are neither
    // slots nor the WRITE side of a property, so QML can read the results that have properties but
    // cannot set them.
    void setInSameSubroom(bool value);
    void setDowngradedToSpectator(bool value);
    void setTalking(bool value);
    void setVolumeFactor(float factor);

    // Replaces the announced stream set; a new or removed stream runs the stream choice again.
    void updateStreams(const QList<MediaStreamInfo>& streams);
    void setVideoMediaDownstream(MediaStream* stream);
    void setScreenMediaDownstream(MediaStream* stream);
    void setAudioMediaDownstream(MediaStream* stream);

    // Test seam: the wait of every participant made afterwards for a hand answer.
    static void setHandChangeTimeoutForTesting(std::chrono::milliseconds timeout);

signals:
    // A signal without an argument makes the receiver call the getter, so the new value has to be
    // in place before the signal is emitted.
    void nameChanged();
    void cityChanged();
    void initialsChanged();
    // Carries the id by value, so a receiver on a queued connection gets the id as it was at the
    // moment of emission, even if the record has changed again since.
    void subroomIdChanged(QString subroomId);
    void inSameSubroomChanged();
    void vipChanged();
    void canPromoteChanged();
    void adminChanged();
    void canScreenshareChanged(bool canScreenshare);
    void audioAllowedChanged();
    void videoAllowedChanged();
    void chatAllowedChanged();
    void joinAllowedChanged();
    void inWaitingRoomChanged();
    void userSourceChanged();
    void bandwidthModeChanged(UserBandwidthMode::Mode mode);
    void stateChanged();
    // The three flags describe the transition. The getters cannot supply this afterwards, because
    // _info holds only the current state and not the one before it.
    void handStateChanged(
        UserHandState::State handState, bool loweredByModerator, bool becameVisible, bool wasRaisedBefore);
    void handStateChangeTimeChanged();
    void spectatorChanged();
    void interpreterChanged();
    void stageAppearanceTimeChanged();
    void downgradedToSpectatorChanged();
    void videoFaceChanged(UserMedia* videoFace);
    void videoScreenChanged(UserMedia* videoScreen);
    void audioMediaChanged(UserMedia* audioMedia);
    void screensharingChanged(bool screensharing);
    void hasFaceVideoChanged(bool hasFaceVideo);
    void videoMediaUpstreamChanged(MediaStream* mediaStream);
    void screenMediaUpstreamChanged(MediaStream* mediaStream);
    void audioMediaUpstreamChanged(MediaStream* mediaStream);
    void talkingChanged();
    void mutedChanged(bool muted);
    void locallyMutedChanged();
    void faceVideoPoppedOutChanged();
    void mediaVideoPoppedOutChanged();
    void debugOverlayChanged();
    // One signal serves all six permission setters, with permType telling them apart. Refusing
    // chat to someone who has it sends the chat type with false.
    void permissionChangeDesired(UserPermissionType permType, bool permValue);
    void requestHandStateChange(UserHandState::State handState);
    void outputVolumeChanged(float volume);
    // The type is written with its class name because moc records it as spelled here, and
    // string-based connections have to use the same spelling.
    void audioDownstreamStateChanged(User::AudioDownstreamState audioDownstreamState);

private slots:
    // The update slots take no arguments, so signals of any signature can drive them. In return
    // they have to work from the current members and not from what the signal carried.
    void updateMediaStreams();
    void updateMuted();
    void updateInterpreter();
    void updateScreensharing();
    void updateHasVideoFace();
    void handleStateChange();
    void onAudioEncoderChanged(AudioEncoder* audioEncoder);
    void setAudioDownstreamState(User::AudioDownstreamState state);

private:
    void requestPermission(bool current, bool wanted, UserPermissionType type);
    void onHandChangeTimeout();
    void connectMedia();
    // One kind of chosen downstream: its member, statistics, log texts and change signal.
    struct DownstreamKind;
    // A reference to a type that is only declared is enough here, so the contents of
    // DownstreamKind can change without rebuilding the code that includes this header.
    void setMediaDownstream(const DownstreamKind& kind, MediaStream* stream);

    MediaStream* _videoMediaUpstream = nullptr;
    MediaStream* _screenMediaUpstream = nullptr;
    MediaStream* _audioMediaUpstream = nullptr;
    // QMap sorts by key and holds one stream per key. Iteration order therefore says nothing about
    // which stream was announced last, and the newest one cannot be found by its position.
    QMap<QString, MediaStream*> _mediaStreams;
    UserInfo _info;
    UserCapabilities* _capabilities = nullptr;
    UserMedia* _videoFace = nullptr;
    UserMedia* _videoScreen = nullptr;
    UserMedia* _audioMedia = nullptr;
    MediaStatistics* _audioDownstreamStatistics = nullptr;
    MediaStatistics* _videoFaceDownstreamStatistics = nullptr;
    MediaStatistics* _videoScreenDownstreamStatistics = nullptr;
    float _baseVolume = 1.0f;
    float _volumeFactor = 1.0f;
    AudioDownstreamState _audioDownstreamState = NoDownstream;
    // Starts as true, unlike the other flags, so a participant reads as muted before anything is
    // known about their audio.
    bool _muted = true;
    bool _locallyMuted = false;
    // The record holds only this participant's own subroomId, with nothing to compare it to, so
    // the answer has to be supplied from outside through setInSameSubroom.
    bool _inSameSubroom = false;
    bool _interpreter = false;
    // The getters of this flag and of _hasFaceVideo return the stored value without looking at the
    // streams, so both have to be refreshed whenever the streams change.
    bool _screensharing = false;
    bool _hasFaceVideo = false;
    bool _talking = false;
    bool _faceVideoPoppedOut = false;
    bool _mediaVideoPoppedOut = false;
    bool _debugOverlay = false;
    bool _handChangePending = false;
    bool _downgradedToSpectator = false;
    // Held by value, so it is destroyed with the participant and stops then. A timeout cannot
    // reach a User that no longer exists.
    QTimer _handChangeTimer;
};

// "User[UserInfo{...}]", "User[nullptr]" for a null participant.
std::ostream& operator<<(std::ostream& out, const User* user);

// Has to stand at global scope after the class, because the macro specialises a Qt template for
// the nested enum, which must be fully declared by then.
Q_DECLARE_METATYPE(User::AudioDownstreamState)
