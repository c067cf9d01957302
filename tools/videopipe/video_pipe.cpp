#include "video_pipe.h"

#include <QDir>
#include <QtEndian>

#include "core/flog.h"
#include "video/file_source_capture.h"
#include "video/rgb_flag_generator.h"
#include "video/video_clock.h"

namespace {

constexpr int idleCheckMs = 100;
constexpr int idleQuietMs = 500;
// Without any output for this long the pipeline is taken as stuck and ends anyway.
constexpr int stuckQuietMs = 10000;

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

VideoPipe::~VideoPipe()
{
    _captureThread.quit();
    _captureThread.wait();
}

bool VideoPipe::start()
{
    if (_options.source.startsWith(QLatin1String("flag:"))) {
        const QString format = _options.source.mid(5);
        if (RGBFlagGenerator::imageFormatFromString(format) == QImage::Format_Invalid
            && RGBFlagGenerator::pixelFormatFromString(format) == QVideoFrameFormat::Format_Invalid) {
            std::fprintf(stderr, "unknown format: %s\n", qPrintable(format));
            return false;
        }
        RGBFlagGenerator::setImageFormatString(format);
        _device = new RGBFlagGenerator;
    } else if (_options.source.startsWith(QLatin1String("files:"))) {
        _device = new FileSourceCapture(_options.source.mid(6), 1ULL << 32);
    } else {
        std::fprintf(stderr, "unknown source: %s\n", qPrintable(_options.source));
        return false;
    }
    _device->setFps(_options.fps);
    _device->setFrameSize(_options.size);
    connect(_device, &CaptureDeviceBase::capturedFrame, this, &VideoPipe::onCaptured);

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
            writeIvfHeader(QSize(0, 0));
        }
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

    _device->moveToThread(&_captureThread);
    _captureThread.start();
    _lastOutputMs = videoclock::monotonicMs();
    _idleTimer.start(idleCheckMs);
    _deadline.start(_options.seconds * 1000);
    return true;
}

void VideoPipe::onCaptured(const QVideoFrame& frame)
{
    if (_finishing || (_options.frames >= 0 && _captured >= _options.frames)) {
        return;
    }
    ++_captured;
    _lastOutputMs = videoclock::monotonicMs();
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
    std::printf("{\"counter\":%u,\"bytes\":%d,\"keyframe\":%s,\"layer\":%d}\n", data.frameCounter,
        static_cast<int>(data.bytes.size()), data.keyframe ? "true" : "false",
        data.layerId ? static_cast<int>(*data.layerId) : -1);
    std::fflush(stdout);
    if (_ivf.isOpen()) {
        QByteArray header;
        appendLe(header, static_cast<quint64>(data.bytes.size()), 4);
        appendLe(header, data.frameCounter, 8);
        _ivf.write(header);
        _ivf.write(data.bytes);
        if (!_ivfSize.isValid() && _source.videoFrame().isValid()) {
            _ivfSize = _source.videoFrame().size();
        }
    }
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

void VideoPipe::checkIdle()
{
    const bool inputDone = _options.frames >= 0 && _captured >= _options.frames;
    const bool recorderIdle = !_recorder || (_recorder->framesInBuffer() == 0 && !_recorder->isSaving());
    const bool decoderDone = !_options.codec || _decoded >= _encoded;
    const std::int64_t quiet = videoclock::monotonicMs() - _lastOutputMs;
    if (inputDone && ((recorderIdle && decoderDone && quiet >= idleQuietMs) || quiet >= stuckQuietMs)) {
        finish();
    }
}

void VideoPipe::finish()
{
    if (_finishing) {
        return;
    }
    _finishing = true;
    _idleTimer.stop();
    _deadline.stop();
    if (_device) {
        _device->deleteLater();
    }
    _captureThread.quit();
    _captureThread.wait();
    if (_encoder) {
        _encoder->setEnabled(false);
    }
    if (_ivf.isOpen()) {
        writeIvfHeader(_ivfSize.isValid() ? _ivfSize : QSize(0, 0));
        _ivf.close();
    }
    _decoder.reset();
    _recorder.reset();
    std::printf("{\"captured\":%d,\"encoded\":%d,\"decoded\":%d,\"recorded\":%d,\"keyframes\":%d}\n",
        _captured, _encoded, _decoded, _recorded, _keyframes);
    std::fflush(stdout);
    connect(&_shutdown, &ShutdownHandler::shutdownCompleted, this, &VideoPipe::finished);
    _shutdown.shutdown();
}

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
    const qint64 end = _ivf.pos();
    _ivf.seek(0);
    _ivf.write(header);
    if (end > 0) {
        _ivf.seek(end);
    }
}
