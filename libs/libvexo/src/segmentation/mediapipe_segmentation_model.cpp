/*
 * Turns a camera image into the network's input and its two-score output into an 8-bit mask.
 */
#include "segmentation/mediapipe_segmentation_model.h"

#include "segmentation/opencv_blur_helpers.h"

MediapipeSegmentationModel::MediapipeSegmentationModel(bool preferHWExecution)
    : MediapipeSegmentationModel(QStringLiteral(":/ml_models/mediapipe.onnx"), preferHWExecution)
{
}

MediapipeSegmentationModel::MediapipeSegmentationModel(const QString& modelFilePath, bool preferHWExecution)
    : AbstractORTSegmentationModelBHWC(modelFilePath, 1, 1, 1, 2, 3, preferHWExecution)
{
}

void MediapipeSegmentationModel::preprocess(const cv::Mat& image, cv::Mat& preprocessed)
{
    resizeToInput(image, preprocessed);
}

void MediapipeSegmentationModel::postprocess(
    const std::vector<std::vector<float>>& outputBuffers, cv::Mat& mask)
{
    outputTensorAsMat(outputBuffers, mask, 0);
    OpenCvBlurHelpers::expSoftMask(mask, mask, 1, 2.718281828459045);
    // Until here the mask may still view the output buffer; changing the depth allocates separate
    // pixels. A probability of 0.2 becomes 51.
    mask.convertTo(mask, CV_8U, 255.0, 0.0);
}
