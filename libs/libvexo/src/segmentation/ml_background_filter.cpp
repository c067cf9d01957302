/*
 * Replaces or blurs the background of video frames using a person mask from a segmentation model.
 * For each frame, processValidFrame converts the pixels to BGR, prepares a background, refreshes
 * the masks when needed, blurs the background and blends both layers into a new frame. Masks and
 * reference images persist between frames, so inference can be skipped while the picture hardly
 * changes. The blur can run on a pool thread while the masks are computed; until that task is
 * destroyed, the background member is empty and must not be used.
 */
#include "segmentation/ml_background_filter.h"

#include <algorithm>
#include <exception>
#include <list>

#include <QException>
#include <QFuture>
#include <QMetaEnum>
#include <QVideoFrameFormat>
#include <QtConcurrent/QtConcurrentRun>
#include <opencv2/imgproc.hpp>

#include "base/flog_network.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "segmentation/mediapipe_segmentation_model.h"
#include "segmentation/ml_processing_info.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/selfie_segmentation_model.h"
#include "video/video_data_converter.h"
#include "video/video_frame_mapper.h"

namespace {

// Shared by the pooled and the direct blur call, so both paths work at the same scale.
constexpr double blurScale = 0.65;

bool mlProcessingAvailable()
{
    return MLProcessingInfo::instance()->mlProcessingAvailable();
}

std::unique_ptr<AbstractORTSegmentationModel> getSegmentationModel(
    MLProcessingInfo::ModelType type, bool preferHWExecution)
{
    switch (type) {
    case MLProcessingInfo::SelfieSegmentation:
        return AbstractORTSegmentationModel::tryCreateNew<SelfieSegmentationModel>(preferHWExecution);
    case MLProcessingInfo::MediaPipe:
        return AbstractORTSegmentationModel::tryCreateNew<MediapipeSegmentationModel>(preferHWExecution);
    }
    // Reached only for a value outside the enum's cases, for which valueToKey may return null.
    const char* key = QMetaEnum::fromType<MLProcessingInfo::ModelType>().valueToKey(type);
    FLOG_CRITICAL << "Requested unknown ORT segmentation model type."
                  << flog::field("type", key ? key : "invalid")
                  << flog::field("preferHWExecution", preferHWExecution ? "yes" : "no");
    return {};
}

// Compares by peak signal-to-noise ratio, where higher means more alike: a root mean square
// difference of 2.55 gives 40 dB. The reference is replaced only when the images differ, so slow
// drift adds up against the old reference until it crosses the threshold. A threshold of zero or
// less switches the check off and drops the reference.
bool checkSimilarity(cv::Mat& previous, const cv::Mat& current, double threshold)
{
    if (threshold <= 0) {
        previous.release();
        return false;
    }
    if (!previous.empty() && previous.size() == current.size()
        && cv::PSNR(current, previous, 255.0) > threshold) {
        return true;
    }
    current.copyTo(previous);
    return false;
}

// The blur of one frame on Qt's global pool. Whatever happens on the calling thread, the
// destructor waits for the task and gives back what was set aside for it: the background (blurred
// or, when the task failed, as it was), the GPU buffers and nothing else.
class BackgroundTask {
public:
    BackgroundTask(cv::Mat& background, const cv::Mat& mask, cv::Mat& maskBuffer,
        const MLBackgroundFilterSettings::Config& config, DataStore<cv::UMat>& store)
        : _background(background)
        , _store(store)
    {
        // The task gets a private pool of three buffers, so the pool thread never touches the
        // shared store, which has no locking.
        _buffers.pushMany(store.takeMany(3));
        _local = std::move(background);
        background = cv::Mat();
        // The worker reads this copy, since the filter may replace its foreground mask while the
        // blur is running.
        mask.copyTo(maskBuffer);
        _future = QtConcurrent::run([this, &maskBuffer, config] {
            OpenCvBlurHelpers::resizeBlurUpscale(_local, maskBuffer, _local, config, _buffers, blurScale);
        });
    }
    ~BackgroundTask()
    {
        try {
            _future.waitForFinished();
        } catch (...) {
            // Reported by finish() when the frame got that far; the buffers come back either way.
        }
        restore();
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Waits; a failure of the task is raised here.
    void finish()
    {
        try {
            _future.waitForFinished();
        } catch (const QUnhandledException& e) {
            // Qt wraps exceptions that are not its own; unwrapping restores the original, so the
            // handler in processFrame logs the real message.
            if (e.exception()) {
                std::rethrow_exception(e.exception());
            }
            throw;
        }
    }

private:
    void restore()
    {
        if (_restored) {
            return;
        }
        _restored = true;
        // Puts the pixels back into the filter's member, which has been empty since the
        // constructor moved them out.
        std::swap(_background, _local);
        _store.pushMany(_buffers.takeMany(_buffers.size()));
    }

    cv::Mat& _background;
    DataStore<cv::UMat>& _store;
    DataStore<cv::UMat> _buffers;
    cv::Mat _local;
    QFuture<void> _future;
    bool _restored = false;
};

// Gives a taken mask buffer back on every path.
class MaskBufferLease {
public:
    explicit MaskBufferLease(DataStore<cv::Mat>& store)
        : _store(store)
        , _buffer(store.take())
    {
    }
    ~MaskBufferLease() { _store.push(std::move(_buffer)); }
    MaskBufferLease(const MaskBufferLease&) = delete;
    MaskBufferLease& operator=(const MaskBufferLease&) = delete;
    cv::Mat& get() { return *_buffer; }

private:
    DataStore<cv::Mat>& _store;
    std::unique_ptr<cv::Mat> _buffer;
};

} // namespace

MLBackgroundFilter::MLBackgroundFilter(QObject* parent)
    : QObject(parent)
{
}

MLBackgroundFilter::~MLBackgroundFilter() = default;

void MLBackgroundFilter::setJSContent(QByteArray, QString) { }

void MLBackgroundFilter::setModel(std::unique_ptr<AbstractORTSegmentationModel> model)
{
    _model = std::move(model);
}

void MLBackgroundFilter::setConfig(const MLBackgroundFilterSettings::Config& config)
{
    // A model is tied to its type and its hardware preference, so a change in either drops it and
    // lets the code below create another. If creation fails the model stays null, and the next
    // setConfig call tries again.
    if (_model
        && (config.modelType != _config.modelType || config.preferHWExecution != _config.preferHWExecution)) {
        _model.reset();
    }
    _config = config;
    if (mlProcessingAvailable()) {
        if (_config.enabled && !_model) {
            _model = getSegmentationModel(_config.modelType, _config.preferHWExecution);
        } else if (!_config.enabled) {
            _model.reset();
        }
    }
    updateBackgroundImage();
}

void MLBackgroundFilter::updateBackgroundImage()
{
    if (_config.backgroundImagePath.isEmpty()) {
        _backgroundImage.release();
        _scaledBackground.release();
        return;
    }
    QString path = _config.backgroundImagePath;
    path.remove(QStringLiteral("file:/"));
    path = utils::qrcUrlToResourcePath(path);
    QString error;
    cv::Mat image = loadImageAsMat(path, &error);
    if (image.empty()) {
        FLOG_WARNING << "Failed to load background image, using fallback"
                     << flog::objField(static_cast<const void*>(this))
                     << flog::field("backgroundImagePath", _config.backgroundImagePath)
                     << flog::field("error", error);
        // A small white image stands in, which prepareBackground scales up to the frame like any
        // other.
        image = cv::Mat(10, 10, CV_8UC3, cv::Scalar::all(255));
    }
    image.convertTo(_backgroundImage, CV_8U);
    // Forces a new scaled copy even when the frame size stays the same.
    _backgroundDirty = true;
}

// Hands back the input frame unchanged when filtering is off, no model exists, the frame is
// invalid or processing throws. A failure is logged once, and again only after a frame has
// succeeded in between, so a lasting error does not fill the log at frame rate.
QVideoFrame MLBackgroundFilter::processFrame(QVideoFrame frame)
{
    if (!mlProcessingAvailable() || !_config.enabled) {
        return frame;
    }
    if (!_model) {
        FLOG_WARNING << "no segmentation model (nullptr)" << flog::objField(static_cast<const void*>(this));
        return frame;
    }
    if (!frame.isValid()) {
        FLOG_WARNING << "invalid input frame" << flog::objField(static_cast<const void*>(this))
                     << flog::field("inputFrame", frame);
        return frame;
    }
    try {
        QVideoFrame result = processValidFrame(frame);
        _failureLogged = false;
        return result;
    } catch (const std::exception& e) {
        if (!_failureLogged) {
            FLOG_ERROR << "failed to process frame" << flog::objField(static_cast<const void*>(this))
                       << flog::field("error", e.what());
            _failureLogged = true;
        }
    } catch (...) {
        if (!_failureLogged) {
            FLOG_ERROR << "failed to process frame" << flog::objField(static_cast<const void*>(this))
                       << flog::field("error", "unknown exception");
            _failureLogged = true;
        }
    }
    return frame;
}

QVideoFrame MLBackgroundFilter::processValidFrame(const QVideoFrame& frame)
{
    const QSize size = frame.size();
    if (size.width() == 0 || size.height() == 0) {
        return QVideoFrame(frame);
    }
    if (_inputARGB.rows != size.height() || _inputARGB.cols != size.width()) {
        _inputARGB.create(size.height(), size.width(), CV_8UC4);
    }
    VideoDataConverter::convertFrom(
        frame, ARGBView { _inputARGB.data, static_cast<int>(_inputARGB.step[0]) }, VideoFrameTransforms {});
    cv::cvtColor(_inputARGB, _inputBGR, cv::COLOR_BGRA2BGR);

    // Masks and references of the old size cannot be combined with the new frame. Emptying them
    // makes the check further down compute new masks at once, whatever the frame counter says.
    if (size != _lastInputSize) {
        _lastInputSize = size;
        for (cv::Mat* m : { &_foregroundMask, &_foregroundMask3, &_backgroundMask3, &_previousSmoothedMask,
                 &_previousInput, &_previousRawMask, &_output, &_background }) {
            m->release();
        }
    }
    prepareBackground();

    // Declared before the task so that it is destroyed after it: the worker reads this buffer by
    // reference, and the task's destructor waits for the worker.
    MaskBufferLease maskBuffer(_maskBufferStore);
    std::unique_ptr<BackgroundTask> task;
    // The task uses the mask of an earlier frame, as this frame's is not ready yet. Without a mask
    // of matching size, as on the first frame, the blur runs directly after the mask update
    // instead.
    if (_config.asyncBackgroundProcessing && _config.blurSize >= 1 && !_foregroundMask.empty()
        && _foregroundMask.size() == _background.size()) {
        task = std::make_unique<BackgroundTask>(
            _background, _foregroundMask, maskBuffer.get(), _config, _gpuBufferStore);
    }

    const bool similar = checkSimilarity(_previousInput, _inputBGR, _config.imageSimilarityThreshold);
    bool updateDue = false;
    if (!similar) {
        // Only changed frames advance the counter. With a period of 3 it goes 1, 2, 0, so every
        // third changed frame is due; the lower bound of 1 prevents a division by zero and makes
        // each changed frame due.
        _frameCounter = (_frameCounter + 1) % std::max(_config.maskUpdatePeriod, 1);
        updateDue = _frameCounter == 0;
    }
    if (updateDue || _foregroundMask.empty() || _foregroundMask3.empty() || _backgroundMask3.empty()) {
        updateMasks();
    }

    if (task) {
        task->finish();
        // finish only waits and reports errors; destroying the task is what returns the
        // background, which compose needs.
        task.reset();
    } else {
        OpenCvBlurHelpers::resizeBlurUpscale(
            _background, _foregroundMask, _background, _config, _gpuBufferStore, blurScale);
    }

    compose();

    QVideoFrame output(
        QVideoFrameFormat(QSize(_output.cols, _output.rows), QVideoFrameFormat::Format_BGRA8888));
    {
        // The inner block ends the mapping before the frame is returned. Both row strides are
        // passed because the video frame may pad its rows differently from the matrix.
        VideoFrameMapper mapper(output, QVideoFrame::WriteOnly);
        const ARGBView source { _output.data, static_cast<int>(_output.step[0]) };
        ARGBView destination { mapper.bits(), output.bytesPerLine(0) };
        ARGBView::copyPixels(QSize(_output.cols, _output.rows), source, destination);
    }
    output.setStartTime(frame.startTime());
    output.setEndTime(frame.endTime());
    return output;
}

void MLBackgroundFilter::prepareBackground()
{
    if (_backgroundImage.empty()) {
        _inputBGR.copyTo(_background);
        return;
    }
    const int frameRows = _inputBGR.rows;
    const int frameCols = _inputBGR.cols;
    if (_backgroundDirty || _scaledBackground.rows != frameRows || _scaledBackground.cols != frameCols) {
        // The larger ratio makes the image cover the whole frame, and the excess is cropped
        // evenly. A 1000 by 500 image for a 640 by 480 frame gets 0.96, becomes 960 by 480 and
        // loses 160 columns on the left and on the right.
        const double s = std::max(static_cast<double>(frameRows) / _backgroundImage.rows,
            static_cast<double>(frameCols) / _backgroundImage.cols);
        const int width = static_cast<int>(std::lround(_backgroundImage.cols * s));
        const int height = static_cast<int>(std::lround(_backgroundImage.rows * s));
        cv::Mat resized;
        cv::resize(_backgroundImage, resized, cv::Size(width, height), 0, 0,
            s < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
        const int left = std::max(0, (width - frameCols) / 2);
        const int top = std::max(0, (height - frameRows) / 2);
        _scaledBackground = resized(cv::Rect(left, top, frameCols, frameRows));
        _backgroundDirty = false;
    }
    // Copied because the blur writes in place; the cached image must stay sharp for the next
    // frame.
    _scaledBackground.copyTo(_background);
}

void MLBackgroundFilter::updateMasks()
{
    _model->inferMask(_inputBGR, _rawMask);
    ++_inferenceCount;
    // The comparison comes first so that the reference is stored even while masks are missing. If
    // the raw mask has hardly changed, the finished masks are kept and the costlier refinement is
    // skipped.
    if (checkSimilarity(_previousRawMask, _rawMask, _config.maskSimilarityThreshold)
        && !_foregroundMask.empty() && !_foregroundMask3.empty() && !_backgroundMask3.empty()) {
        return;
    }
    ++_refinementCount;
    const cv::Size frameSize(_inputBGR.cols, _inputBGR.rows);
    cv::Mat refined = OpenCvBlurHelpers::convertAndBlurMask(_rawMask, frameSize, _config);
    if (refined.size() != frameSize) {
        FLOG_WARNING << "Autocorrecting wrong foreground mask size:"
                     << flog::field("processedForegroundMaskCols", refined.cols)
                     << flog::field("processedForegroundMaskRows", refined.rows)
                     << flog::field("expectedForegroundMaskCols", frameSize.width)
                     << flog::field("expectedForegroundMaskRows", frameSize.height);
        cv::resize(refined, refined, frameSize, 0, 0, cv::INTER_LINEAR);
    }
    if (_config.temporalSmoothing > 0) {
        if (_previousSmoothedMask.empty()) {
            refined.copyTo(_previousSmoothedMask);
        } else {
            // The setting is the weight of the past: at 0.7, a previous 200 and a new 100 give
            // 170. The blended result is stored as the next past value, so older masks fade out
            // gradually.
            cv::addWeighted(_previousSmoothedMask, _config.temporalSmoothing, refined,
                1.0 - _config.temporalSmoothing, 0.0, refined);
            refined.copyTo(_previousSmoothedMask);
        }
    }
    _foregroundMask = refined;
    cv::merge(std::vector<cv::Mat> { _foregroundMask, _foregroundMask, _foregroundMask }, _foregroundMask3);
    // The two masks add up to 255 in every pixel, so the blend in compose keeps the overall
    // brightness.
    cv::subtract(cv::Scalar::all(255), _foregroundMask3, _backgroundMask3);
}

void MLBackgroundFilter::compose()
{
    // Each mask value acts as a fraction of 255. With a mask of 51, a foreground of 200
    // contributes 40 and a background of 100 contributes 80, giving 120.
    cv::multiply(_background, _backgroundMask3, _weightedBackground, 1.0 / 255.0);
    cv::multiply(_inputBGR, _foregroundMask3, _weightedForeground, 1.0 / 255.0);
    cv::add(_weightedBackground, _weightedForeground, _output);
    // Adds a fully opaque alpha channel, as the output frame has four bytes per pixel.
    cv::cvtColor(_output, _output, cv::COLOR_BGR2BGRA);
}
