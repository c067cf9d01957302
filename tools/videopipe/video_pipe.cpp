/*
 * Moves frames from one source through an optional encoder and decoder and an optional recorder,
 * counting them at each stage. Generated and file sources run as a device on the capture thread,
 * while desktop and camera sources come through a VideoCapture front end; both feed onCaptured(),
 * which sets the frame on the source the encoder reads. Encoded frames are reported on stdout,
 * written to the IVF file if asked for, and decoded again. Each stage stamps a shared time of last
 * output, from which a timer judges when the work has run dry. That timer or the deadline calls
 * finish(), which takes the stages down in order, prints the totals and starts the shutdown that
 * leads to finished().
 */
#include "video_pipe.h"

#include <QDir>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QtEndian>

#include "core/flog.h"
#include "video/file_source_capture.h"
#include "video/rgb_flag_generator.h"
#include "video/video_clock.h"

namespace {

// How often checkIdle() looks, and how long the output must have been quiet before a drained
// pipeline counts as done. The quiet time leaves room for work that no counter shows yet.
constexpr int idleCheckMs = 100;
constexpr int idleQuietMs = 500;
// Without any output for this long the pipeline is taken as stuck and ends anyway.
constexpr int stuckQuietMs = 10000;

// Appends the low `bytes` bytes of the value, lowest first, whatever the byte order of the
// machine: 1000 in 4 bytes becomes E8 03 00 00. Higher bytes are cut off.
void appendLe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

VideoPipe::VideoPipe(const VideoPipeOptions& options, ShutdownHandler& shutdown)
    : _options(options)
    , _shutdown(shutdown)
    , _threads(shutdown.registry(), nullptr)
{
    _captureThread.setObjectName(QStringLiteral("CaptureThread"));
    connect(&_idleTimer, &QTimer::timeout, this, &VideoPipe::checkIdle);
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, &VideoPipe::finish);
}

// Matters when finish() never ran, such as after a failed start(), as a QThread must not be
// destroyed while running. On a thread that has ended or never started both calls return at once.
VideoPipe::~VideoPipe()
{
    _captureThread.quit();
    _captureThread.wait();
}

// Checks the source first, then wires encoder, decoder and recorder, and only at the end starts
// the capture thread and the timers. A false return can leave parts already built; the members and
// the destructor clean up those they own.
bool VideoPipe::start()
{
    // Only the camera branch of startDeviceCapture() applies the blur, so with another source the
    // option would have no effect.
    if (_options.blurRadius > 0 && !_options.source.startsWith(QLatin1String("camera:"))) {
        std::fprintf(stderr, "--blur needs a camera source: %s\n", qPrintable(_options.source));
        return false;
    }
    if (_options.source.startsWith(QLatin1String("flag:"))) {
        const QString format = _options.source.mid(5);
        // The text may name a QImage format or a video pixel format; it is refused only if it is
        // neither.
        if (RGBFlagGenerator::imageFormatFromString(format) == QImage::Format_Invalid
            && RGBFlagGenerator::pixelFormatFromString(format) == QVideoFrameFormat::Format_Invalid) {
            std::fprintf(stderr, "unknown format: %s\n", qPrintable(format));
            return false;
        }
        RGBFlagGenerator::setImageFormatString(format);
        _device = new RGBFlagGenerator;
    } else if (_options.source.startsWith(QLatin1String("files:"))) {
        _device = new FileSourceCapture(_options.source.mid(6), 1ULL << 32);
    } else if (!startDeviceCapture()) {
        return false;
    }
    // Set only for generated and file sources. The desktop and camera sources were configured and
    // connected in startDeviceCapture().
    if (_device) {
        _device->setFps(_options.fps);
        _device->setFrameSize(_options.size);
        // The connection type is chosen when the signal is emitted. Once the device lives on the
        // capture thread, its frames are queued to this object's thread, so the counters need no
        // lock.
        connect(_device, &CaptureDeviceBase::capturedFrame, this, &VideoPipe::onCaptured);
    }

    if (_options.codec) {
        _encoder = std::make_unique<VideoEncoder>();
        _decoder = std::make_unique<VideoDecoder>(QStringLiteral("videopipe"));
        _encoder->setCodec(*_options.codec);
        _encoder->setBitrate(_options.bitrate);
        _encoder->setFps(_options.fps);
        _encoder->vpxConfig()->setTemporalScalabilityEnabled(_options.layers);
        _encoder->setVideoSource(&_source);
        connect(_encoder.get(), &VideoEncoder::outVideoFrameData, this, &VideoPipe::onEncoded);
        connect(_decoder.get(), &VideoFrameSource::videoFrameChanged, this, &VideoPipe::onDecoded);
        if (!_options.ivfPath.isEmpty()) {
            _ivf.setFileName(_options.ivfPath);
            if (!_ivf.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(_options.ivfPath));
                return false;
            }
            // Holds the place of the header with size and frame count at zero, as neither is known
            // yet. finish() writes it again with the real values.
            writeIvfHeader(QSize(0, 0));
        }
        // Enabled last, after the signals are connected and the IVF file has its header, so that
        // the first encoded frame finds its receivers ready.
        _encoder->setEnabled(true);
    }
    if (!_options.recordDir.isEmpty()) {
        QDir().mkpath(_options.recordDir);
        _recorder = std::make_unique<CaptureRecorder>(_options.recordDir);
        connect(_recorder.get(), &CaptureRecorder::frameRecorded, this, [this] {
            ++_recorded;
            _lastOutputMs = videoclock::monotonicMs();
        });
    }

    if (_device) {
        // The setters above are called directly, so the move to the capture thread waits until the
        // device is set up.
        _device->moveToThread(&_captureThread);
        _captureThread.start();
    }
    // Starts the quiet time now. With the initial 0, the first check could take the whole clock
    // value as silence.
    _lastOutputMs = videoclock::monotonicMs();
    _idleTimer.start(idleCheckMs);
    _deadline.start(_options.seconds * 1000);
    return true;
}

// Entry point for frames of both kinds of source. Frames past the limit are dropped without a new
// time stamp, so a source that keeps running cannot hold off the idle check.
void VideoPipe::onCaptured(const QVideoFrame& frame)
{
    if (_finishing || (_options.frames >= 0 && _captured >= _options.frames)) {
        return;
    }
    ++_captured;
    _lastOutputMs = videoclock::monotonicMs();
    // Without a codec the captured frames are recorded. With one, onDecoded() records instead, so
    // that the pictures show what coding made of them.
    if (_recorder && !_options.codec) {
        _recorder->recordFrame(frame, {});
    }
    _source.setVideoFrame(frame);
}

void VideoPipe::onEncoded(const VideoFrameData& data)
{
    ++_encoded;
    if (data.keyframe) {
        ++_keyframes;
    }
    _lastOutputMs = videoclock::monotonicMs();
    // A frame without a layer id is reported as layer -1, for example
    // {"counter":7,"bytes":1200,"keyframe":false,"layer":-1}.
    std::printf("{\"counter\":%u,\"bytes\":%d,\"keyframe\":%s,\"layer\":%d}\n", data.frameCounter,
        static_cast<int>(data.bytes.size()), data.keyframe ? "true" : "false",
        data.layerId ? static_cast<int>(*data.layerId) : -1);
    // Output to a pipe is normally held back in blocks; the flush lets a reader see each frame as
    // it comes.
    std::fflush(stdout);
    if (_ivf.isOpen()) {
        // Each IVF frame starts with 12 bytes: the data length in 4 and the timestamp in 8, for
        // which the frame counter is used.
        QByteArray header;
        appendLe(header, static_cast<quint64>(data.bytes.size()), 4);
        appendLe(header, data.frameCounter, 8);
        _ivf.write(header);
        _ivf.write(data.bytes);
        // The header has room for one picture size, so the first valid one is kept, even if later
        // frames differ.
        if (!_ivfSize.isValid() && _source.videoFrame().isValid()) {
            _ivfSize = _source.videoFrame().size();
        }
    }
    // Comes after the frame was counted, so that _decoded cannot catch up with _encoded while this
    // frame is still on its way.
    _decoder->videoDataIn(data);
}

void VideoPipe::onDecoded(const QVideoFrame& frame)
{
    ++_decoded;
    _lastOutputMs = videoclock::monotonicMs();
    if (_recorder) {
        _recorder->recordFrame(frame, {});
    }
}

// Ends the run once the frame limit is reached and the later stages have drained. Without a limit
// inputDone stays false and only the deadline ends the run.
void VideoPipe::checkIdle()
{
    const bool inputDone = _options.frames >= 0 && _captured >= _options.frames;
    const bool recorderIdle = !_recorder || (_recorder->framesInBuffer() == 0 && !_recorder->isSaving());
    const bool decoderDone = !_options.codec || _decoded >= _encoded;
    const std::int64_t quiet = videoclock::monotonicMs() - _lastOutputMs;
    // With the last output at 4000 ms, a drained pipeline ends at the first check from 4500 ms on.
    // If the decoder still lacks a frame, perhaps one it could not decode, the run ends from 14000
    // ms on instead.
    if (inputDone && ((recorderIdle && decoderDone && quiet >= idleQuietMs) || quiet >= stuckQuietMs)) {
        finish();
    }
}

// Reached from the idle check or the deadline, and the flag makes a second call do nothing.
// Sources stop first, then the encoder, the file, the decoder and the recorder.
void VideoPipe::finish()
{
    if (_finishing) {
        return;
    }
    _finishing = true;
    _idleTimer.stop();
    _deadline.stop();
    // The device lives on the capture thread, so it is deleted there rather than here. The request
    // must be posted before the thread is told to quit below.
    if (_device) {
        _device->deleteLater();
    }
    if (_capture) {
        // The device ends on its capture thread; the program waits for it, so that nothing of the
        // device still runs while the program itself is taken down.
        QThread* deviceThread = _capture->captureDevice() ? _capture->captureDevice()->thread() : nullptr;
        _capture->setDevice(nullptr);
        _capture.reset();
        // A thread cannot wait for itself, hence the comparison. The wait is limited to 10 seconds
        // so that a hanging device cannot block the end for good.
        if (deviceThread && deviceThread != QThread::currentThread()) {
            deviceThread->wait(QDeadlineTimer(10000));
        }
    }
    _captureThread.quit();
    _captureThread.wait();
    if (_encoder) {
        _encoder->setEnabled(false);
    }
    if (_ivf.isOpen()) {
        // The frame count is now known, so the header is written again over the first one. If no
        // valid size was seen, it stays 0 by 0.
        writeIvfHeader(_ivfSize.isValid() ? _ivfSize : QSize(0, 0));
        _ivf.close();
    }
    _decoder.reset();
    _recorder.reset();
    std::printf("{\"captured\":%d,\"encoded\":%d,\"decoded\":%d,\"recorded\":%d,\"keyframes\":%d}\n",
        _captured, _encoded, _decoded, _recorded, _keyframes);
    std::fflush(stdout);
    // Connected before the shutdown is asked for, so that the signal is not missed even if it
    // comes during the call.
    connect(&_shutdown, &ShutdownHandler::shutdownCompleted, this, &VideoPipe::finished);
    _shutdown.shutdown();
}

// Finds or makes the device entry for the source, sets up the front end and hands it the device
// last. Each failure goes through fail(), which prints the reason with the whole source text and
// returns false.
bool VideoPipe::startDeviceCapture()
{
    const QString source = _options.source;
    const int colon = source.indexOf(QLatin1Char(':'));
    // Without a colon the index is -1 and left() returns the whole text, so "screen" has the kind
    // "screen" and an empty value, which the branches below then have to refuse.
    const QString kind = source.left(colon);
    const QString value = colon < 0 ? QString() : source.mid(colon + 1);
    const auto fail = [&](const char* why) {
        std::fprintf(stderr, "%s: %s\n", why, qPrintable(source));
        return false;
    };
    if (kind != QLatin1String("camera") && kind != QLatin1String("screen") && kind != QLatin1String("region")
        && kind != QLatin1String("window")) {
        return fail("unknown source");
    }
    _cameraAccess = std::make_unique<CameraAccessManager>(_shutdown.registry(), nullptr);
    _manager = std::make_unique<VideoDeviceManager>();
    _capture = std::make_unique<VideoCapture>();
    VideoDeviceInfo* device = nullptr;
    bool ok = true;
    if (kind == QLatin1String("camera")) {
        device = _manager->getDeviceById(value);
        // The id is looked up among all listed devices, so the type is checked as well: the id of
        // a screen must not pass as a camera.
        if (!device || device->type() != VideoDeviceInfo::Camera) {
            return fail("no such camera");
        }
        if (_options.size.isValid()) {
            _capture->setPreferredResolution(_options.size);
        }
        if (_options.blurRadius > 0) {
            // The whole picture blurred (no sharp cutout), smoothed both ways, as the client's
            // presets do.
            _blur = std::make_unique<BackgroundBlurSettings>();
            _blur->setRadius(_options.blurRadius);
            _blur->setScaleDownFactor(_options.blurScaleDownFactor);
            _blur->setSmoothDownscale(true);
            _blur->setSmoothUpscale(true);
            _blur->setCutoutSizeFactor(0);
            _blur->setCutoutXOffset(50);
            _blur->setCutoutYOffset(50);
            _blur->setEnabled(true);
            // The front end gets a plain pointer while the pipe owns the settings. _blur is
            // declared before _capture, so it is destroyed after it; keep that order.
            _capture->setBackgroundBlurSettings(_blur.get());
        }
    } else if (kind == QLatin1String("screen")) {
        const int index = value.toInt(&ok);
        for (VideoDeviceInfo* row : _manager->devices()) {
            // `ok` is tested here so that text that is no number, which toInt() turns into 0, does
            // not select screen 0.
            if (ok && row->type() == VideoDeviceInfo::Screen && row->index() == index) {
                device = row;
            }
        }
        if (!device) {
            return fail("no such screen");
        }
    } else if (kind == QLatin1String("region")) {
        const QStringList parts = value.split(QLatin1Char('@'));
        const QStringList numbers = parts.value(0).split(QLatin1Char(','));
        int screen = 0;
        // "10,20,640,480@1" means a 640 by 480 area at 10,20 on screen 1; without the "@" part it
        // is screen 0. The comma operator stores the screen number first and then tests whether it
        // could be read.
        if (parts.size() > 2 || numbers.size() != 4
            || (parts.size() == 2 && (screen = parts[1].toInt(&ok), !ok))) {
            return fail("invalid region");
        }
        int n[4] = {};
        for (int i = 0; i < 4; ++i) {
            n[i] = numbers[i].toInt(&ok);
            if (!ok) {
                return fail("invalid region");
            }
        }
        // Width and height must be at least 1. The position is not limited and may be negative.
        if (n[2] < 1 || n[3] < 1) {
            return fail("invalid region");
        }
        _capture->setCaptureRegion(QRect(n[0], n[1], n[2], n[3]));
        _capture->setCaptureRegionScreen(screen);
        device = _manager->getDeviceById(QStringLiteral("region"));
        if (!device) {
            return fail("no region device");
        }
    } else {
        // Base 0 takes the notation from the prefix, so "0x1a" and "26" name the same window.
        const qulonglong window = value.toULongLong(&ok, 0);
        if (!ok || window == 0) {
            return fail("invalid window");
        }
        // The entry is built from the id alone, so the window need not be in the device list.
        // _ownDevice keeps it alive while the front end uses it.
        VideoDeviceInfo::Data data;
        data.type = VideoDeviceInfo::Application;
        data.index = static_cast<VideoDeviceInfo::IndexT>(window);
        data.uniqueName = QString::number(window);
        _ownDevice = std::make_unique<VideoDeviceInfo>(data);
        device = _ownDevice.get();
    }
    _capture->setFps(_options.fps);
    if (kind != QLatin1String("camera")) {
        _capture->setFrameSize(_options.size);
    }
    _capture->setDrawCursor(_options.drawCursor);
    // Invalid frames are skipped here so that they neither count against the frame limit nor reach
    // the encoder.
    connect(_capture.get(), &VideoFrameSource::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid()) {
            onCaptured(frame);
        }
    });
    _capture->setDevice(device);
    // Failure to open shows only in the missing capture device, so it is asked for right after
    // setDevice().
    if (!_capture->captureDevice()) {
        return fail("the capture could not be made");
    }
    return true;
}

// Runs instead of start() and starts the shutdown itself, without finish(). It returns at once;
// the rows are printed later from the event loop.
void VideoPipe::listDevices()
{
    _manager = std::make_unique<VideoDeviceManager>();
    const auto print = [this] {
        for (const VideoDeviceInfo* device : _manager->devices()) {
            // The index is written as text because it can hold a window id, and JSON readers that
            // use doubles lose digits of whole numbers above 2^53.
            const QJsonObject row { { QStringLiteral("index"), QString::number(device->index()) },
                { QStringLiteral("type"),
                    QString::fromLatin1(
                        QMetaEnum::fromType<VideoDeviceInfo::Type>().valueToKey(device->type())) },
                { QStringLiteral("name"), device->name() },
                { QStringLiteral("uniqueName"), device->uniqueName() } };
            std::printf("%s\n", QJsonDocument(row).toJson(QJsonDocument::Compact).constData());
        }
        std::fflush(stdout);
        connect(&_shutdown, &ShutdownHandler::shutdownCompleted, this, &VideoPipe::finished);
        _shutdown.shutdown();
    };
    // The window discovery started with the list; its rows come when it is done.
    auto* poll = new QTimer(this);
    // The timer pointer and the print function are captured by value, as this method has returned
    // by the time they are used. The timer stops before printing, so the list comes out once.
    connect(poll, &QTimer::timeout, this, [this, poll, print] {
        if (!_manager->isDiscoveryRunning()) {
            poll->stop();
            print();
        }
    });
    poll->start(10);
}

// Writes the 32-byte file header, whose own length is the second number in it. It is called at the
// start and again at the end, and needs the codec to be set.
void VideoPipe::writeIvfHeader(QSize size)
{
    QByteArray header("DKIF");
    appendLe(header, 0, 2);
    appendLe(header, 32, 2);
    header.append(*_options.codec == VideoCodec::VP9 ? "VP90" : "VP80");
    appendLe(header, static_cast<quint64>(size.width()), 2);
    appendLe(header, static_cast<quint64>(size.height()), 2);
    appendLe(header, 1000, 4);
    appendLe(header, 1, 4);
    appendLe(header, static_cast<quint64>(_encoded), 4);
    appendLe(header, 0, 4);
    // On the first call the position is 0 and writing goes on right behind the header. On the
    // second it is the end of the frames and is restored after the header is overwritten.
    const qint64 end = _ivf.pos();
    _ivf.seek(0);
    _ivf.write(header);
    if (end > 0) {
        _ivf.seek(end);
    }
}
