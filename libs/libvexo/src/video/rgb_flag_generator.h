#pragma once

// Test capture devices: three labelled colour bands in any image or pixel format (chosen by one
// process-wide format text), and a device that breaks and recovers every 15 seconds.

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QVideoFrameFormat>

#include "video/capture_device_base.h"

class RGBFlagGenerator : public CaptureDeviceBase {
    Q_OBJECT

public:
    RGBFlagGenerator();

    static QString imageFormatString();
    // False for the text already set and for a text that names no format (logged).
    static bool setImageFormatString(const QString& name);

    // The format a text names, QImage::Format_Invalid / Format_Invalid when none.
    static QImage::Format imageFormatFromString(const QString& text);
    static QVideoFrameFormat::PixelFormat pixelFormatFromString(const QString& text);
    // The text that names a format: the prefix and the format's key without "Format_".
    static QString formatStringFor(QImage::Format format);
    static QString formatStringFor(QVideoFrameFormat::PixelFormat format);

    // The flag picture as an image and as a frame (exposed for the tool and the tests).
    static QImage flagImage(QSize size, QImage::Format format, bool labels, QStringList lines = {});
    static QVideoFrame flagFrame(QSize size, QVideoFrameFormat::PixelFormat format, bool labels);

protected:
    bool captureFrame(VideoDataConverter& data) override;
};

class BrokenDummyCapture : public CaptureDeviceBase {
    Q_OBJECT

public:
    BrokenDummyCapture();

    static bool isBroken();
    const QTimer& breakTimer() const { return _breakTimer; }

protected:
    bool captureFrame(VideoDataConverter& data) override;

private slots:
    void toggleBreakCamera();

private:
    QTimer _breakTimer;
};
