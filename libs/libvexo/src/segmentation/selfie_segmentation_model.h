#pragma once

// The selfie-layout network: [1, 256, 256, 3] in, one person probability per pixel out, stretched
// to the frame's own minimum and maximum.

#include "segmentation/abstract_ort_segmentation_model.h"

class SelfieSegmentationModel : public AbstractORTSegmentationModelBHWC {
public:
    explicit SelfieSegmentationModel(bool preferHWExecution);

protected:
    SelfieSegmentationModel(const QString& modelFilePath, bool preferHWExecution);

    void preprocess(const cv::Mat& image, cv::Mat& preprocessed) override;
    void postprocess(const std::vector<std::vector<float>>& outputBuffers, cv::Mat& mask) override;
};
