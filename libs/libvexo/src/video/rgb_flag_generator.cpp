/*
 * Produces test pictures in a chosen format, and a camera that fails at intervals. A format text,
 * shared by the whole process under a mutex, is looked up among the image formats and then the
 * pixel formats. captureFrame then draws the bands with flagImage, or has flagFrame convert that
 * drawing to I420 and write it into a video frame through libyuv. BrokenDummyCapture is
 * independent of this: its timer flips a process-wide flag that makes its captureFrame fail.
 */
#include "video/rgb_flag_generator.h"

#include <atomic>
#include <mutex>

#include <QFont>
#include <QMetaEnum>
#include <QPainter>
#include <libyuv.h>

#include "core/flog.h"
#include "video/video_frame_mapper.h"

namespace {

std::mutex formatMutex;
// Hands out a reference to the shared text, so callers must hold formatMutex for as long as they
// use it.
QString& formatText()
{
    static QString text = QStringLiteral("Image_RGB32");
    return text;
}

// One flag for the whole process: two BrokenDummyCapture devices would both flip it, and a device
// created while it is set starts out broken.
std::atomic<bool> broken { false };

// Works for enums registered with Qt's meta-object system. Each declared key is taken, including
// Format_Invalid, so lists built here contain the value that lookUp also returns for no match.
template <typename Enum> QList<Enum> enumValues()
{
    QList<Enum> values;
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        values.append(static_cast<Enum>(meta.value(i)));
    }
    return values;
}

const QList<QImage::Format>& imageFormats()
{
    static const QList<QImage::Format> list = enumValues<QImage::Format>();
    return list;
}

// This Qt declares no meta-enum for pixel formats, so the keys are listed here in the enum's
// order, each spelled by the identifier itself: a name cannot drift from its value.
struct PixelFormatKey {
    QVideoFrameFormat::PixelFormat value;
    const char* key;
};

#define KORVANTA_PIXEL_FORMAT_KEY(name)                                                                      \
    {                                                                                                        \
        QVideoFrameFormat::name, #name                                                                       \
    }
constexpr PixelFormatKey pixelFormatKeys[] = {
    KORVANTA_PIXEL_FORMAT_KEY(Format_Invalid),
    KORVANTA_PIXEL_FORMAT_KEY(Format_ARGB8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_ARGB8888_Premultiplied),
    KORVANTA_PIXEL_FORMAT_KEY(Format_XRGB8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_BGRA8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_BGRA8888_Premultiplied),
    KORVANTA_PIXEL_FORMAT_KEY(Format_BGRX8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_ABGR8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_XBGR8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_RGBA8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_RGBX8888),
    KORVANTA_PIXEL_FORMAT_KEY(Format_AYUV),
    KORVANTA_PIXEL_FORMAT_KEY(Format_AYUV_Premultiplied),
    KORVANTA_PIXEL_FORMAT_KEY(Format_YUV420P),
    KORVANTA_PIXEL_FORMAT_KEY(Format_YUV422P),
    KORVANTA_PIXEL_FORMAT_KEY(Format_YV12),
    KORVANTA_PIXEL_FORMAT_KEY(Format_UYVY),
    KORVANTA_PIXEL_FORMAT_KEY(Format_YUYV),
    KORVANTA_PIXEL_FORMAT_KEY(Format_NV12),
    KORVANTA_PIXEL_FORMAT_KEY(Format_NV21),
    KORVANTA_PIXEL_FORMAT_KEY(Format_IMC1),
    KORVANTA_PIXEL_FORMAT_KEY(Format_IMC2),
    KORVANTA_PIXEL_FORMAT_KEY(Format_IMC3),
    KORVANTA_PIXEL_FORMAT_KEY(Format_IMC4),
    KORVANTA_PIXEL_FORMAT_KEY(Format_Y8),
    KORVANTA_PIXEL_FORMAT_KEY(Format_Y16),
    KORVANTA_PIXEL_FORMAT_KEY(Format_P010),
    KORVANTA_PIXEL_FORMAT_KEY(Format_P016),
    KORVANTA_PIXEL_FORMAT_KEY(Format_SamplerExternalOES),
    KORVANTA_PIXEL_FORMAT_KEY(Format_Jpeg),
    KORVANTA_PIXEL_FORMAT_KEY(Format_SamplerRect),
    KORVANTA_PIXEL_FORMAT_KEY(Format_YUV420P10),
};
#undef KORVANTA_PIXEL_FORMAT_KEY

// Checks that entry i holds the enum value i and that none is missing at the end. shortName
// indexes the table directly by value, so a gap or a swap would give formats the wrong names.
constexpr bool pixelFormatKeysInEnumOrder()
{
    int index = 0;
    for (const PixelFormatKey& entry : pixelFormatKeys) {
        if (entry.value != index++) {
            return false;
        }
    }
    return index == QVideoFrameFormat::NPixelFormats;
}
static_assert(pixelFormatKeysInEnumOrder(), "one key per pixel format, in the enum's order");

const QList<QVideoFrameFormat::PixelFormat>& pixelFormats()
{
    static const QList<QVideoFrameFormat::PixelFormat> list = [] {
        QList<QVideoFrameFormat::PixelFormat> values;
        for (const PixelFormatKey& entry : pixelFormatKeys) {
            values.append(entry.value);
        }
        return values;
    }();
    return list;
}

QString withoutPrefix(QString key)
{
    if (key.startsWith(QLatin1String("Format_"))) {
        key.remove(0, 7);
    }
    return key;
}

QString shortName(QImage::Format value)
{
    return withoutPrefix(QString::fromLatin1(QMetaEnum::fromType<QImage::Format>().valueToKey(value)));
}

QString shortName(QVideoFrameFormat::PixelFormat value)
{
    // Guards the table index below; a value outside the enum gets an empty name.
    if (value < 0 || value >= QVideoFrameFormat::NPixelFormats) {
        return {};
    }
    return withoutPrefix(QString::fromLatin1(pixelFormatKeys[value].key));
}

// The prefixes keep the two enums apart where they share a key: Image_RGBA8888 is an image format,
// VideoFrame_RGBA8888 a pixel format.
const QString imagePrefix = QStringLiteral("Image_");
const QString pixelPrefix = QStringLiteral("VideoFrame_");

// The prefix must match exactly, while case is ignored in the rest: "Image_rgb32" finds
// Format_RGB32 but "image_RGB32" finds nothing.
template <typename Enum>
Enum lookUp(const QString& text, const QString& prefix, const QList<Enum>& list, Enum none)
{
    if (!text.startsWith(prefix)) {
        return none;
    }
    const QString rest = text.mid(prefix.size());
    for (Enum value : list) {
        if (shortName(value).compare(rest, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return none;
}

QFont infoFont()
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("Cascadia Mono"), QStringLiteral("Helvetica"), QStringLiteral("Courier") });
    font.setPointSize(15);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return font;
}

} // namespace

RGBFlagGenerator::RGBFlagGenerator()
    : CaptureDeviceBase(nullptr)
{
    startCapture();
}

QString RGBFlagGenerator::imageFormatString()
{
    // The text is copied while the lock is held, so the caller's string is unaffected by a later
    // change.
    std::lock_guard<std::mutex> lock(formatMutex);
    return formatText();
}

QImage::Format RGBFlagGenerator::imageFormatFromString(const QString& text)
{
    return lookUp(text, imagePrefix, imageFormats(), QImage::Format_Invalid);
}

QVideoFrameFormat::PixelFormat RGBFlagGenerator::pixelFormatFromString(const QString& text)
{
    return lookUp(text, pixelPrefix, pixelFormats(), QVideoFrameFormat::Format_Invalid);
}

QString RGBFlagGenerator::formatStringFor(QImage::Format format)
{
    return imagePrefix + shortName(format);
}

QString RGBFlagGenerator::formatStringFor(QVideoFrameFormat::PixelFormat format)
{
    return pixelPrefix + shortName(format);
}

bool RGBFlagGenerator::setImageFormatString(const QString& name)
{
    std::lock_guard<std::mutex> lock(formatMutex);
    // This comparison is case-sensitive although the lookup is not: after "Image_RGB32", the text
    // "Image_rgb32" counts as a change, is stored as written and returns true.
    if (name == formatText()) {
        return false;
    }
    // A text is accepted if either enum knows it. "Image_Invalid" is refused, since its lookup
    // yields the same value as no match.
    if (imageFormatFromString(name) == QImage::Format_Invalid
        && pixelFormatFromString(name) == QVideoFrameFormat::Format_Invalid) {
        FLOG_ERROR << "unknown format string" << flog::field("formatName", name);
        return false;
    }
    formatText() = name;
    return true;
}

QImage RGBFlagGenerator::flagImage(QSize size, QImage::Format format, bool labels, QStringList lines)
{
    QImage image(size, format);
    QPainter painter;
    // An empty size gives a null image, and QPainter cannot paint on some formats, such as indexed
    // ones; either way the caller gets a null image to test for.
    if (image.isNull() || !painter.begin(&image)) {
        return {};
    }
    lines.append(QStringLiteral("Format: ") + shortName(format));
    lines.append(QStringLiteral("Size: %1x%2").arg(size.width()).arg(size.height()));
    QFont bandFont(QStringLiteral("Courier"), 30, 700, false);
    bandFont.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    painter.setFont(bandFont);
    const int h3 = size.height() / 3;
    const Qt::GlobalColor colours[] = { Qt::red, Qt::green, Qt::blue };
    const char* names[] = { "Red", "Green", "Blue" };
    for (int i = 0; i < 3; ++i) {
        // A QRect built from two points includes both, hence the - 1. At 640x480 the bands cover
        // rows 0 to 159, 160 to 319 and 320 to 479.
        const QRect band(QPoint(0, h3 * i), QPoint(size.width() - 1, h3 * (i + 1) - 1));
        painter.fillRect(band, colours[i]);
        if (labels) {
            // Each name is written in a darker shade of its own band: a factor of 260 divides the
            // brightness by 2.6, so 255 becomes about 98.
            painter.setPen(QColor(colours[i]).darker(260));
            painter.drawText(band, Qt::AlignCenter, QString::fromLatin1(names[i]));
        }
    }
    if (labels) {
        painter.setFont(infoFont());
        painter.setPen(Qt::black);
        painter.drawText(image.rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop,
            lines.join(QLatin1Char('\n')));
    }
    painter.end();
    return image;
}

// Draws the flag in RGB32, lets the converter turn it into I420 planes and writes these in the
// requested layout. When no valid frame can be made, the result is a picture with an explanation
// if labels are wanted, else an invalid frame.
QVideoFrame RGBFlagGenerator::flagFrame(QSize size, QVideoFrameFormat::PixelFormat format, bool labels)
{
    QStringList lines { QStringLiteral("VideoFormat: ") + shortName(format) };
    VideoDataConverter converter;
    converter.convert(flagImage(size, QImage::Format_RGB32, labels, lines));
    // The converter's size, not the requested one, describes the planes read below, so the frame
    // is created with it.
    const QSize s = converter.size();
    QVideoFrame frame(QVideoFrameFormat(s, format));
    if (frame.isValid() && toLibyuvFormat(format)) {
        // QVideoFrame gives access to its bytes only while mapped, so the mapper has to outlive
        // the copying below.
        VideoFrameMapper mapper(frame, QVideoFrame::WriteOnly);
        const int w = s.width();
        const int h = s.height();
        const uint8_t* y = converter.y();
        const uint8_t* u = converter.u();
        const uint8_t* v = converter.v();
        uchar* p0 = frame.bits(0);
        // The target stride comes from the frame, since its rows may be padded. The source planes
        // are read as tightly packed: at width 640, 640 bytes per Y row and 320 per U or V row.
        const int s0 = frame.bytesPerLine(0);
        switch (*toLibyuvFormat(format)) {
        // NV21 and NV12 both put the chroma in a single interleaved second plane; NV21 stores V
        // first, NV12 U first.
        case LibyuvFormat::NV21:
            libyuv::I420ToNV21(y, w, u, w / 2, v, w / 2, p0, s0, frame.bits(1), frame.bytesPerLine(1), w, h);
            break;
        case LibyuvFormat::NV12:
            libyuv::I420ToNV12(y, w, u, w / 2, v, w / 2, p0, s0, frame.bits(1), frame.bytesPerLine(1), w, h);
            break;
        case LibyuvFormat::UYVY:
            libyuv::I420ToUYVY(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        case LibyuvFormat::YUY2:
            libyuv::I420ToYUY2(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        case LibyuvFormat::I420:
            libyuv::I420Copy(y, w, u, w / 2, v, w / 2, p0, s0, frame.bits(1), frame.bytesPerLine(1),
                frame.bits(2), frame.bytesPerLine(2), w, h);
            break;
        // libyuv names its 32-bit formats by the order within a little-endian word, so its ARGB
        // lies in memory as B, G, R, A. Match these cases by byte order and not by similar Qt
        // names.
        case LibyuvFormat::BGRA:
            libyuv::I420ToBGRA(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        case LibyuvFormat::RGBA:
            libyuv::I420ToRGBA(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        case LibyuvFormat::ARGB:
            libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        case LibyuvFormat::ABGR:
            libyuv::I420ToABGR(y, w, u, w / 2, v, w / 2, p0, s0, w, h);
            break;
        }
    }
    if (frame.isValid()) {
        return frame;
    }
    if (!labels) {
        return {};
    }
    lines = QStringList { QStringLiteral("VideoFormat: ") + shortName(format),
        QStringLiteral("Format: RGB32"), QStringLiteral("Size: %1x%2").arg(size.width()).arg(size.height()),
        QStringLiteral("Got invalid video frame from conversion") };
    // The explanation has a fixed size and format, whatever was requested; the requested size
    // appears only in its text.
    QImage text(640, 480, QImage::Format_RGB32);
    text.fill(Qt::black);
    QPainter painter(&text);
    painter.setFont(infoFont());
    painter.setPen(Qt::white);
    painter.drawText(
        text.rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
    painter.end();
    VideoDataConverter fallback;
    fallback.convert(text);
    return fallback.toVideoFrame();
}

bool RGBFlagGenerator::captureFrame(VideoDataConverter& data)
{
    // Read once, so both lookups below judge the same text even if another thread sets a new one
    // meanwhile.
    const QString text = imageFormatString();
    const QImage::Format imageFormat = imageFormatFromString(text);
    if (imageFormat != QImage::Format_Invalid) {
        const QImage image = flagImage(QSize(640, 480), imageFormat, true);
        // The text may name a format that QPainter cannot draw on; the capture then fails on each
        // tick until another format is set.
        if (image.isNull()) {
            return false;
        }
        data.convert(image);
        return true;
    }
    const QVideoFrameFormat::PixelFormat pixelFormat = pixelFormatFromString(text);
    if (pixelFormat != QVideoFrameFormat::Format_Invalid) {
        const QVideoFrame frame = flagFrame(QSize(640, 480), pixelFormat, true);
        if (!frame.isValid()) {
            return false;
        }
        data.convert(frame, VideoFrameTransforms {});
        return true;
    }
    return false;
}

BrokenDummyCapture::BrokenDummyCapture()
    : CaptureDeviceBase(nullptr)
    , _breakTimer(this)
{
    startCapture();
    connect(&_breakTimer, &QTimer::timeout, this, &BrokenDummyCapture::toggleBreakCamera);
    // The timer repeats, so working and broken spells alternate: starting from a clear flag, a
    // lone device fails from 15 to 30 seconds, then recovers.
    _breakTimer.start(15000);
}

bool BrokenDummyCapture::isBroken()
{
    return broken.load();
}

bool BrokenDummyCapture::captureFrame(VideoDataConverter& data)
{
    if (broken.load()) {
        return false;
    }
    QImage image(640, 480, QImage::Format_RGB32);
    // The colour changes for the last 200 ms before a break, so at 14.9 seconds, with 100 ms left,
    // the picture is red instead of green. The isActive test keeps a stopped timer from counting
    // as about to break. The countdown to a recovery never gets here, since a broken device has
    // already returned.
    const bool aboutToBreak = _breakTimer.isActive() && videoclock::remainingTime(_breakTimer) < 200;
    image.fill(QColor(aboutToBreak ? "#FF425E" : "#40FFAC"));
    data.convert(image);
    return true;
}

void BrokenDummyCapture::toggleBreakCamera()
{
    const bool nowBroken = !broken.load();
    broken.store(nowBroken);
    FLOG_DEBUG << "broken dummy capture is break toggled" << flog::field("currentlyBroken", nowBroken);
}
