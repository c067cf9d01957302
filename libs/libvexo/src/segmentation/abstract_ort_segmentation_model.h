#pragma once

// A segmentation network run by ONNX Runtime: one camera image in, an 8-bit person mask (255 =
// person) at the network's output resolution out. Session, names, shapes, buffers and tensors are
// made once at construction; per call only pre-processing, Run and post-processing happen.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <QString>
#include <opencv2/core.hpp>

#include "core/flog.h"
#include "segmentation/ort_api.h"

class AbstractORTSegmentationModel {
public:
    AbstractORTSegmentationModel(QString modelFilePath, int expectedInputCount, int expectedOutputCount,
        int heightIndex, int widthIndex, int channelIndex, bool preferHWExecution);
    virtual ~AbstractORTSegmentationModel();
    AbstractORTSegmentationModel(const AbstractORTSegmentationModel&) = delete;
    AbstractORTSegmentationModel& operator=(const AbstractORTSegmentationModel&) = delete;

    // Constructs the model; any construction failure becomes a critical record and null.
    template <typename Model>
    static std::unique_ptr<AbstractORTSegmentationModel> tryCreateNew(bool preferHWExecution)
    {
        try {
            return std::make_unique<Model>(preferHWExecution);
        } catch (const std::exception& e) {
            logCreationFailure(e);
        }
        return {};
    }

    // `image`: 8-bit BGR of any size; `mask` gets its own 8-bit single-channel pixels.
    void inferMask(const cv::Mat& image, cv::Mat& mask);

    const std::vector<std::vector<std::int64_t>>& inputShapes() const { return _inputShapes; }
    const std::vector<std::vector<std::int64_t>>& outputShapes() const { return _outputShapes; }

protected:
    virtual void preprocess(const cv::Mat& image, cv::Mat& preprocessed) = 0;
    virtual void fillInputTensor(const cv::Mat& preprocessed, std::vector<std::vector<float>>& inputBuffers)
        = 0;
    virtual void outputTensorAsMat(
        const std::vector<std::vector<float>>& outputBuffers, cv::Mat& out, int outputIndex)
        = 0;
    virtual void postprocess(const std::vector<std::vector<float>>& outputBuffers, cv::Mat& mask) = 0;

    static void logCreationFailure(const std::exception& e);

    QString _modelFilePath;
    bool _preferHWExecution;
    cv::Mat _preprocessed;
    int _expectedInputCount;
    int _expectedOutputCount;
    int _heightIndex;
    int _widthIndex;
    int _channelIndex;
    std::unique_ptr<Ort::Session> _session;
    std::vector<char*> _inputNamesOwned;
    std::vector<char*> _outputNamesOwned;
    std::vector<const char*> _inputNames;
    std::vector<const char*> _outputNames;
    std::vector<std::vector<std::int64_t>> _inputShapes;
    std::vector<std::vector<std::int64_t>> _outputShapes;
    std::vector<std::vector<float>> _outputBuffers;
    std::vector<std::vector<float>> _inputBuffers;
    std::vector<Ort::Value> _inputTensors;
    std::vector<Ort::Value> _outputTensors;

private:
    void releaseNames();
};

// Tensors in batch, height, width, channel order.
class AbstractORTSegmentationModelBHWC : public AbstractORTSegmentationModel {
public:
    using AbstractORTSegmentationModel::AbstractORTSegmentationModel;

protected:
    void fillInputTensor(const cv::Mat& preprocessed, std::vector<std::vector<float>>& inputBuffers) override;
    void outputTensorAsMat(
        const std::vector<std::vector<float>>& outputBuffers, cv::Mat& out, int outputIndex) override;
    // Resize to the input's height and width (bilinear) and scale to float 0..1.
    void resizeToInput(const cv::Mat& image, cv::Mat& preprocessed) const;
};
