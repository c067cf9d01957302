#pragma once

// The receiving side of one announced downstream of one participant (audio, face or screen
// video). Decides, again whenever an input changes, whether this client receives the stream now,
// opens the transport (a media-service NetworkStream, or for video a VandrelStream from the stream
// manager), couples it to a decoder and tears both down again. Main thread only; the audio
// downstream runs on the stream manager's audio thread and is reached through signals.

#include <chrono>
#include <ostream>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "audio/audio_decoder.h"
#include "media/media_statistics.h"
#include "media/media_stream.h"
#include "media/network_stream.h"
#include "media/stream_enums.h"
#include "media/stream_quality_selector.h"
#include "media/vandrel_stream.h"
#include "service/ref_counter.h"
#include "video/video_decoder.h"

class UserMedia : public QObject {
    Q_OBJECT
    Q_PROPERTY(StreamState::Type streamState READ streamState NOTIFY streamStateChanged)
    Q_PROPERTY(MediaStream* mediaStream READ mediaStream CONSTANT)
    Q_PROPERTY(MediaStatistics* statistics READ statistics CONSTANT)
    Q_PROPERTY(VandrelStream* videoDownstream READ videoDownstream NOTIFY videoDownstreamChanged)
    Q_PROPERTY(VideoDecoder* videoDecoder READ videoDecoder NOTIFY videoDecoderChanged)
    Q_PROPERTY(RefCounter* fetchDownstream READ fetchDownstream CONSTANT)
    Q_PROPERTY(StreamQualitySelector* streamQualitySelector READ streamQualitySelector CONSTANT)
    Q_PROPERTY(int jitterBufferDepth READ jitterBufferDepth NOTIFY jitterBufferDepthChanged)

public:
    // Grace time before an unwanted video downstream is cut off.
    static constexpr std::chrono::milliseconds defaultCutOffDelay { 1000 };
    // Test seam: the grace time of every UserMedia made afterwards.
    static void setCutOffDelayForTesting(std::chrono::milliseconds delay);

    UserMedia(MediaStream* mediaStream, MediaStatistics* statistics);
    ~UserMedia() override;

    const QString& id() const { return _id; }
    StreamState::Type streamState() const { return _streamState; }
    MediaStream* mediaStream() const { return _mediaStream; }
    MediaStatistics* statistics() const { return _statistics; }
    VandrelStream* videoDownstream() const { return _videoDownstream; }
    VideoDecoder* videoDecoder() const { return _videoDecoder; }
    RefCounter* fetchDownstream() { return &_fetchDownstream; }
    StreamQualitySelector* streamQualitySelector() { return &_streamQualitySelector; }
    int jitterBufferDepth() const { return _jitterBufferDepth; }
    float volume() const { return _volume; }
    bool muted() const { return _muted; }
    bool cutOffPending() const { return _cutOffTimer.isActive(); }
    // The audio downstream (on the audio thread; read its identity only). Null when none.
    NetworkStream* audioDownstream() const { return _audioDownstream ? _audioDownstreamStream : nullptr; }
    // The audio decoder, made with the first audio downstream and kept until this object goes (on
    // the audio thread; reach it through signals). Null before.
    AudioDecoder* audioDecoder() const { return _audioDecoder; }

signals:
    void videoDownstreamChanged();
    void audioDownstreamChanged();
    void videoDecoderChanged();
    void audioActivityChanged(bool active);
    void mutedChanged(bool muted);
    void volumeChanged(float volume);
    void streamAccessKeyChanged(QByteArray sak);
    void destroyNetworkStream();
    void audioDownstreamHasErrorChanged(bool hasError);
    void streamStateChanged();
    void jitterBufferDepthChanged(int jitterBufferDepth);
    void jitterBufferDepthWarning(int jitterBufferDepth);

public slots:
    void setVolume(float volume);
    void setMuted(bool muted);
    void onJitterBufferTick(bool lost, int jitterBufferDepth);

private slots:
    void audioDownstreamDestroyed(QObject* destroyed);
    void videoDownstreamDestroyed(QObject* destroyed);

private:
    friend std::ostream& operator<<(std::ostream& out, const UserMedia* media);

    bool ownerIsSelf() const;
    bool isAudio() const;
    bool isVideo() const;
    void setStreamState(StreamState::Type state);
    void updateAudioDownstream();
    void setAudioDownstream(NetworkStream* stream);
    bool shouldHaveVideoDownstream() const;
    void updateVideoDownstream();
    void createVideoVandrelStream();
    void setVideoDownstream(VandrelStream* stream);
    void createVideoNetworkStream();
    void recreateVideoDecoder();
    void destroyVideoDecoder();
    void createAudioDecoder();

    QString _id;
    StreamState::Type _streamState = StreamState::NoStream;
    QPointer<MediaStream> _mediaStream;
    QPointer<VandrelStream> _videoDownstream;
    VideoDecoder* _videoDecoder = nullptr;
    AudioDecoder* _audioDecoder = nullptr;
    // The audio downstream lives and dies on the audio thread, so it is watched as a plain QObject:
    // a QPointer<NetworkStream> read here while the stream dies there would hand out (downcast) a
    // half-destroyed object.
    QPointer<QObject> _audioDownstream;
    NetworkStream* _audioDownstreamStream = nullptr;
    MediaStatistics* _statistics;
    RefCounter _fetchDownstream;
    StreamQualitySelector _streamQualitySelector;
    QTimer _cutOffTimer;
    float _volume = 1.0f;
    bool _muted = false;
    int _jitterBufferDepth = 0;
};

// "UserMedia{id=VideoFace:x,streamState=NoStream}"
std::ostream& operator<<(std::ostream& out, const UserMedia* media);
