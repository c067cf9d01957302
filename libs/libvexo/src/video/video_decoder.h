#pragma once

// The end of one remote participant's video stream: hands each encoded frame to its decoder on a
// decoder thread and publishes the pictures that come back for the QML video outputs.

#include <QPointer>

#include "media/video_frame_data.h"
#include "video/decoder_base.h"
#include "video/video_codec.h"
#include "video/video_frame_source.h"

class VideoDecoder : public VideoFrameSource {
    Q_OBJECT
    Q_PROPERTY(VideoCodec::Type codec READ codec NOTIFY codecChanged)
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
    Q_PROPERTY(int keyframeCount READ keyframeCount NOTIFY keyframeCountChanged)

public:
    VideoDecoder(QString sourceId, QObject* parent = nullptr);
    ~VideoDecoder() override;

    VideoCodec::Type codec() const { return _codec; }
    int fps() const { return _fps; }
    int keyframeCount() const { return _keyframeCount; }
    const QString& sourceId() const { return _sourceId; }
    DecoderBase* decoder() const { return _decoder; }

signals:
    void frameSizeChanged();
    void codecChanged();
    void fpsChanged();
    void keyframeCountChanged();
    void videoDataOut(VideoFrameData videoData);

public slots:
    void videoDataIn(VideoFrameData videoData);

private slots:
    void decodedFrameIn(QVideoFrame videoFrame);
    void updateFpsCounter() { }

private:
    void createDecoder();

    QPointer<DecoderBase> _decoder;
    QString _sourceId;
    VideoCodec::Type _codec = VideoCodec::None;
    int _fps = 0;
    int _keyframeCount = 0;
};

// "VideoDecoder[sourceId=<id>]", "VideoDecoder[null]" for none.
std::ostream& operator<<(std::ostream& out, const VideoDecoder* decoder);
