/*
 * Shapes the person mask and blurs the picture behind it. Mask refinement runs in a fixed order:
 * threshold, clear small blobs, smooth, scale to the target size, cut again, shrink and feather.
 * The background blur can work at reduced size, tries the OpenCL processor first, falls back to a
 * CPU stack blur that ignores the mask, and then restores the size. No state is kept here: the
 * caller supplies the matrices and the pool of GPU buffers.
 */
#include "segmentation/opencv_blur_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core/ocl.hpp>
#include <opencv2/imgproc.hpp>

#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/stack_blur.h"

namespace OpenCvBlurHelpers {

namespace {

// 4 becomes 5, 0 becomes 1, and -4 becomes -3 and then 1. An odd kernel has a centre pixel, so the
// blur does not shift the picture.
int oddAtLeastOne(int k)
{
    if (k % 2 == 0) {
        ++k;
    }
    return std::max(k, 1);
}

void binarise(cv::Mat& mask)
{
    cv::threshold(mask, mask, 128, 255, cv::THRESH_BINARY);
}

} // namespace

int smoothingKernelSize(double smoothingFactor)
{
    return oddAtLeastOne(static_cast<int>(smoothingFactor * 11 + 3));
}

int featheringKernelSize(double featheringFactor)
{
    return oddAtLeastOne(static_cast<int>(featheringFactor * 40));
}

int cpuBlurKernelSize(int blurSize)
{
    return oddAtLeastOne(blurSize);
}

cv::Mat convertAndBlurMask(
    const cv::Mat& rawMask, cv::Size targetSize, const MLBackgroundFilterSettings::Config& config)
{
    // refineMask works in place and copying a cv::Mat shares its pixels, so the clone is what
    // keeps the caller's raw mask intact.
    cv::Mat result = rawMask.clone();
    refineMask(result, true, targetSize, config);
    return result;
}

void refineMask(cv::Mat& mask, bool processBackgroundMask, cv::Size targetSize,
    const MLBackgroundFilterSettings::Config& config)
{
    cv::threshold(mask, mask, config.minMaskValue, 255,
        config.useMaskThresholding ? cv::THRESH_BINARY : cv::THRESH_TOZERO);
    removeSmallBlobs(mask, mask, config.minBlobAreaFrac);
    if (processBackgroundMask) {
        // Inverted only after the blob clearing, so that step sees the person as the bright area
        // in both modes.
        cv::bitwise_not(mask, mask);
    }
    if (config.smoothingFactor > 0) {
        const int k = smoothingKernelSize(config.smoothingFactor);
        stackBlur(mask, mask, cv::Size(k, k));
    }
    cv::resize(mask, mask, targetSize, 0, 0, cv::INTER_LINEAR);
    // Smoothing and linear scaling leave grey edges; cutting at 128 turns them into a crisp
    // outline at target size, which the feathering then softens by a set width.
    if ((config.useMaskThresholding || config.featheringFactor > 0) && config.smoothingFactor > 0) {
        binarise(mask);
    }
    if (config.featheringFactor > 0) {
        const int m = featheringKernelSize(config.featheringFactor);
        if (config.shrinkBeforeFeatheringFactor > 0) {
            // With m = 5 and a factor of 0.2 this is 1, and each 3x3 pass moves the edge by one
            // pixel. A product below 1 truncates to 0 and the mask stays as it is.
            const int iterations = static_cast<int>(m * config.shrinkBeforeFeatheringFactor);
            const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
            // Growing the background and eroding the person both shrink the person. The default
            // border value keeps pixels outside the picture from counting, so a person cut off by
            // the frame edge is not eaten away there.
            if (processBackgroundMask) {
                cv::dilate(mask, mask, element, cv::Point(-1, -1), iterations, cv::BORDER_CONSTANT,
                    cv::morphologyDefaultBorderValue());
            } else {
                cv::erode(mask, mask, element, cv::Point(-1, -1), iterations, cv::BORDER_CONSTANT,
                    cv::morphologyDefaultBorderValue());
            }
        }
        // A kernel of 5 turns a straight edge from 0 to 255 into the steps 51, 102, 153 and 204.
        cv::boxFilter(mask, mask, -1, cv::Size(m, m), cv::Point(-1, -1), true, cv::BORDER_REFLECT_101);
    }
    if (config.makeBinaryMask) {
        binarise(mask);
    }
    if (processBackgroundMask) {
        cv::bitwise_not(mask, mask);
    }
}

void removeSmallBlobs(const cv::Mat& src, cv::Mat& dst, double minAreaFraction)
{
    // Returning leaves dst untouched, which suits refineMask because it passes one matrix as both
    // source and destination.
    if (minAreaFraction <= 0 || minAreaFraction > static_cast<double>(src.total())) {
        return;
    }
    src.copyTo(dst);
    std::vector<std::vector<cv::Point>> contours;
    // Only outer contours are taken: holes count toward a blob's area, and a cleared blob is
    // filled with 0 across its whole outline.
    cv::findContours(dst, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const double minArea = minAreaFraction * static_cast<double>(dst.total());
    std::vector<std::vector<cv::Point>> small;
    for (auto& contour : contours) {
        if (cv::contourArea(contour) <= minArea) {
            small.push_back(std::move(contour));
        }
    }
    if (!small.empty()) {
        cv::drawContours(dst, small, -1, cv::Scalar(0), cv::FILLED, cv::LINE_8);
    }
}

void resizeBlurUpscale(const cv::Mat& src, const cv::Mat& mask, cv::Mat& dst,
    const MLBackgroundFilterSettings::Config& config, DataStore<cv::UMat>& gpuBufferStore, double scale)
{
    if (config.blurSize < 1) {
        if (&src != &dst) {
            src.copyTo(dst);
        }
        return;
    }
    // Read first, because dst may be src and the reduction below would change its size.
    const int rows = src.rows;
    const int cols = src.cols;
    if (scale >= 1) {
        if (&src != &dst) {
            src.copyTo(dst);
        }
    } else {
        cv::resize(src, dst, cv::Size(), scale, scale, cv::INTER_NEAREST);
    }

    bool blurred = false;
    if (config.preferOpenCL && cv::ocl::haveOpenCL() && OpenCVOCLProcessor::instance().isAvailable()) {
        auto buffers = gpuBufferStore.takeMany(3);
        auto it = buffers.begin();
        cv::UMat& picture = **it++;
        cv::UMat& maskBuffer = **it++;
        cv::UMat& output = **it;
        dst.copyTo(picture);
        int radius = config.blurSize;
        if (mask.size() == dst.size()) {
            mask.copyTo(maskBuffer);
        } else {
            // The OpenCL blur rejects a mask of another size. Nearest neighbour adds no new mask
            // values, and the radius shrinks along: 20 at scale 0.25 gives 5.
            cv::resize(mask, maskBuffer, dst.size(), 0, 0, cv::INTER_NEAREST);
            radius = static_cast<int>(config.blurSize * scale);
        }
        blurred = OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
            picture, maskBuffer, output, radius, static_cast<float>(config.blurItensityFactor));
        // The kernel writes to output, so after a failure dst still holds the unblurred picture
        // for the CPU path.
        if (blurred) {
            output.copyTo(dst);
        }
        gpuBufferStore.pushMany(std::move(buffers));
    }
    if (!blurred) {
        const int k = cpuBlurKernelSize(config.blurSize);
        stackBlur(dst, dst, cv::Size(k, 1));
        stackBlur(dst, dst, cv::Size(1, k));
    }
    if (dst.rows != rows || dst.cols != cols) {
        cv::resize(dst, dst, cv::Size(cols, rows), 0, 0, cv::INTER_LINEAR);
    }
}

void expSoftMask(const cv::Mat& src, cv::Mat& dst, int channel, double base)
{
    std::vector<cv::Mat> channels;
    cv::split(src, channels);
    // Cloned because channels.front() shares its pixels: cv::max would otherwise overwrite channel
    // 0 before it is used.
    cv::Mat largest = channels.front().clone();
    for (const cv::Mat& ch : channels) {
        cv::max(largest, ch, largest);
    }
    cv::Mat sum = cv::Mat::zeros(src.size(), CV_MAKETYPE(src.depth(), 1));
    // base^x is exp(x * ln(base)). With base 2 and scores 3 and 1, the shifted scores 0 and -2
    // give 1 and 0.25, so the results are 0.8 and 0.2. The largest channel gives 1, which keeps
    // the sum from being zero in the division.
    const double k = std::log(base);
    for (cv::Mat& ch : channels) {
        cv::subtract(ch, largest, ch);
        ch.convertTo(ch, -1, k);
        cv::exp(ch, ch);
        sum += ch;
    }
    cv::divide(channels.at(static_cast<std::size_t>(channel)), sum, dst, 1.0);
}

} // namespace OpenCvBlurHelpers
