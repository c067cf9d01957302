/*
 * Blurs a camera frame and puts a sharp, soft-edged ellipse back into it. processFrame converts
 * the frame to 32-bit pixels, shrinks it, blurs it once or twice, enlarges it again and lets
 * blendCutout mix the sharp input in through the mask. The cutout and mask are computed lazily:
 * new settings or a new frame size set _geometryDirty, and the next processed frame rebuilds them
 * before blending. The working images are members that each frame overwrites, so one object can
 * process only one frame at a time.
 */
#include "video/background_blur_processor.h"

#include <algorithm>
#include <cmath>

#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include "core/flog.h"
#include "video/video_data_converter.h"

BackgroundBlurProcessor::BackgroundBlurProcessor(QObject* parent)
    : QObject(parent)
{
}

// Only marks the geometry as outdated, since the cutout also depends on the frame size, which is
// known in processFrame.
void BackgroundBlurProcessor::setSettings(const BackgroundBlurSettingsInfo& settings)
{
    if (settings == _settings) {
        return;
    }
    _settings = settings;
    _geometryDirty = true;
}

// The four bytes of a mask pixel are equal, so the first one stands for all. Positions outside the
// mask read as 0, which means fully blurred.
std::uint8_t BackgroundBlurProcessor::maskValue(int column, int row) const
{
    if (column < 0 || row < 0 || column >= _maskWidth || row >= _maskHeight) {
        return 0;
    }
    return _mask[static_cast<std::size_t>(row) * static_cast<std::size_t>(_maskStride)
        + static_cast<std::size_t>(column) * 4];
}

// Keeps the old pixels when size and format already match, so the callers must overwrite the whole
// image.
void BackgroundBlurProcessor::ensureSize(QImage& image, QSize size)
{
    if (image.size() != size || image.format() != QImage::Format_RGB32) {
        image = QImage(size, QImage::Format_RGB32);
    }
}

void BackgroundBlurProcessor::updateCutout(int w, int h)
{
    // The cutout's height is a percentage of the picture's width, and its width is 0.7 of that.
    // For 1000 by 600 with a size factor of 50 it is 350 by 500; offsets of 50 centre it at
    // columns 325 to 674 and rows 50 to 549.
    const double d = _settings.cutoutSizeFactor / 100.0 * w;
    const int cw = std::max(static_cast<int>(d * 0.7), 0);
    const int ch = std::max(static_cast<int>(d), 0);
    _x1 = static_cast<int>((w - cw) * static_cast<double>(_settings.cutoutXOffset) / 100.0);
    _y1 = static_cast<int>((h - ch) * static_cast<double>(_settings.cutoutYOffset) / 100.0);
    _x2 = _x1 + cw - 1;
    _y2 = _y1 + ch - 1;
    rebuildMask(cw, ch);
    _geometryDirty = false;
}

void BackgroundBlurProcessor::rebuildMask(int w, int h)
{
    // The mask depends on the cutout's size alone, so a change of offset moves it without a
    // rebuild.
    if (w == _maskWidth && h == _maskHeight) {
        return;
    }
    _maskWidth = w;
    _maskHeight = h;
    _maskStride = 4 * w;
    // Rows are padded to a multiple of 8 bytes: a width of 101 needs 404 bytes and gets 408.
    if (_maskStride % 8 != 0) {
        _maskStride += 8 - _maskStride % 8;
    }
    _mask.assign(static_cast<std::size_t>(_maskStride) * static_cast<std::size_t>(h), 0);
    _rowBuffer.assign(static_cast<std::size_t>(_maskStride), 0);
    // The longer side is scaled down to the shorter one, so that a plain circular distance draws
    // an ellipse touching all four sides of the cutout.
    float ox = 1.0f;
    float oy = 1.0f;
    if (w > h) {
        ox = static_cast<float>(h) / static_cast<float>(w);
    } else if (w < h) {
        oy = static_cast<float>(w) / static_cast<float>(h);
    }
    const int t = w / 2;
    const float v = static_cast<float>(w - t) * ox;
    if (h < 1) {
        return;
    }
    for (int j = 0; j < h; ++j) {
        std::uint8_t* row = _mask.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(_maskStride);
        const float dy = static_cast<float>(j - h / 2) * oy;
        for (int i = 0; i < w; ++i) {
            const float dx = static_cast<float>(i - t) * ox;
            const float r = std::sqrt(dx * dx + dy * dy) / v;
            // The mask is full up to half the radius and then falls linearly to 0 at the edge. At
            // r = 0.75, k is 0.5 and the stored byte 128.
            const float k = r <= 0.5f ? 1.0f : (r < 1.0f ? 2.0f - 2.0f * r : 0.0f);
            std::fill_n(row + 4 * i, 4, static_cast<std::uint8_t>(k * 255.0f + 0.5f));
        }
    }
}

QVideoFrame BackgroundBlurProcessor::processFrame(const QVideoFrame& frame)
{
    if (!frame.isValid() || _settings.radius < 1.0) {
        return frame;
    }
    const QSize size = frame.size();
    if (size.width() < 1 || size.height() < 1) {
        return frame;
    }
    ensureSize(_input, size);
    try {
        if (VideoDataConverter::convertFrom(frame, ARGBView { _input.bits(), static_cast<int>(_input.bytesPerLine()) }, {})
            != 0) {
            throw FLOG_EXCEPTION("frame conversion failed");
        }
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e) << flog::objField(this);
        return frame;
    }
    const int w = size.width();
    const int h = size.height();
    if (size != _frameSize) {
        _frameSize = size;
        // Four sums per pixel and a row more than the picture, plus room to align to 16 bytes.
        const std::size_t needed = (static_cast<std::size_t>(h) + 1) * static_cast<std::size_t>(w) * 4 + 4;
        if (_cumulativeSums.size() < needed) {
            _cumulativeSums.resize(needed, 0);
        }
        _geometryDirty = true;
    }
    if (_geometryDirty) {
        updateCutout(w, h);
    }

    int f = std::max(_settings.scaleDownFactor, 1);
    // Large pictures are shrunk one step more: with a factor of 4, 1920 by 1080 is divided by 5
    // and blurred at 384 by 216.
    if (std::min(w, h) >= 1080) {
        ++f;
    }
    // A picture smaller than the factor is blurred as it is.
    const QSize down = f <= 1 || w / f < 1 || h / f < 1 ? size : QSize(w / f, h / f);
    const QImage* source = &_input;
    if (down != size) {
        ensureSize(_scaledDown, down);
        libyuv::ARGBScale(_input.constBits(), static_cast<int>(_input.bytesPerLine()), w, h, _scaledDown.bits(),
            static_cast<int>(_scaledDown.bytesPerLine()), down.width(), down.height(),
            _settings.smoothDownscale ? libyuv::kFilterLinear : libyuv::kFilterNone);
        source = &_scaledDown;
    }
    _blurSize = down;

    // The start moves up by at most 15 bytes, which the four spare elements (16 bytes) cover. The
    // buffer is sized for the full frame, so it also holds the sums of a smaller one.
    auto* sums = reinterpret_cast<std::int32_t*>(
        (reinterpret_cast<std::uintptr_t>(_cumulativeSums.data()) + 15) & ~static_cast<std::uintptr_t>(15));
    const int radius = static_cast<int>(_settings.radius);
    const auto blur = [&](const QImage& from, QImage& to) {
        libyuv::ARGBBlur(from.constBits(), static_cast<int>(from.bytesPerLine()), to.bits(),
            static_cast<int>(to.bytesPerLine()), sums, 4 * down.width(), down.width(), down.height(), radius);
    };
    ensureSize(_blurred, down);
    // The second pass reads the first one's result, so it needs an image of its own to write to.
    if (_settings.blurTwice) {
        ensureSize(_firstPass, down);
        blur(*source, _firstPass);
        blur(_firstPass, _blurred);
    } else {
        blur(*source, _blurred);
    }

    QImage* blurredFull = &_blurred;
    if (down != size) {
        ensureSize(_scaledUp, size);
        libyuv::ARGBScale(_blurred.constBits(), static_cast<int>(_blurred.bytesPerLine()), down.width(),
            down.height(), _scaledUp.bits(), static_cast<int>(_scaledUp.bytesPerLine()), w, h,
            _settings.smoothUpscale ? libyuv::kFilterBilinear : libyuv::kFilterNone);
        blurredFull = &_scaledUp;
    }

    // The blurred pictures are made anew from every frame, so the cutout is blended straight
    // into the last of them.
    blendCutout(_input, *blurredFull);

    QVideoFrame out = videoFrameFromImage(*blurredFull);
    out.setStartTime(frame.startTime());
    out.setEndTime(frame.endTime());
    return out;
}

void BackgroundBlurProcessor::blendCutout(const QImage& sharp, QImage& result)
{
    const int w = result.width();
    const int h = result.height();
    const int firstRow = std::max(_y1, 0);
    const int lastRow = std::min(_y2, h - 1);
    // A cutout placed partly left or right of the picture is clipped like one past the top or
    // bottom: only its columns inside the picture are blended.
    const int firstColumn = std::max(_x1, 0);
    const int lastColumn = std::min(_x2, w - 1);
    const int width = lastColumn - firstColumn + 1;
    if (firstRow > lastRow || width < 1) {
        // A last index below the first marks an empty range, so the getters do not report the
        // previous frame's values.
        _blendedMaskRows = { 0, -1 };
        _blendedColumns = { 0, -1 };
        return;
    }
    _blendedMaskRows = { firstRow - _y1, lastRow - _y1 };
    _blendedColumns = { firstColumn, lastColumn };
    // Skips the mask columns left of the picture: with _x1 at -20 blending starts at column 0 and
    // at mask byte 80.
    const std::size_t maskOffset = static_cast<std::size_t>(firstColumn - _x1) * 4;
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::uint8_t* maskRow
            = _mask.data() + static_cast<std::size_t>(y - _y1) * static_cast<std::size_t>(_maskStride) + maskOffset;
        const std::uint8_t* sharpRow = sharp.constScanLine(y) + static_cast<std::size_t>(firstColumn) * 4;
        std::uint8_t* resultRow = result.scanLine(y) + static_cast<std::size_t>(firstColumn) * 4;
        // Multiplying by the mask scales colour and alpha alike, which gives the premultiplied
        // source that ARGBBlend expects. Where the mask is 255 the sharp pixel replaces the
        // blurred one, where it is 0 the blurred one stays. The strides can be 0 because each call
        // handles a single row.
        libyuv::ARGBMultiply(sharpRow, 0, maskRow, 0, _rowBuffer.data(), 0, width, 1);
        libyuv::ARGBBlend(_rowBuffer.data(), 0, resultRow, 0, resultRow, 0, width, 1);
    }
}
