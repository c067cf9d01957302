#pragma once

// The MediaPipe-layout network: [1, 144, 256, 3] in, two raw class scores per pixel out; the
// person probability is the softmax of score 1.

#include "segmentation/abstract_ort_segmentation_model.h"

class MediapipeSegmentationModel : public AbstractORTSegmentationModelBHWC {
public:
    explicit MediapipeSegmentationModel(bool preferHWExecution);

protected:
    // Another network of the same layout (tests, benchmarks).
    MediapipeSegmentationModel(const QString& modelFilePath, bool preferHWExecution);

    void preprocess(const cv::Mat& image, cv::Mat& preprocessed) override;
    void postprocess(const std::vector<std::vector<float>>& outputBuffers, cv::Mat& mask) override;
};
