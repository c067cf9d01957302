/*
 * Builds a test picture whose foreground is known exactly, carries BGR images into and out of
 * video frames, and measures results against that foreground. A scene goes through frameFromBgr to
 * the code under test, comes back through bgraFromFrame, and is then judged with the mask helpers.
 * Masks have one 8-bit channel with 255 inside and 0 outside. Nothing is random or kept between
 * calls, so equal sizes give equal pictures.
 */
#include "synthetic_scene.h"

#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "video/video_frame_mapper.h"

SyntheticScene makeSyntheticScene(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    SyntheticScene scene;
    scene.bgr.create(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y) {
        auto* row = scene.bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            // The waves stay within 28..228, 25..75 and 28..228, so saturate_cast only rounds.
            // Green never nears the figure's 204, which keeps the two distinct at every pixel.
            row[x] = cv::Vec3b(cv::saturate_cast<uchar>(128 + 100 * std::sin(x / 3.0)),
                cv::saturate_cast<uchar>(50 + 25 * std::cos(y / 4.0)),
                cv::saturate_cast<uchar>(128 + 100 * std::cos((x + y) / 5.0)));
        }
    }
    scene.figure = cv::Mat::zeros(h, w, CV_8UC1);
    // At 100x100 the head is centred on (50, 30) and reaches down to row 43, while the body starts
    // at row 42, so the two join into one figure.
    cv::ellipse(scene.figure, cv::Point(w / 2, h * 3 / 10), cv::Size(w / 10, h * 13 / 100), 0, 0, 360,
        cv::Scalar(255), cv::FILLED);
    cv::rectangle(scene.figure, cv::Point(w * 3 / 10, h * 42 / 100), cv::Point(w * 7 / 10, h - 1),
        cv::Scalar(255), cv::FILLED);
    // Painted through the mask itself, so picture and mask agree to the pixel.
    scene.bgr.setTo(cv::Scalar(51, 204, 77), scene.figure);
    return scene;
}

QVideoFrame frameFromBgr(const cv::Mat& bgr, QVideoFrameFormat::PixelFormat format)
{
    const QSize size(bgr.cols, bgr.rows);
    QVideoFrame frame(QVideoFrameFormat(size, format));
    // Must come before bits(), which is null on an unmapped frame.
    VideoFrameMapper mapper(frame, QVideoFrame::WriteOnly);
    if (format == QVideoFrameFormat::Format_BGRA8888) {
        // The view has the size and type cvtColor needs, so the result lands in the frame's own
        // memory instead of a new buffer.
        cv::Mat view(bgr.rows, bgr.cols, CV_8UC4, frame.bits(0), static_cast<size_t>(frame.bytesPerLine(0)));
        cv::cvtColor(bgr, view, cv::COLOR_BGR2BGRA);
        return frame;
    }
    cv::Mat i420;
    // This conversion needs an even width and height. Its planes are packed without padding: at
    // 4x4, Y takes 16 bytes, U starts at 16 and V at 20.
    cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
    const int w = bgr.cols;
    const int h = bgr.rows;
    const uchar* y = i420.data;
    const uchar* u = y + w * h;
    const uchar* v = u + (w / 2) * (h / 2);
    for (int r = 0; r < h; ++r) {
        // Copied row by row because the frame's lines may be longer than w.
        std::memcpy(frame.bits(0) + r * frame.bytesPerLine(0), y + r * w, static_cast<size_t>(w));
    }
    for (int r = 0; r < h / 2; ++r) {
        if (format == QVideoFrameFormat::Format_NV12) {
            uchar* uv = frame.bits(1) + r * frame.bytesPerLine(1);
            for (int c = 0; c < w / 2; ++c) {
                uv[2 * c] = u[r * (w / 2) + c];
                uv[2 * c + 1] = v[r * (w / 2) + c];
            }
        } else {
            std::memcpy(
                frame.bits(1) + r * frame.bytesPerLine(1), u + r * (w / 2), static_cast<size_t>(w / 2));
            std::memcpy(
                frame.bits(2) + r * frame.bytesPerLine(2), v + r * (w / 2), static_cast<size_t>(w / 2));
        }
    }
    return frame;
}

cv::Mat bgraFromFrame(QVideoFrame frame)
{
    VideoFrameMapper mapper(frame, QVideoFrame::ReadOnly);
    // The clone owns its pixels; the view beneath it is tied to the frame's mapping.
    return cv::Mat(
        frame.height(), frame.width(), CV_8UC4, frame.bits(0), static_cast<size_t>(frame.bytesPerLine(0)))
        .clone();
}

// Pixels above 127 count as set, and both masks need the same size. A shared 80 out of a combined
// 100 gives 0.8; two empty masks count as a perfect match.
double maskIoU(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat ba;
    cv::Mat bb;
    cv::threshold(a, ba, 127, 255, cv::THRESH_BINARY);
    cv::threshold(b, bb, 127, 255, cv::THRESH_BINARY);
    const double intersection = cv::countNonZero(ba & bb);
    const double unionArea = cv::countNonZero(ba | bb);
    return unionArea > 0 ? intersection / unionArea : 1.0;
}

cv::Mat insideBy(const cv::Mat& mask, int pixels)
{
    cv::Mat out;
    // A distance of 6 gives a 13x13 kernel. With the default border, the picture's edge does not
    // erode a figure that touches it.
    cv::erode(
        mask, out, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * pixels + 1, 2 * pixels + 1)));
    return out;
}

cv::Mat outsideBy(const cv::Mat& mask, int pixels)
{
    cv::Mat out;
    cv::dilate(
        mask, out, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * pixels + 1, 2 * pixels + 1)));
    // Inverting the grown mask leaves out the figure and a band of the given width around it.
    cv::bitwise_not(out, out);
    return out;
}

double gradientEnergy(const cv::Mat& bgr, const cv::Mat& region)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(grey, CV_64F);
    double energy = 0;
    for (int y = 1; y < grey.rows; ++y) {
        for (int x = 1; x < grey.cols; ++x) {
            // Both neighbours must lie in the region too, so the step across its border adds
            // nothing. A pixel of 100 with 90 to its left and 97 above adds 100 + 9 = 109. The
            // result is a sum, so it grows with the region's area.
            if (region.at<uchar>(y, x) && region.at<uchar>(y - 1, x) && region.at<uchar>(y, x - 1)) {
                const double dx = grey.at<double>(y, x) - grey.at<double>(y, x - 1);
                const double dy = grey.at<double>(y, x) - grey.at<double>(y - 1, x);
                energy += dx * dx + dy * dy;
            }
        }
    }
    return energy;
}
