#pragma once

// The image work of the background filter: the person mask's refinement, speck removal, the
// background blur at reduced size (on OpenCL when usable) and the softmax of raw class scores.

#include <opencv2/core.hpp>

#include "segmentation/data_store.h"
#include "segmentation/ml_background_filter_settings.h"

namespace OpenCvBlurHelpers {

cv::Mat convertAndBlurMask(
    const cv::Mat& rawMask, cv::Size targetSize, const MLBackgroundFilterSettings::Config& config);

void refineMask(cv::Mat& mask, bool processBackgroundMask, cv::Size targetSize,
    const MLBackgroundFilterSettings::Config& config);

void removeSmallBlobs(const cv::Mat& src, cv::Mat& dst, double minAreaFraction);

void resizeBlurUpscale(const cv::Mat& src, const cv::Mat& mask, cv::Mat& dst,
    const MLBackgroundFilterSettings::Config& config, DataStore<cv::UMat>& gpuBufferStore, double scale);

// The softmax of channel `channel` over the channels of a float picture, in base `base`. Each
// pixel's largest score is subtracted first, so large scores do not overflow.
void expSoftMask(const cv::Mat& src, cv::Mat& dst, int channel, double base);

// Kernel sizes derived from the config (odd, at least 1).
int smoothingKernelSize(double smoothingFactor);
int featheringKernelSize(double featheringFactor);
int cpuBlurKernelSize(int blurSize);

} // namespace OpenCvBlurHelpers
