/*
 * Feeds resized frames to a segmentation network and turns its first output into an 8-bit mask.
 */
#include "segmentation/selfie_segmentation_model.h"

SelfieSegmentationModel::SelfieSegmentationModel(bool preferHWExecution)
    : SelfieSegmentationModel(QStringLiteral(":/ml_models/selfie_segmentation.onnx"), preferHWExecution)
{
}

SelfieSegmentationModel::SelfieSegmentationModel(const QString& modelFilePath, bool preferHWExecution)
    : AbstractORTSegmentationModelBHWC(modelFilePath, 1, 1, 1, 2, 3, preferHWExecution)
{
}

void SelfieSegmentationModel::preprocess(const cv::Mat& image, cv::Mat& preprocessed)
{
    resizeToInput(image, preprocessed);
}

void SelfieSegmentationModel::postprocess(const std::vector<std::vector<float>>& outputBuffers, cv::Mat& mask)
{
    outputTensorAsMat(outputBuffers, mask, 0);
    // With outputs from 0.2 to 0.6, 0.3 becomes 0.25 here and 64 below; a uniform mask becomes 0.
    cv::normalize(mask, mask, 0.0, 1.0, cv::NORM_MINMAX);
    mask.convertTo(mask, CV_8U, 255.0, 0.0);
}
