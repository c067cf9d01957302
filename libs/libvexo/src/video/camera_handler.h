#pragma once
// Camera handlers: each opens one physical camera, keeps it at the resolution its agent asks for,
// reopens it when it stays silent for 10 s, applies the classic background blur while the merged
// blur settings are on or else the machine-learning background filter while some capture wants
// it, and hands every finished frame out through videoFrameOut. The Qt handler
// opens the camera through Qt Multimedia; the OpenCV handler reads the V4L2 node through OpenCV
// on a thread of its own.
#include <memory>

#include <QCamera>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include "segmentation/ml_background_filter_settings.h"
#include "video/background_blur_settings_info.h"
#include "video/video_data_converter.h"
#include "video/video_device_info.h"

class BackgroundBlurProcessor;
class MLBackgroundFilter;
class VideoFrameQueueEliminator;
namespace cv {
class VideoCapture;
class Mat;
} // namespace cv

class CameraHandlerBase : public QObject {
    Q_OBJECT
public:
    static constexpr int cameraTimeoutMs = 10000;

    // Test seam: the camera timeout and the OpenCV handler's retry interval of handlers made from
    // now on; 0 restores the defaults (10000 and 5000 ms).
    static void setIntervalsForTesting(int cameraTimeout, int retryInterval);
    static int cameraTimeoutInterval();
    static int retryInterval();

    CameraHandlerBase(const VideoDeviceInfo::Data& device, QObject* parent);
    ~CameraHandlerBase() override;

    virtual bool usesOpenCV() const { return false; }
    virtual void recreateCamera() = 0;
    virtual void updateCameraResolution() = 0;

    void setBackgroundBlurSettingsInfo(BackgroundBlurSettingsInfo settings);
    void setMlBlurRequired(bool required);
    void setMlFilterConfig(MLBackgroundFilterSettings::Config config);

    const VideoDeviceInfo::Data& device() const { return _device; }
    QSize preferredResolution() const { return _preferredResolution; }
    bool mlBlurRequired() const { return _mlBlurRequired; }
    MLBackgroundFilter* mlFilter() const { return _mlFilter; }
    BackgroundBlurProcessor* blurProcessor() const { return _blurProcessor; }
    const BackgroundBlurSettingsInfo& blurSettingsInfo() const { return _blurSettingsInfo; }
    const MLBackgroundFilterSettings::Config& mlFilterConfig() const { return _mlFilterConfig; }
    const QTimer& cameraTimeoutTimer() const { return _cameraTimeoutTimer; }
    QVideoSink* videoSink() { return &_sink; }

signals:
    void videoFrameOut(QVideoFrame vf, VideoFrameTransforms frameTransforms);

public slots:
    void onPreferredResolutionChanged(QSize resolution);

protected slots:
    void onCameraTimeout();

protected:
    void processVideoFrame(const QVideoFrame& frame);
    void updateMlFilter();

    VideoDeviceInfo::Data _device;
    QSize _preferredResolution { -1, -1 };
    QTimer _cameraTimeoutTimer;
    BackgroundBlurProcessor* _blurProcessor = nullptr;
    BackgroundBlurSettingsInfo _blurSettingsInfo;
    VideoFrameQueueEliminator* _eliminator;
    QVideoSink _sink;
    MLBackgroundFilter* _mlFilter = nullptr;
    MLBackgroundFilterSettings::Config _mlFilterConfig;
    bool _mlBlurRequired = false;
    std::unique_ptr<VideoDataConverter> _frameConverter;
};

// One offered camera format as a plain record (Qt cannot build a QCameraFormat of its own).
struct CameraFormatRecord {
    QSize resolution;
    float minFrameRate = 0;
    float maxFrameRate = 0;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::Format_Invalid;
    bool operator==(const CameraFormatRecord& other) const;
};

namespace cameraSettingsHelper {
// The pixel formats a Qt camera may deliver, most preferred first.
const QList<QVideoFrameFormat::PixelFormat>& supportedPixelFormats();
QList<CameraFormatRecord> filterSupportedFormats(const QList<CameraFormatRecord>& formats);
// The index of the best format in `formats` for `preferred`, -1 when none is supported.
int findBestFormatIndex(const QList<CameraFormatRecord>& formats, QSize preferred);
CameraFormatRecord findBestFormat(const QList<CameraFormatRecord>& formats, QSize preferred);
QCameraFormat findBestFormat(const QList<QCameraFormat>& formats, QSize preferred);
CameraFormatRecord recordOf(const QCameraFormat& format);
} // namespace cameraSettingsHelper

class CameraHandlerQt : public CameraHandlerBase {
    Q_OBJECT
public:
    // Throws "invalid cameraInfo given to CameraHandler" when no Qt camera has the unique name.
    CameraHandlerQt(const VideoDeviceInfo::Data& device, QObject* parent);
    ~CameraHandlerQt() override;

    void recreateCamera() override;
    void updateCameraResolution() override;
    QCamera* camera() const { return _camera; }

private slots:
    void onCameraActiveChanged(bool active);
    void onCameraErrorOccured(QCamera::Error error, QString errorString);

private:
    void setupCamera();
    void destroyCamera();
    void pickBestSettings();

    QCameraFormat _currentFormat;
    QCamera* _camera = nullptr;
    QCameraDevice _cameraDevice;
    QMediaCaptureSession* _session;
};

class CameraHandlerOpenCV : public CameraHandlerBase {
    Q_OBJECT
public:
    static constexpr int pollPeriodMs = 33;
    static constexpr int retryIntervalMs = 5000;

    CameraHandlerOpenCV(const VideoDeviceInfo::Data& device, QObject* parent);
    ~CameraHandlerOpenCV() override;

    bool usesOpenCV() const override { return true; }
    void recreateCamera() override;
    void updateCameraResolution() override;

    bool isOpen() const { return _capture != nullptr; }
    QSize openedResolution() const { return _openedResolution; }
    const QTimer& captureTimer() const { return _captureTimer; }

    // A picture as an image that owns its pixels; null for an empty picture.
    static QImage imageFromMat(const cv::Mat& mat);

protected slots:
    void captureImage();

private:
    void releaseCamera();

    QTimer _captureTimer;
    cv::VideoCapture* _capture = nullptr;
    VideoDataConverter _imageConverter;
    QSize _openedResolution { -1, -1 };
};
