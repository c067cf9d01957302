#pragma once

// The classic background blur of a camera picture: scaled down, box-blurred once or twice,
// scaled back up, with the sharp picture blended back in through a soft elliptical mask around
// the presumed face. The working pictures and the mask stay allocated from frame to frame.

#include <cstdint>
#include <vector>

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QVideoFrame>

#include "video/background_blur_settings_info.h"

class BackgroundBlurProcessor : public QObject {
    Q_OBJECT

public:
    explicit BackgroundBlurProcessor(QObject* parent = nullptr);

    void setSettings(const BackgroundBlurSettingsInfo& settings);
    const BackgroundBlurSettingsInfo& settings() const { return _settings; }

    // The blurred frame, with the input's times; an invalid frame, a radius below 1 or a frame
    // that cannot be converted come back unchanged.
    QVideoFrame processFrame(const QVideoFrame& frame);

    // What the last processed frame used: the size of the picture the blur ran on, the sharp
    // rectangle (it may reach past the picture), the mask rows blended (first, last; empty when
    // none was) and the picture columns blended.
    QSize blurSize() const { return _blurSize; }
    QRect cutout() const { return QRect(QPoint(_x1, _y1), QPoint(_x2, _y2)); }
    QSize maskSize() const { return QSize(_maskWidth, _maskHeight); }
    int maskRowStride() const { return _maskStride; }
    std::uint8_t maskValue(int column, int row) const;
    QPoint blendedMaskRows() const { return _blendedMaskRows; }
    QPoint blendedColumns() const { return _blendedColumns; }

private:
    void updateCutout(int w, int h);
    void rebuildMask(int w, int h);
    static void ensureSize(QImage& image, QSize size);
    void blendCutout(const QImage& sharp, QImage& result);

    BackgroundBlurSettingsInfo _settings;
    QSize _frameSize { -1, -1 };
    int _x1 = 0;
    int _y1 = 0;
    int _x2 = -1;
    int _y2 = -1;
    int _maskWidth = -1;
    int _maskHeight = -1;
    int _maskStride = 0;
    std::vector<std::uint8_t> _mask;
    std::vector<std::uint8_t> _rowBuffer;
    QImage _input;
    QImage _scaledDown;
    QImage _blurred;
    QImage _firstPass;
    QImage _scaledUp;
    std::vector<std::int32_t> _cumulativeSums;
    bool _geometryDirty = false;
    QSize _blurSize;
    QPoint _blendedMaskRows { 0, -1 };
    QPoint _blendedColumns { 0, -1 };
};
