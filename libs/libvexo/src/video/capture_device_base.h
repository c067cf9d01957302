#pragma once

// The base of every capture device: paces the device at the requested frame rate, asks it for one
// picture per tick, scales that into the size limits, emits it as a frame stamped with times,
// measures the frame rate reached and keeps the status.

#include <atomic>

#include <QObject>
#include <QSize>
#include <QTimer>
#include <QVideoFrame>

#include "video/video_clock.h"
#include "video/video_data_converter.h"

class CaptureDeviceBase : public QObject {
    Q_OBJECT

public:
    enum class Status { Stopped = 0, Starting = 1, Capturing = 2, Error = 3 };
    Q_ENUM(Status)
    enum class ErrorType { CapturingFailed = 0, Permission = 1 };
    Q_ENUM(ErrorType)

    explicit CaptureDeviceBase(QObject* parent = nullptr);

    Status status() const { return _status; }
    int captureId() const { return _captureId; }
    int fps() const { return _fps; }
    int actualFps() const { return _actualFps; }
    bool freezeCapture() const { return _freezeCapture; }
    bool pauseCapture() const { return _pauseCapture; }
    QSize frameSize() const { return _frameSize; }
    QSize maxFrameSize() const { return _maxFrameSize; }
    const QTimer& captureTimer() const { return _captureTimer; }

    // The size a picture of `source` is emitted at under the requested frame size and bound:
    // orientation follows the source, the bound keeps the aspect ratio, odd dimensions go up.
    static QSize targetSize(QSize source, QSize frameSize, QSize maxFrameSize);

    // Right before the owner schedules the device for deletion.
    virtual void aboutToBeDestroyed() { }

signals:
    void capturedRawFrame(QVideoFrame frame, VideoFrameTransforms frameTransforms);
    void capturedFrame(QVideoFrame frame);
    void error(CaptureDeviceBase::ErrorType error);
    void fpsChanged(int fps);
    void actualFpsChanged(int actualFps);
    void statusChanged(CaptureDeviceBase::Status newStatus);
    void freezeCaptureChanged(bool freezeCapture);
    void pauseCaptureChanged(bool pauseCapture);
    void frameSizeChanged(QSize frameSize);

public slots:
    void setFrameSize(QSize frameSize);
    void setMaxFrameSize(QSize maxFrameSize);
    void setFreezeCapture(bool newFreeze);
    void setPauseCapture(bool pause);
    void startCapture();
    void stopCapture();
    virtual void setFps(int newFps);

protected slots:
    // One tick; public to tests through a subclass.
    void performCapture();

protected:
    // The device fills `capturedData` with one picture; false when it has none this time.
    virtual bool captureFrame(VideoDataConverter& capturedData) = 0;
    void processCapturedFrame(VideoDataConverter& data);

private:
    void setStatus(Status status);

    Status _status = Status::Stopped;
    VideoDataConverter _capturedData;
    int _captureId;
    int _fps = 30;
    int _actualFps = 0;
    bool _freezeCapture = false;
    bool _pauseCapture = false;
    QTimer _captureTimer;
    int _frameCount = 0;
    VideoElapsedTimer _fpsTimer;
    VideoElapsedTimer _periodTimer;
    QSize _frameSize { -1, -1 };
    QSize _maxFrameSize { -1, -1 };
    VideoDataConverter _scaledData;
    QVideoFrame _lastFrame;
    bool _lastCaptureSucceeded = false;
    VideoElapsedTimer _capturingTimer;
};

Q_DECLARE_METATYPE(CaptureDeviceBase::Status)
Q_DECLARE_METATYPE(CaptureDeviceBase::ErrorType)
