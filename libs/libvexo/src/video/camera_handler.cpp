/*
 * Turns a camera into a stream of processed frames. A Qt or an OpenCV handler opens the camera and
 * feeds the shared sink; the base class passes the frames through the queue eliminator to
 * processVideoFrame, which applies blur or filter and emits videoFrameOut. Each processed frame
 * restarts the timeout timer, so recreateCamera is called when frames stop coming. The Qt handler
 * opens its camera when a preferred resolution arrives and picks the format by score, whereas the
 * OpenCV handler opens it from its own polling timer.
 */
#include "video/camera_handler.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <sstream>

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMetaEnum>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "core/flog.h"
#include "segmentation/ml_background_filter.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "video/background_blur_processor.h"
#include "video/v4l2_discovery_v4l2.h"
#include "video/video_clock.h"
#include "video/video_frame_queue_eliminator.h"

namespace {

// Taken around the creation and deletion of a QCamera, so that two handlers do not do either at
// the same time.
std::mutex cameraMutex;
// Shared by the OpenCV handlers, which therefore take turns. It is recursive because captureImage
// holds it while calling updateCameraResolution, which locks it again; a plain mutex would
// deadlock there.
std::recursive_mutex openCvMutex;
std::atomic<int> cameraTimeoutSeam { 0 };
std::atomic<int> retryIntervalSeam { 0 };

std::string printed(const VideoDeviceInfo::Data& data)
{
    std::ostringstream out;
    out << data;
    return out.str();
}

std::string sizeText(QSize size)
{
    return "QSize[" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "]";
}

std::string formatText(const CameraFormatRecord& format)
{
    std::ostringstream out;
    out << "QCameraFormat[" << format.resolution.width() << "x" << format.resolution.height() << ","
        << format.minFrameRate << "-" << format.maxFrameRate
        << "fps,pixelFormat=" << static_cast<int>(format.pixelFormat) << "]";
    return out.str();
}

std::string handlerObj(const CameraHandlerQt* handler)
{
    if (!handler) {
        return "CameraHandler{nullptr}";
    }
    std::ostringstream out;
    out << "CameraHandler{" << static_cast<const void*>(handler) << ",device=" << handler->device() << "}";
    return out.str();
}

} // namespace

// Zero or a negative value brings the built-in interval back. The timeout is read when a handler
// is constructed, so existing handlers keep theirs; the retry interval is read at each failed
// opening.
void CameraHandlerBase::setIntervalsForTesting(int cameraTimeout, int retryInterval)
{
    cameraTimeoutSeam = cameraTimeout;
    retryIntervalSeam = retryInterval;
}

int CameraHandlerBase::cameraTimeoutInterval()
{
    const int seam = cameraTimeoutSeam;
    return seam > 0 ? seam : cameraTimeoutMs;
}

int CameraHandlerBase::retryInterval()
{
    const int seam = retryIntervalSeam;
    return seam > 0 ? seam : CameraHandlerOpenCV::retryIntervalMs;
}

// The timeout timer and the sink have the handler as parent, so they follow it when it is moved to
// another thread.
CameraHandlerBase::CameraHandlerBase(const VideoDeviceInfo::Data& device, QObject* parent)
    : QObject(parent)
    , _device(device)
    , _cameraTimeoutTimer(this)
    , _eliminator(new VideoFrameQueueEliminator(this))
    , _sink(this)
{
    _cameraTimeoutTimer.setInterval(cameraTimeoutInterval());
    connect(&_cameraTimeoutTimer, &QTimer::timeout, this, &CameraHandlerBase::onCameraTimeout);
    // Restarting the timer here measures the timeout from the last frame that was actually
    // processed.
    _eliminator->setProcessFunction([this](const QVideoFrame& frame) {
        _cameraTimeoutTimer.start();
        processVideoFrame(frame);
    });
    connect(&_sink, &QVideoSink::videoFrameChanged, _eliminator, &VideoFrameQueueEliminator::pushFrame);
    // Without a settings manager (tools, tests) the filter stays at its disabled default.
    if (MLBackgroundFilterSettingsManager* manager = MLBackgroundFilterSettingsManager::instance()) {
        setMlFilterConfig(manager->settingsConfig());
        connect(manager, &MLBackgroundFilterSettingsManager::settingsConfigChanged, this,
            &CameraHandlerBase::setMlFilterConfig);
    }
}

CameraHandlerBase::~CameraHandlerBase() = default;

void CameraHandlerBase::onPreferredResolutionChanged(QSize resolution)
{
    _preferredResolution = resolution;
    FLOG_DEBUG << "preferred resolution changed" << flog::objField(this)
               << flog::field("device", printed(_device)) << flog::field("resolution", sizeText(resolution));
    updateCameraResolution();
}

// The processor exists exactly while the blur is enabled, and processVideoFrame uses its presence
// as the switch. Further enabled settings reuse the existing processor.
void CameraHandlerBase::setBackgroundBlurSettingsInfo(BackgroundBlurSettingsInfo settings)
{
    _blurSettingsInfo = settings;
    if (settings.enabled) {
        if (!_blurProcessor) {
            FLOG_INFO << "creating background blur processor" << flog::objField(this)
                      << flog::field("blurSettingsInfo", settings.toString());
            _blurProcessor = new BackgroundBlurProcessor(this);
        }
        _blurProcessor->setSettings(settings);
    } else if (_blurProcessor) {
        FLOG_INFO << "destroying background blur processor" << flog::objField(this)
                  << flog::field("blurSettingsInfo", settings.toString());
        delete _blurProcessor;
        _blurProcessor = nullptr;
    }
}

void CameraHandlerBase::setMlBlurRequired(bool required)
{
    if (required != _mlBlurRequired) {
        _mlBlurRequired = required;
        updateMlFilter();
    }
}

void CameraHandlerBase::setMlFilterConfig(MLBackgroundFilterSettings::Config config)
{
    if (config == _mlFilterConfig) {
        return;
    }
    _mlFilterConfig = config;
    updateMlFilter();
}

// The filter exists only while it is both required and enabled in the configuration. Both setters
// come through here, so either condition turning false deletes it, whatever the order of the
// changes.
void CameraHandlerBase::updateMlFilter()
{
    if (_mlBlurRequired && _mlFilterConfig.enabled) {
        if (!_mlFilter) {
            _mlFilter = new MLBackgroundFilter(this);
        }
        _mlFilter->setConfig(_mlFilterConfig);
    } else if (_mlFilter) {
        delete _mlFilter;
        _mlFilter = nullptr;
    }
}

// Takes one of three paths: without blur the frame passes through the filter, if there is one;
// with blur it is either turned upright first or used as it is. The first and the last path send
// the transforms along instead of applying them.
void CameraHandlerBase::processVideoFrame(const QVideoFrame& frame)
{
    VideoFrameTransforms transforms {};
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_BGRX8888:
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_XRGB8888:
        transforms.verticalFlip = true;
        break;
    default:
        break;
    }
    if (!_blurProcessor) {
        emit videoFrameOut(_mlFilter ? _mlFilter->processFrame(frame) : frame, transforms);
        return;
    }
    // The classic blur works on upright pictures: RGB frames arrive bottom-up and are turned
    // first; the blurred frame then needs no transform. It is never combined with the filter.
    if (transforms.verticalFlip || transforms.mirrored) {
        if (!_frameConverter) {
            _frameConverter = std::make_unique<VideoDataConverter>();
        }
        QVideoFrame upright;
        try {
            _frameConverter->convert(frame, transforms);
            upright = _frameConverter->toVideoFrame();
        } catch (flog::exception& e) {
            // Nothing is emitted for a frame that cannot be converted, so the captures keep their
            // previous one.
            FLOG_ERROR << std::move(e) << flog::objField(this);
            return;
        }
        emit videoFrameOut(_blurProcessor->processFrame(upright), VideoFrameTransforms {});
        return;
    }
    emit videoFrameOut(_blurProcessor->processFrame(frame), transforms);
}

void CameraHandlerBase::onCameraTimeout()
{
    FLOG_WARNING << "camera timed out" << flog::objField(this) << flog::field("device", printed(_device))
                 << flog::field("timeout", std::to_string(_cameraTimeoutTimer.interval()) + " ms");
    recreateCamera();
}

bool CameraFormatRecord::operator==(const CameraFormatRecord& other) const
{
    return resolution == other.resolution && minFrameRate == other.minFrameRate
        && maxFrameRate == other.maxFrameRate && pixelFormat == other.pixelFormat;
}

namespace cameraSettingsHelper {

// The order is a ranking: findBestFormatIndex uses the position in this list as its last
// tie-breaker, so moving an entry can change which format wins.
const QList<QVideoFrameFormat::PixelFormat>& supportedPixelFormats()
{
    static const QList<QVideoFrameFormat::PixelFormat> formats { QVideoFrameFormat::Format_YUYV,
        QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_NV21,
        QVideoFrameFormat::Format_XRGB8888, QVideoFrameFormat::Format_ARGB8888,
        QVideoFrameFormat::Format_XBGR8888, QVideoFrameFormat::Format_ABGR8888,
        QVideoFrameFormat::Format_BGRX8888, QVideoFrameFormat::Format_BGRA8888 };
    return formats;
}

namespace {

bool supported(const CameraFormatRecord& format)
{
    if (!supportedPixelFormats().contains(format.pixelFormat)) {
        return false;
    }
    // The rate is judged only when both ends are above 0. Rounding keeps 23.976 fps, which becomes
    // 24, while 15 fps is refused.
    if (format.minFrameRate > 0 && format.maxFrameRate > 0 && std::lround(format.maxFrameRate) < 24) {
        return false;
    }
    // Both limits are inclusive and tested separately: 1920x1080 passes, 2560x1440 fails on its
    // width.
    return format.resolution.width() <= 1920 && format.resolution.height() <= 1440;
}

} // namespace

QList<CameraFormatRecord> filterSupportedFormats(const QList<CameraFormatRecord>& formats)
{
    QList<CameraFormatRecord> kept;
    for (const CameraFormatRecord& format : formats) {
        if (supported(format)) {
            kept.append(format);
        }
    }
    return kept;
}

// Walks the list once and keeps the lowest score, comparing aspect, then size, then rate, then
// pixel format; a later criterion counts only when the earlier ones tie. In a complete tie the
// earlier entry stays. The index refers to the list as passed in, unsupported entries included,
// and is -1 when nothing fits.
int findBestFormatIndex(const QList<CameraFormatRecord>& formats, QSize preferred)
{
    struct Score {
        double aspect;
        double size;
        double rate;
        qsizetype rank;
    };
    const auto score = [&](const CameraFormatRecord& f) {
        const double w = f.resolution.width();
        const double h = f.resolution.height();
        Score s {};
        const bool hasPreferred = preferred.width() >= 1 && preferred.height() >= 1;
        s.aspect
            = hasPreferred && h > 0 ? std::abs(w / h - double(preferred.width()) / preferred.height()) : 0.0;
        // Small differences count as the same shape. Against 1280x720 (1.778), 1366x768 differs by
        // about 0.001 and becomes 0, while 640x480 (1.333) differs by 0.444 and loses to a 16:9
        // format.
        if (s.aspect < 0.05) {
            s.aspect = 0;
        }
        // Squared distance to the preferred size: for 1280x720, 960x540 scores 320 * 320 + 180 *
        // 180 = 134800 and beats 640x360 with 539200. Without a preference the negated area makes
        // the largest picture win.
        s.size = hasPreferred ? (w - preferred.width()) * (w - preferred.width())
                + (h - preferred.height()) * (h - preferred.height())
                              : -(w * h);
        // Closeness to 30 fps counts, not speed: 24 fps scores 6 and beats 60 fps, which scores
        // 30.
        s.rate = std::abs(double(f.maxFrameRate) - 30.0);
        s.rank = supportedPixelFormats().indexOf(f.pixelFormat);
        return s;
    };
    // qFuzzyCompare fails for zero; compare through 1 + value as Qt advises.
    const auto fuzzyEqual = [](double a, double b) { return qFuzzyCompare(1.0 + a, 1.0 + b); };
    int best = -1;
    Score bestScore {};
    for (int i = 0; i < formats.size(); ++i) {
        if (!supported(formats[i])) {
            continue;
        }
        const Score s = score(formats[i]);
        if (best < 0) {
            best = i;
            bestScore = s;
            continue;
        }
        bool better = false;
        if (!fuzzyEqual(s.aspect, bestScore.aspect)) {
            better = s.aspect < bestScore.aspect;
        } else if (s.size != bestScore.size) {
            better = s.size < bestScore.size;
        } else if (!fuzzyEqual(s.rate, bestScore.rate)) {
            better = s.rate < bestScore.rate;
        } else {
            better = s.rank < bestScore.rank;
        }
        if (better) {
            best = i;
            bestScore = s;
        }
    }
    if (best < 0) {
        FLOG_WARNING << "no camera format is supported for current camera";
    }
    return best;
}

CameraFormatRecord findBestFormat(const QList<CameraFormatRecord>& formats, QSize preferred)
{
    const int best = findBestFormatIndex(formats, preferred);
    return best < 0 ? CameraFormatRecord {} : formats[best];
}

CameraFormatRecord recordOf(const QCameraFormat& format)
{
    return { format.resolution(), format.minFrameRate(), format.maxFrameRate(), format.pixelFormat() };
}

// The records are built in the order of formats, so an index found in one list is valid in the
// other.
QCameraFormat findBestFormat(const QList<QCameraFormat>& formats, QSize preferred)
{
    QList<CameraFormatRecord> records;
    for (const QCameraFormat& format : formats) {
        records.append(recordOf(format));
    }
    const int best = findBestFormatIndex(records, preferred);
    return best < 0 ? QCameraFormat() : formats[best];
}

} // namespace cameraSettingsHelper

CameraHandlerQt::CameraHandlerQt(const VideoDeviceInfo::Data& device, QObject* parent)
    : CameraHandlerBase(device, parent)
    , _session(new QMediaCaptureSession(this))
{
    bool found = false;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(camera.id()) == device.uniqueName) {
            _cameraDevice = camera;
            found = true;
            break;
        }
    }
    if (!found) {
        throw FLOG_EXCEPTION("invalid cameraInfo given to CameraHandler")
            << flog::field("obj", handlerObj(this));
    }
    _session->setVideoSink(&_sink);
}

// The camera was created without a parent, so it has to be deleted explicitly.
CameraHandlerQt::~CameraHandlerQt()
{
    destroyCamera();
    FLOG_DEBUG << "destroying CameraHandler" << flog::field("obj", handlerObj(this));
}

void CameraHandlerQt::recreateCamera()
{
    destroyCamera();
    setupCamera();
}

void CameraHandlerQt::updateCameraResolution()
{
    setupCamera();
}

// Brings the camera in line with the preferred resolution: an empty size closes it, an open camera
// only has its format chosen again, and otherwise a new one is created, connected and started.
void CameraHandlerQt::setupCamera()
{
    if (_preferredResolution.width() < 1 || _preferredResolution.height() < 1) {
        FLOG_DEBUG << "empty preferred resolution during camera setup"
                   << flog::field("obj", handlerObj(this));
        destroyCamera();
        return;
    }
    if (_camera) {
        pickBestSettings();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(cameraMutex);
        _camera = new QCamera(_cameraDevice);
    }
    _session->setCamera(_camera);
    connect(_camera, &QCamera::activeChanged, this, &CameraHandlerQt::onCameraActiveChanged);
    connect(_camera, &QCamera::errorOccurred, this, &CameraHandlerQt::onCameraErrorOccured);
    QCamera* camera = _camera;
    connect(_camera, &QCamera::cameraFormatChanged, this, [camera] {
        FLOG_INFO << "camera format changed" << flog::objField(camera)
                  << flog::field(
                         "format", formatText(cameraSettingsHelper::recordOf(camera->cameraFormat())));
    });
    FLOG_INFO << "camera about to start" << flog::field("obj", handlerObj(this));
    pickBestSettings();
    // pickBestSettings can return without starting the camera: with no supported format, best is
    // null and equals the null _currentFormat. This call then starts the camera with its default
    // format.
    _camera->setActive(true);
    // Covers a camera that does not deliver even a first frame; otherwise the timer would start
    // only with a processed frame.
    _cameraTimeoutTimer.start();
}

void CameraHandlerQt::destroyCamera()
{
    if (_camera) {
        std::lock_guard<std::mutex> lock(cameraMutex);
        delete _camera;
        _camera = nullptr;
        // Forgetting the format makes pickBestSettings set it on the next camera, where it would
        // otherwise pass as already set.
        _currentFormat = QCameraFormat();
    }
    _cameraTimeoutTimer.stop();
}

void CameraHandlerQt::pickBestSettings()
{
    if (!_camera || _camera->error() != QCamera::NoError) {
        return;
    }
    const QCameraFormat best
        = cameraSettingsHelper::findBestFormat(_cameraDevice.videoFormats(), _preferredResolution);
    FLOG_DEBUG << "found preferred camera format" << flog::field("obj", handlerObj(this))
               << flog::field("format", formatText(cameraSettingsHelper::recordOf(best)));
    // Also ends the cycle with onCameraActiveChanged, which calls back here once the camera
    // becomes active: the second pass finds the format already set.
    if (best == _currentFormat) {
        FLOG_DEBUG << "current camera format is already the preferred one"
                   << flog::field("obj", handlerObj(this));
        return;
    }
    _camera->setCameraFormat(best);
    _currentFormat = best;
    _camera->setActive(true);
}

void CameraHandlerQt::onCameraActiveChanged(bool active)
{
    FLOG_DEBUG << "camera active changed" << flog::field("obj", handlerObj(this))
               << flog::field("active", active ? "yes" : "no")
               << flog::field("format",
                      formatText(cameraSettingsHelper::recordOf(
                          _camera ? _camera->cameraFormat() : QCameraFormat())));
    if (active) {
        pickBestSettings();
    }
}

// Only logs. Recovery is left to the timeout timer, which recreates the camera when frames stop;
// valueToKey returns null for a value outside the enum.
void CameraHandlerQt::onCameraErrorOccured(QCamera::Error error, QString errorString)
{
    const char* key = QMetaEnum::fromType<QCamera::Error>().valueToKey(error);
    FLOG_DEBUG << "camera error occured" << flog::field("obj", handlerObj(this))
               << flog::field("error", key ? key : "invalid") << flog::field("errorString", errorString);
}

CameraHandlerOpenCV::CameraHandlerOpenCV(const VideoDeviceInfo::Data& device, QObject* parent)
    : CameraHandlerBase(device, parent)
    , _captureTimer(this)
{
    connect(&_captureTimer, &QTimer::timeout, this, &CameraHandlerOpenCV::captureImage);
    // The first tick opens the camera, so that happens in the event loop of the handler's thread
    // and not in this constructor.
    _captureTimer.start(1);
}

CameraHandlerOpenCV::~CameraHandlerOpenCV()
{
    releaseCamera();
}

void CameraHandlerOpenCV::releaseCamera()
{
    std::lock_guard<std::recursive_mutex> lock(openCvMutex);
    delete _capture;
    _capture = nullptr;
}

// Closes the device only. The capture timer keeps running, and its next tick finds _capture null,
// opens the camera again and restarts the timeout.
void CameraHandlerOpenCV::recreateCamera()
{
    FLOG_DEBUG << "destroy opencv camera to recreate later" << flog::objField(this)
               << flog::field("device", printed(_device));
    _cameraTimeoutTimer.stop();
    releaseCamera();
}

// A QImage built on mat.data does not own the pixels, hence the copies: the image would dangle
// once the matrix is gone. mat.step is passed as the row length because rows may be padded. An
// empty matrix gives a null image.
QImage CameraHandlerOpenCV::imageFromMat(const cv::Mat& mat)
{
    if (mat.empty() || mat.cols < 1 || mat.rows < 1) {
        return {};
    }
    if (mat.type() == CV_8UC1) {
        return QImage(
            mat.data, mat.cols, mat.rows, static_cast<qsizetype>(mat.step), QImage::Format_Grayscale8)
            .copy();
    }
    if (mat.type() == CV_8UC4) {
        return QImage(mat.data, mat.cols, mat.rows, static_cast<qsizetype>(mat.step), QImage::Format_RGBA8888)
            .copy();
    }
    cv::Mat rgb;
    cv::cvtColor(mat, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888)
        .copy();
}

// One tick opens the camera if needed, then grabs a frame and pushes it into the sink, where the
// base class picks it up. A failed opening returns and is tried again after the retry interval. A
// failed grab is only logged and the timer goes on; if no frame gets through, the timeout releases
// the camera.
void CameraHandlerOpenCV::captureImage()
{
    VideoElapsedTimer elapsed;
    elapsed.start();
    std::lock_guard<std::recursive_mutex> lock(openCvMutex);
    if (!_capture) {
        _cameraTimeoutTimer.start();
        QString node;
        bool found = false;
        // The node is looked up by unique name at each opening, because Linux may give a camera
        // another /dev/video number when it is plugged in again.
        for (const VideoDeviceInfo::Data& entry : v4l2Discovery::discoverVideoDevices(true)) {
            if (entry.uniqueName == _device.uniqueName) {
                node = entry.nodePath;
                found = true;
                break;
            }
        }
        if (!found) {
            FLOG_ERROR << "cannot find camera device" << flog::objField(this)
                       << flog::field("device", printed(_device));
            _captureTimer.start(retryInterval());
            return;
        }
        _capture = new cv::VideoCapture(node.toStdString(), cv::CAP_V4L2);
        if (!_capture->isOpened()) {
            FLOG_ERROR << "failed to open camera" << flog::objField(this)
                       << flog::field("device", printed(_device)) << flog::field("deviceIndex", node);
            delete _capture;
            _capture = nullptr;
            _captureTimer.start(retryInterval());
            return;
        }
        // A camera opened anew delivers its own default size until it is told the wanted one.
        _openedResolution = QSize(-1, -1);
        updateCameraResolution();
        FLOG_DEBUG << "camera opened" << flog::objField(this)
                   << flog::field("size", sizeText(_openedResolution)) << flog::field("camera", _device.name);
    }
    cv::Mat mat;
    if (!_capture->grab()) {
        FLOG_ERROR << "Failed to grab the camera" << flog::objField(this);
    } else if (!_capture->retrieve(mat)) {
        FLOG_ERROR << "Failed to read frame from camera" << flog::objField(this);
    } else if (mat.empty()) {
        FLOG_ERROR << "Empty frame received from camera" << flog::objField(this);
    } else {
        _imageConverter.convert(imageFromMat(mat));
        _sink.setVideoFrame(_imageConverter.toVideoFrame());
        if (_imageConverter.size() != _openedResolution) {
            FLOG_INFO << "frame captured has different size than expected when camera was opened"
                      << flog::objField(this) << flog::field("expected", sizeText(_openedResolution))
                      << flog::field("actual", sizeText(_imageConverter.size()));
            // Remembering the delivered size logs a mismatch once rather than for each frame, and
            // gives updateCameraResolution the real size to compare with.
            _openedResolution = _imageConverter.size();
        }
        const qint64 took = elapsed.elapsed();
        // The time already spent is taken off the wait to keep a steady pace: after 10 ms of work
        // the timer waits pollPeriodMs - 10. Work longer than the period leaves a wait of 1 ms.
        _captureTimer.setInterval(took <= pollPeriodMs ? static_cast<int>(pollPeriodMs - took) : 1);
    }
}

// Unlike in the Qt handler, an empty size does not close the camera here; that happens when the
// handler is deleted. While the camera is closed nothing is done, since captureImage calls this
// again after opening it.
void CameraHandlerOpenCV::updateCameraResolution()
{
    if (_preferredResolution.width() < 1 || _preferredResolution.height() < 1) {
        return;
    }
    std::unique_lock<std::recursive_mutex> lock(openCvMutex);
    if (!_capture) {
        return;
    }
    // Only the requested height is used; the width is derived for 16:9 and made even. 640x480
    // gives 480 * 16 / 9 = 853, raised to 854, so 854x480 is asked for; a height of 720 gives
    // exactly 1280.
    const int height = _preferredResolution.height();
    int width = height * 16 / 9;
    if (width % 2 != 0) {
        ++width;
    }
    // Setting the size of a streaming camera restarts its stream, which every capture sharing it
    // would see as a pause: a request for the size it already delivers changes nothing.
    if (_openedResolution == QSize(width, height)) {
        return;
    }
    _capture->set(cv::CAP_PROP_FRAME_WIDTH, width);
    _capture->set(cv::CAP_PROP_FRAME_HEIGHT, height);
    // A driver may choose another size than the one asked for, so the result is read back and
    // remembered instead of the wish.
    _openedResolution = QSize(static_cast<int>(_capture->get(cv::CAP_PROP_FRAME_WIDTH)),
        static_cast<int>(_capture->get(cv::CAP_PROP_FRAME_HEIGHT)));
    if (_openedResolution != QSize(width, height)) {
        lock.unlock();
        FLOG_INFO << "camera preferred resolution is different than actual resolution" << flog::objField(this)
                  << flog::field("preferred", sizeText(QSize(width, height)))
                  << flog::field("actual", sizeText(_openedResolution))
                  << flog::field("camera", _device.name);
    }
}
