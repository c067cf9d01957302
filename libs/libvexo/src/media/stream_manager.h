/*
 * Gives the client one object through which outgoing audio, face and screen media are switched and
 * observed, largely as properties with change signals. Audio, face and screen each have their own
 * UpstreamHandler next to a single server list. Face and screen also have a vandrel upstream, and
 * for these the private methods take a VandrelSide, a table of member pointers that tells them
 * which fields, signals and handler to work on. Audio has no such table and goes through
 * setupAudioUpstream instead.
 */
#pragma once

// The one owner of the local participant's outgoing media and of what the incoming media share:
// the three media-service upstream handlers (audio, face, screen), the face and screen vandrel
// upstreams, the factory of vandrel video downstreams, the media-server list, the join token and
// the high-priority "AudioStreamThread" on which every audio network stream runs. It fans room
// and subroom changes out to every stream as destroy requests.

#include <functional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "media/media_stream.h"
#include "media/stream_enums.h"
#include "media/upstream_handler.h"
#include "media/vandrel_stream.h"
#include "roomstate/media_server_list_handler.h"
#include "service/error_info.h"
#include "service/thread_delegator.h"
#include "shutdown/shutdown_handler.h"

#include "audio/audio_encoder.h"
// Just pointers to these two types are used here, so a source that calls into them has to include
// their headers itself.
class NetworkStream;
class User;

class StreamManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool videoUpstreamEnabled READ videoUpstreamEnabled WRITE setVideoUpstreamEnabled NOTIFY
            videoUpstreamEnabledChanged)
    Q_PROPERTY(MediaStream* videoUpstreamMedia READ videoUpstreamMedia NOTIFY videoUpstreamMediaChanged)
    Q_PROPERTY(
        VandrelStream* videoVandrelUpstream READ videoVandrelUpstream NOTIFY videoVandrelUpstreamChanged)
    Q_PROPERTY(bool screenUpstreamEnabled READ screenUpstreamEnabled WRITE setScreenUpstreamEnabled NOTIFY
            screenUpstreamEnabledChanged)
    Q_PROPERTY(MediaStream* screenUpstreamMedia READ screenUpstreamMedia NOTIFY screenUpstreamMediaChanged)
    Q_PROPERTY(
        VandrelStream* screenVandrelUpstream READ screenVandrelUpstream NOTIFY screenVandrelUpstreamChanged)
    Q_PROPERTY(bool selfVideoDownstreamEnabled READ selfVideoDownstreamEnabled WRITE
            setSelfVideoDownstreamEnabled NOTIFY selfVideoDownstreamEnabledChanged)
    Q_PROPERTY(bool enableVideoDownstreams READ enableVideoDownstreams WRITE setEnableVideoDownstreams NOTIFY
            enableVideoDownstreamsChanged)
    Q_PROPERTY(bool allowDuplicateDownstreams READ allowDuplicateDownstreams WRITE
            setAllowDuplicateDownstreams NOTIFY allowDuplicateDownstreamsChanged)
    Q_PROPERTY(UpstreamHandler* audioUpstreamHandler READ audioUpstreamHandler CONSTANT)
    Q_PROPERTY(bool selfAudioDownstreamEnabled READ selfAudioDownstreamEnabled WRITE
            setSelfAudioDownstreamEnabled NOTIFY selfAudioDownstreamEnabledChanged)
    Q_PROPERTY(bool muteAudioUpstream READ muteAudioUpstream WRITE setMuteAudioUpstream NOTIFY
            muteAudioUpstreamChanged)
    Q_PROPERTY(UpstreamHandler* videoFaceUpstreamHandler READ videoFaceUpstreamHandler CONSTANT)
    Q_PROPERTY(UpstreamHandler* videoScreenUpstreamHandler READ videoScreenUpstreamHandler CONSTANT)
    Q_PROPERTY(bool enableTranscription READ enableTranscription WRITE setEnableTranscription NOTIFY
            enableTranscriptionChanged)

public:
    // UpstreamHandler dereferences the registry it is built with, so the registry behind the three
    // handlers must not be null.
    StreamManager(ShutdownRegistry* registry, QObject* parent);
    ~StreamManager() override;

    // The one manager of the process; null before it is built and once its destructor started.
    static StreamManager* instance();

    // Test seam: called with every new audio upstream after its wiring, before it moves to the
    // audio thread; null removes it.
    static void setAudioUpstreamHookForTesting(std::function<void(NetworkStream*)> hook);

    // This flag belongs to the manager. An UpstreamHandler keeps an enabled flag of its own, so
    // one being true does not by itself show that the other is.
    bool videoUpstreamEnabled() const { return _videoUpstreamEnabled; }
    void setVideoUpstreamEnabled(bool enabled);
    MediaStream* videoUpstreamMedia() const { return _videoUpstreamMedia; }
    // Read from a QPointer, so the result turns null once the stream object is destroyed; test it
    // on each use instead of keeping the raw pointer.
    VandrelStream* videoVandrelUpstream() const { return _videoVandrelUpstream; }
    bool screenUpstreamEnabled() const { return _screenUpstreamEnabled; }
    void setScreenUpstreamEnabled(bool enabled);
    MediaStream* screenUpstreamMedia() const { return _screenUpstreamMedia; }
    VandrelStream* screenVandrelUpstream() const { return _screenVandrelUpstream; }
    // Static, with no field of this class behind it: the value is kept outside the object and can
    // be asked for without an instance, though changing it needs one.
    static bool selfVideoDownstreamEnabled();
    void setSelfVideoDownstreamEnabled(bool enabled);
    bool enableVideoDownstreams() const { return _enableVideoDownstreams; }
    void setEnableVideoDownstreams(bool enable);
    static bool allowDuplicateDownstreams();
    void setAllowDuplicateDownstreams(bool allow);
    // Points at a member, so it is never null, must not be deleted and is valid no longer than the
    // manager.
    UpstreamHandler* audioUpstreamHandler() { return &_audioHandler; }
    static bool selfAudioDownstreamEnabled();
    void setSelfAudioDownstreamEnabled(bool enabled);
    bool muteAudioUpstream() const { return _muteAudioUpstream; }
    UpstreamHandler* videoFaceUpstreamHandler() { return &_faceHandler; }
    UpstreamHandler* videoScreenUpstreamHandler() { return &_screenHandler; }
    bool enableTranscription() const { return _enableTranscription; }

    QByteArray joinToken() const { return _joinToken; }
    MediaServerListHandler* serverList() { return &_serverList; }
    ThreadDelegator* audioThread() { return &_audioThread; }

    // A vandrel video downstream for `streamUrl`, child of the manager; null for an invalid URL.
    VandrelStream* createVandrelDownstream(const QUrl& streamUrl);
    // Hands `object` to "AudioStreamThread".
    void moveToAudioStreamThread(QObject* object);

signals:
    // Signals without an argument make the receiver read the property again; over a queued
    // connection it may then see a newer value than the one that raised the signal.
    void videoUpstreamEnabledChanged();
    void videoUpstreamMediaChanged();
    void videoVandrelUpstreamChanged();
    void screenUpstreamEnabledChanged();
    void screenUpstreamMediaChanged();
    void screenVandrelUpstreamChanged();
    void selfVideoDownstreamEnabledChanged();
    void enableVideoDownstreamsChanged();
    void allowDuplicateDownstreamsChanged();
    void selfAudioDownstreamEnabledChanged();
    void muteAudioUpstreamChanged(bool muted);
    void enableTranscriptionChanged(bool enabled);

    void selfUserAudioEncoderChanged(AudioEncoder* encoder);
    void destroyAllStreams();
    void destroyAllUpstreams();
    void joinTokenChanged(QByteArray token);
    // The manager has no field for the room or subroom id, so a receiver that needs one later must
    // store it. The join token differs: it is kept and can be read at any time through
    // joinToken().
    void roomIdChanged(QString roomId);
    void subroomIdChanged(QString subroomId);
    void audioUpstreamHasConnectionErrorChanged(bool hasError);
    void serviceError(ErrorInfo info);

public slots:
    void setSelfUser(const User* selfUser);
    void setJoinToken(QByteArray joinToken);
    // UpstreamHandler::requestAccessKeyChange carries the opaque bytes but no content type, so the
    // types listed here have to be matched to handlers before that signal is raised.
    void requestUpstreamAccessKeyChange(QList<StreamContent::Type> contentTypes, QByteArray opaqueData);
    void setMuteAudioUpstream(bool muted);
    void setEnableTranscription(bool enable);

public:
    void setVideoUpstreamMedia(MediaStream* media);
    void setScreenUpstreamMedia(MediaStream* media);
    // Unlike the face and screen media, the audio media has no field or getter here, so it cannot
    // be read back from the manager.
    void setAudioUpstreamMedia(const MediaStream* media);
    void updateFaceUpstream();
    void updateScreenUpstream();

private:
    // The members one vandrel upstream kind works on.
    struct VandrelSide {
        // The table stores bare pointers and owns no text, so the strings must live as long as the
        // table, as string literals do.
        const char* mediaLog;
        const char* destroyLog;
        const char* createLog;
        const char* field;
        // Pointers to members name a field without naming an object; this->*side.enabled picks the
        // flag of the current manager. A value that fits is
        // &StreamManager::_screenUpstreamEnabled.
        bool StreamManager::*enabled;
        QPointer<MediaStream> StreamManager::*media;
        QPointer<VandrelStream> StreamManager::*upstream;
        // Qt signals are ordinary member functions, so calling through this pointer emits the
        // signal. The type admits just signals without arguments.
        void (StreamManager::*mediaChanged)();
        void (StreamManager::*upstreamChanged)();
        UpstreamHandler StreamManager::*handler;
    };
    // One constant table per side is enough for any instance, because member pointers do not
    // depend on an object.
    static const VandrelSide faceSide;
    static const VandrelSide screenSide;

    void setUpstreamMedia(const VandrelSide& side, MediaStream* media);
    void updateVandrelUpstream(const VandrelSide& side);
    // Has the signature UpstreamHandler::Handoff asks for, apart from the object it is called on.
    void setupAudioUpstream(NetworkStream* stream);

    ShutdownMonitor _monitor;
    // Not owned: the QPointer becomes null when the user object goes away first.
    QPointer<const User> _selfUser;
    bool _screenUpstreamEnabled = false;
    QPointer<MediaStream> _screenUpstreamMedia;
    QPointer<VandrelStream> _screenVandrelUpstream;
    bool _videoUpstreamEnabled = false;
    QPointer<MediaStream> _videoUpstreamMedia;
    QPointer<VandrelStream> _videoVandrelUpstream;
    // Must stay declared before the three handlers. Members are built in this order and destroyed
    // in reverse, and a handler connects to the list in its constructor and keeps a raw pointer to
    // it.
    MediaServerListHandler _serverList;
    UpstreamHandler _audioHandler;
    UpstreamHandler _faceHandler;
    UpstreamHandler _screenHandler;
    QByteArray _joinToken;
    bool _enableTranscription = false;
    bool _muteAudioUpstream = false;
    ThreadDelegator _audioThread;
    // Starts true, while both upstream flags start false and wait for a setter call.
    bool _enableVideoDownstreams = true;
};
