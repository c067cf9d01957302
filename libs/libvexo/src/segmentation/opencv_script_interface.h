#pragma once

// The `cv` object of the image-processing scripts: OpenCV operations on CVMatWrapper images.
// Every OpenCV step runs under a guard: a failure is reported through exceptionOccurred and the
// operation returns; nothing is thrown into the script engine.

#include <functional>

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

#include "segmentation/cv_mat_wrapper.h"

namespace openCVUtils {
// An 8-bit BGR picture read with Qt's image reader; empty and the reader's error on failure.
cv::Mat imread(const QString& filePath, QString* errorMsg);
// Writes an 8-bit picture of 3 or 4 channels (blue, green, red order) with Qt's image writer;
// the format follows the file name's suffix.
bool imwrite(const QString& filePath, const cv::Mat& mat, QString* errorMsg);
} // namespace openCVUtils

namespace utils {
int makeOdd(int k);
}

// A soft edge around the foreground of a mask: 0.5 on the edge, rising to 255 at maxDistance / 2
// inside and falling to 0 as far outside, curved by gamma; maxDistance <= 0 gives the binary mask.
cv::Mat featherMask(const cv::Mat& mask, float maxDistance, float gamma);

class CVImProcWrapper : public QObject {
    Q_OBJECT
public:
    enum class ThresholdType {
        THRESH_BINARY = 0,
        THRESH_BINARY_INV = 1,
        THRESH_TRUNC = 2,
        THRESH_TOZERO = 3,
        THRESH_TOZERO_INV = 4,
        THRESH_MASK = 7,
        THRESH_OTSU = 8,
        THRESH_TRIANGLE = 16,
    };
    Q_ENUM(ThresholdType)
    enum class RotateFlags { ROTATE_90_CLOCKWISE = 0, ROTATE_180 = 1, ROTATE_90_COUNTERCLOCKWISE = 2 };
    Q_ENUM(RotateFlags)

    explicit CVImProcWrapper(QObject* parent = nullptr);

    QStringList buildMethodInfos() const;

signals:
    void exceptionOccurred(QString message);

public:
    Q_INVOKABLE QJSValue methodInfos();
    Q_INVOKABLE void dumpMethodInfos(QString filePath);
    Q_INVOKABLE QJSValue newMat();
    Q_INVOKABLE void imread(QString filePath, QJSValue dstValue);
    Q_INVOKABLE void imwrite(QString filePath, QJSValue srcValue);
    Q_INVOKABLE void resize(QJSValue srcValue, QJSValue dstValue, int width, int height);
    Q_INVOKABLE void toGrayscale(QJSValue srcValue, QJSValue dstValue);
    Q_INVOKABLE void mul(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale = 1.0);
    Q_INVOKABLE void add(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale = 1.0);
    Q_INVOKABLE void sub(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale = 1.0);
    Q_INVOKABLE void rotate(QJSValue srcValue, QJSValue dstValue, int rotateCode);
    Q_INVOKABLE void flip(QJSValue srcValue, QJSValue dstValue, int flipCode);
    Q_INVOKABLE void bitwise_and(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue);
    Q_INVOKABLE void bitwise_or(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue);
    Q_INVOKABLE void bitwise_not(QJSValue srcValue, QJSValue dstValue, QJSValue maskValue);
    Q_INVOKABLE void bitwise_xor(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue);
    Q_INVOKABLE void invertGrayscale(QJSValue srcValue, QJSValue dstValue);
    Q_INVOKABLE void threshold(QJSValue srcValue, QJSValue dstValue, double thresh, double maxval, int type);
    Q_INVOKABLE void binaryThreshold(QJSValue srcValue, QJSValue dstValue, int threshold);
    Q_INVOKABLE void binaryThresholdInv(QJSValue srcValue, QJSValue dstValue, int threshold);
    Q_INVOKABLE void blur(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight);
    Q_INVOKABLE void gaussianBlur(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight,
        double sigmaX = 0.0, double sigmaY = 0.0);
    Q_INVOKABLE void stackBlur(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight);
    Q_INVOKABLE void medianBlur(QJSValue srcValue, QJSValue dstValue, int kSize);
    Q_INVOKABLE void bilateralFilter(
        QJSValue srcValue, QJSValue dstValue, int diameter, double sigmaColor, double sigmaSpace);
    Q_INVOKABLE void boxFilter(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight);
    Q_INVOKABLE void dilate(QJSValue srcValue, QJSValue dstValue, int iterations = 1);
    Q_INVOKABLE void erode(QJSValue srcValue, QJSValue dstValue, int iterations = 1);
    Q_INVOKABLE void fillHoles(QJSValue srcValue, QJSValue dstValue, int morphSize = 3);
    Q_INVOKABLE void filterBinaryContoursByArea(QJSValue srcValue, QJSValue dstValue, double minArea);
    Q_INVOKABLE void copyMasked(QJSValue srcValue, QJSValue dstValue, QJSValue maskValue, int dstX, int dstY,
        bool cropToContent = false);
    Q_INVOKABLE void cropToContent(QJSValue srcValue, QJSValue dstValue);
    Q_INVOKABLE void getFirstChannel(QJSValue srcValue, QJSValue dstValue);
    Q_INVOKABLE void normalize(QJSValue srcValue, QJSValue dstValue, double alpha, double beta, int normType);
    Q_INVOKABLE void cropBorders(
        QJSValue srcValue, QJSValue dstValue, int top, int bottom, int left, int right);
    Q_INVOKABLE void featherBinaryMask(
        QJSValue maskValue, QJSValue dstValue, float maxDistance = 30.0F, float gamma = 1.0F);
    Q_INVOKABLE void separatedAlphaWeightedBlur(
        QJSValue srcValue, QJSValue maskValue, QJSValue dstValue, int radius, float intensity = 0.3F);

private:
    // Runs one step; a failure is reported and false returned.
    bool guard(const std::function<void()>& step, const char* expression, const char* signature);
    void reportException(const char* signature, const QString& expression, const QString& error);
    void bitwise(const char* signature, QJSValue aValue, QJSValue bValue, QJSValue dstValue,
        QJSValue maskValue,
        const std::function<void(const cv::Mat&, const cv::Mat&, cv::Mat&, const cv::Mat&)>& op);
};
