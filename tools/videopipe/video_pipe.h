#pragma once

// The pipeline of korvanta-videopipe: a capture device on its "CaptureThread", optionally a
// VideoEncoder into a VideoDecoder, optionally a recorder, and the JSON report on stdout.

#include <cstdio>
#include <memory>
#include <optional>

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThread>
#include <QTimer>

#include "shutdown/shutdown_handler.h"
#include "video/background_blur_settings.h"
#include "video/capture_device_base.h"
#include "video/camera_capture.h"
#include "video/capture_recorder.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_frame_source.h"
#include "video/video_capture.h"
#include "video/video_device_manager.h"
#include "video/video_thread_manager.h"

struct VideoPipeOptions {
    // "flag:<format text>", "files:<folder>", "camera:<unique name>", "screen:<n>",
    // "region:<x,y,w,h>[@<n>]" or "window:<id>"
    QString source;
    int fps = 30;
    QSize size { -1, -1 };
    std::optional<VideoCodec::Type> codec;
    int bitrate = 500000;
    bool layers = false;
    QString ivfPath;
    QString recordDir;
    int frames = -1; // all
    int seconds = 60;
    bool drawCursor = false;
    bool listDevices = false;
    // The classic background blur of a camera (radius, scale-down factor); off without a radius.
    double blurRadius = 0;
    int blurScaleDownFactor = 0;
};

class VideoPipe : public QObject {
    Q_OBJECT

public:
    VideoPipe(const VideoPipeOptions& options, ShutdownHandler& shutdown);
    ~VideoPipe() override;

    // Builds and starts the pipeline; false (with a message on stderr) when the source is unusable.
    bool start();
    // Prints every listed device as a JSON line once the window discovery is done, then ends.
    void listDevices();

signals:
    void finished();

private:
    void onCaptured(const QVideoFrame& frame);
    void onEncoded(const VideoFrameData& data);
    void onDecoded(const QVideoFrame& frame);
    void checkIdle();
    void finish();
    void writeIvfHeader(QSize size);
    // The front end over a listed device for the desktop and camera sources; false when unusable.
    bool startDeviceCapture();

    VideoPipeOptions _options;
    ShutdownHandler& _shutdown;
    VideoThreadManager _threads;
    QThread _captureThread;
    QPointer<CaptureDeviceBase> _device;
    std::unique_ptr<CameraAccessManager> _cameraAccess;
    std::unique_ptr<VideoDeviceManager> _manager;
    std::unique_ptr<VideoDeviceInfo> _ownDevice;
    std::unique_ptr<BackgroundBlurSettings> _blur;
    std::unique_ptr<VideoCapture> _capture;
    VideoFrameSource _source;
    std::unique_ptr<VideoEncoder> _encoder;
    std::unique_ptr<VideoDecoder> _decoder;
    std::unique_ptr<CaptureRecorder> _recorder;
    QFile _ivf;
    QSize _ivfSize;
    QTimer _idleTimer;
    QTimer _deadline;
    std::int64_t _lastOutputMs = 0;
    int _captured = 0;
    int _encoded = 0;
    int _decoded = 0;
    int _recorded = 0;
    int _keyframes = 0;
    bool _finishing = false;
};
