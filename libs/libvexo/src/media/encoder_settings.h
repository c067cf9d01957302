#pragma once

// One encoder step (codec, bitrate, frame rate, frame size) and a named ladder of steps for one
// codec. Bitrates are bits per second.

#include <memory>
#include <vector>

#include <QObject>
#include <QSize>

#include "media/video_frame_data.h"

class EncoderSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(VideoCodec::Type codec READ codec CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(int bitrate READ bitrate WRITE setBitrate NOTIFY bitrateChanged)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(QSize frameSize READ frameSize WRITE setFrameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(bool bitrateDirty READ bitrateDirty NOTIFY bitrateDirtyChanged)
    Q_PROPERTY(bool fpsDirty READ fpsDirty NOTIFY fpsDirtyChanged)
    Q_PROPERTY(bool frameSizeDirty READ frameSizeDirty NOTIFY frameSizeDirtyChanged)
    Q_PROPERTY(bool isDefault READ isDefault CONSTANT)

public:
    static constexpr int minBitrate = 500;
    static constexpr int maxBitrate = 100000000;
    static constexpr int minFps = 1;
    static constexpr int maxFps = 60;

    EncoderSettings(int index, VideoCodec::Type codec, int bitrate, int fps, const QSize& frameSize,
        bool isDefault, QObject* parent = nullptr);

    // The process-wide default step (64x48, 1 fps, 1000 bit/s), which refuses every change.
    static EncoderSettings* defaultSettings();

    VideoCodec::Type codec() const { return _codec; }
    int index() const { return _index; }
    int bitrate() const { return _bitrate; }
    int fps() const { return _fps; }
    QSize frameSize() const { return _frameSize; }
    bool bitrateDirty() const { return _bitrateDirty; }
    bool fpsDirty() const { return _fpsDirty; }
    bool frameSizeDirty() const { return _frameSizeDirty; }
    bool isDefault() const { return _isDefault; }

    void setBitrate(int bitrate);
    void setFps(int fps);
    void setFrameSize(const QSize& frameSize);

signals:
    void bitrateChanged(int bitrate);
    void fpsChanged();
    void frameSizeChanged();
    void bitrateDirtyChanged();
    void fpsDirtyChanged();
    void frameSizeDirtyChanged();

private slots:
    void updateDirtyFlags();

private:
    bool refuseDefault() const;

    int _index;
    VideoCodec::Type _codec;
    int _bitrate;
    int _fps;
    QSize _frameSize;
    int _initialBitrate;
    int _initialFps;
    QSize _initialFrameSize;
    bool _bitrateDirty = false;
    bool _fpsDirty = false;
    bool _frameSizeDirty = false;
    bool _isDefault;
};

class EncoderProfile : public QObject {
    Q_OBJECT
public:
    explicit EncoderProfile(VideoCodec::Type codec, QObject* parent = nullptr);

    VideoCodec::Type codec() const { return _codec; }
    // Puts the step at its index (growing the ladder) and hands back the step it replaced.
    std::unique_ptr<EncoderSettings> addEncoderSettings(std::unique_ptr<EncoderSettings> step);
    EncoderSettings* encoderSettingsAt(int index) const;
    // The step with the highest bitrate not above maxBitrate; without one, the lowest step.
    EncoderSettings* encoderSettingsForBitrate(int maxBitrate) const;

private:
    VideoCodec::Type _codec;
    std::vector<EncoderSettings*> _steps; // owned through the QObject children
};
