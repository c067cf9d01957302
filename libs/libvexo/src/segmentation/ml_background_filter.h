#pragma once

// Turns a camera frame into one whose background is blurred or replaced: the person is cut out by
// a segmentation network, the mask refined, the background blurred under it (on a worker while the
// mask is computed, when asked) and person and background composed into a new BGRA frame.

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVideoFrame>
#include <opencv2/core.hpp>

#include "segmentation/abstract_ort_segmentation_model.h"
#include "segmentation/data_store.h"
#include "segmentation/ml_background_filter_settings.h"

class MLBackgroundFilter : public QObject {
    Q_OBJECT
public:
    explicit MLBackgroundFilter(QObject* parent = nullptr);
    ~MLBackgroundFilter() override;

    void setConfig(const MLBackgroundFilterSettings::Config& config);
    // The given frame unchanged, or a new BGRA frame; blocks until done.
    QVideoFrame processFrame(QVideoFrame frame);

    // Replaces the network (another network of the same layout: tools and tests).
    void setModel(std::unique_ptr<AbstractORTSegmentationModel> model);
    bool hasModel() const { return _model != nullptr; }
    const MLBackgroundFilterSettings::Config& config() const { return _config; }

    // What the last frames did, for tools and tests.
    int inferenceCount() const { return _inferenceCount; }
    int refinementCount() const { return _refinementCount; }
    const cv::Mat& foregroundMask() const { return _foregroundMask; }
    int pooledGpuBuffers() const { return _gpuBufferStore.size(); }
    int pooledMaskBuffers() const { return _maskBufferStore.size(); }

public slots:
    // Scripts are not hosted: the content is accepted and has no effect.
    void setJSContent(QByteArray content, QString filename);

private:
    QVideoFrame processValidFrame(const QVideoFrame& frame);
    void updateBackgroundImage();
    void prepareBackground();
    void updateMasks();
    void compose();

    MLBackgroundFilterSettings::Config _config;
    std::unique_ptr<AbstractORTSegmentationModel> _model;
    int _frameCounter = 0;
    cv::Mat _backgroundImage;
    cv::Mat _scaledBackground;
    bool _backgroundDirty = true;
    QSize _lastInputSize { -1, -1 };
    cv::Mat _inputARGB;
    cv::Mat _inputBGR;
    cv::Mat _previousInput;
    cv::Mat _rawMask;
    cv::Mat _previousRawMask;
    cv::Mat _foregroundMask;
    cv::Mat _previousSmoothedMask;
    cv::Mat _foregroundMask3;
    cv::Mat _backgroundMask3;
    cv::Mat _background;
    cv::Mat _output;
    cv::Mat _weightedBackground;
    cv::Mat _weightedForeground;
    DataStore<cv::UMat> _gpuBufferStore;
    DataStore<cv::Mat> _maskBufferStore;
    bool _failureLogged = false;
    int _inferenceCount = 0;
    int _refinementCount = 0;
};
