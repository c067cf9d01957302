/*
 * Makes a matrix usable from script code through properties that read it directly, so no shape
 * value is cached. All the properties share one change signal, raised on the destination after
 * copyTo or convertTo has written to it.
 */
#pragma once

// The image object of the image-processing scripts: one OpenCV matrix, its shape as properties.

#include <QJSValue>
#include <QObject>
#include <opencv2/core.hpp>

class CVMatWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int width READ width NOTIFY sizeChanged)
    Q_PROPERTY(int height READ height NOTIFY sizeChanged)
    Q_PROPERTY(int type READ type NOTIFY sizeChanged)
    Q_PROPERTY(int channels READ channels NOTIFY sizeChanged)
    Q_PROPERTY(int total READ total NOTIFY sizeChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY sizeChanged)
public:
    explicit CVMatWrapper(cv::Mat mat = cv::Mat(), QObject* parent = nullptr);

    // Changing the matrix through this reference does not emit sizeChanged; the caller has to do
    // that.
    cv::Mat& mat() { return _mat; }
    const cv::Mat& mat() const { return _mat; }

    // The wrapper a script value holds, or null.
    static CVMatWrapper* fromValue(const QJSValue& value);

    Q_INVOKABLE QJSValue clone() const;
    Q_INVOKABLE void copyTo(QJSValue dstValue);
    Q_INVOKABLE void convertTo(QJSValue dstValue, int rtype, double alpha = 1.0, double beta = 0.0) const;
    Q_INVOKABLE bool empty() const { return _mat.empty(); }
    Q_INVOKABLE int width() const { return _mat.cols; }
    Q_INVOKABLE int height() const { return _mat.rows; }
    Q_INVOKABLE int type() const { return _mat.type(); }
    Q_INVOKABLE int channels() const { return _mat.channels(); }
    // Counts pixels, not bytes or channel values: a 4 by 2 image with three channels gives 8.
    Q_INVOKABLE int total() const { return static_cast<int>(_mat.total()); }

signals:
    void sizeChanged();

private:
    cv::Mat _mat;
};
