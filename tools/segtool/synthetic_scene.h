#pragma once

// The synthetic camera picture of the segmentation tests, tool and benchmark: a figure (head and
// body) in the key colour the stand-in networks take for a person, on a textured background they
// take for background.

#include <QSize>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <opencv2/core.hpp>

struct SyntheticScene {
    cv::Mat bgr; // 8-bit BGR picture
    cv::Mat figure; // 8-bit mask, 255 on the figure
};

SyntheticScene makeSyntheticScene(QSize size);

// The picture as a frame of `format` (BGRA8888, NV12 or YUV420P).
QVideoFrame frameFromBgr(const cv::Mat& bgr, QVideoFrameFormat::PixelFormat format);
// A BGRA frame's pixels as BGRA.
cv::Mat bgraFromFrame(QVideoFrame frame);

// Intersection over union of two masks, each thresholded at 128.
double maskIoU(const cv::Mat& a, const cv::Mat& b);
// `mask` eroded (inside) or dilated and inverted (outside) by `pixels`.
cv::Mat insideBy(const cv::Mat& mask, int pixels);
cv::Mat outsideBy(const cv::Mat& mask, int pixels);
// The sum of squared horizontal and vertical differences of the grey picture under `region`.
double gradientEnergy(const cv::Mat& bgr, const cv::Mat& region);
