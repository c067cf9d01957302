// VP8, VP9 and VP8 with layers at 1500 kbit/s: encoding through EncoderBase::queueFrame and
// decoding through queueFrameData on the benchmark's thread, beside bare libvpx configured alike.
// Both sides encode the same 300 pre-made 720p YUV420P frames at 30 fps (same time stamps and
// flags, one frame in flight, a new encoder per pass), decode one stream encoded beforehand, and
// copy each picture once in and once out. Both sides run at the same fixed speed (for VP8 a
// negative cpu-used: a positive one lets it pick its speed from how long encodes take, which
// follows the machine's load) and the real-time deadline, so their bytes agree exactly. Before timing, each
// pair is compared (frame counts, key frames, bytes, decoded pictures); a difference is reported
// beside that case's ratios, never a reason to stop.

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include "bench_ratio.h"
#include "video/video_clock.h"
#include "video/video_data_converter.h"
#include "video/vpx_dec.h"
#include "video/vpx_enc.h"

namespace {

// Encodes and decodes a generated clip through VpxEnc and VpxDec and through direct libvpx calls,
// and compares the cost. main first runs compareSides for each codec case, which checks that both
// sides agree and leaves the encoded stream that the decode benchmarks read later. The clip comes
// from sourceFrames, built once and shared by both encoders. Each timed pass creates its codec,
// pushes the whole clip or stream through it and collects the results in a vector.
constexpr int frameCount = 300;
constexpr int bitrate = 1500000;
constexpr int width = 1280;
constexpr int height = 720;

// One codec setup. The name becomes part of the benchmark names and of the keys for goals and
// notes; layers switches on temporal layers.
struct Case {
    const char* name;
    VideoCodec::Type codec;
    bool layers;
};
const Case cases[] = { { "VP8", VideoCodec::VP8, false }, { "VP9", VideoCodec::VP9, false },
    { "VP8_layers", VideoCodec::VP8, true } };

// VP8 at the speed its adaptive setting (our cpu-used 5) settles at when encoding keeps up, as on
// an idle machine, but fixed (negative); VP9 does not adapt and runs at our setting.
int fixedSpeed(const Case& c)
{
    return c.codec == VideoCodec::VP8 ? -4 : 5;
}

// Built on first use and kept. compareSides triggers that before any benchmark runs, so drawing is
// not timed.
const std::vector<QVideoFrame>& sourceFrames()
{
    static const std::vector<QVideoFrame> frames = [] {
        std::vector<QVideoFrame> list;
        QImage image(width, height, QImage::Format_RGB32);
        for (int i = 0; i < frameCount; ++i) {
            QPainter p(&image);
            QLinearGradient g(0, 0, width, height);
            g.setColorAt(0, QColor(20, 40, 120));
            g.setColorAt(1, QColor(230, 200, 60));
            // The gradient covers the whole image, so nothing of the previous frame is left in the
            // reused buffer.
            p.fillRect(image.rect(), g);
            for (int b = 0; b < 12; ++b) {
                // The bars move 6 pixels a frame and wrap at 1200, so an 80-pixel bar stays inside
                // the 1280: bar 0 is back at x = 0 in frame 200.
                p.fillRect(
                    (i * 6 + b * 97) % (width - 80), 40 + b * 55, 80, 40, QColor::fromHsv(b * 30, 200, 230));
            }
            p.setBrush(Qt::red);
            p.drawEllipse(QPoint(100 + (i * 4) % 1000, 500), 90, 90);
            // Painting has to be finished before the image is read for the conversion.
            p.end();
            VideoDataConverter c;
            c.convert(image);
            QVideoFrame frame = c.toVideoFrame();
            // Integer milliseconds at 30 fps: the starts are 0, 33, 66, 100. A frame ends where
            // the next begins, so durations are 33 or 34 and rounding does not add up.
            frame.setStartTime(i * 1000 / 30);
            frame.setEndTime((i + 1) * 1000 / 30);
            list.push_back(frame);
        }
        return list;
    }();
    return frames;
}

// --- ours ---

std::vector<VideoFrameData> encodeOurs(const Case& c)
{
    VpxEnc encoder(c.codec, bitrate, 3);
    VpxConfig::Config config;
    config.temporalScalabilityEnabled = c.layers;
    config.cpuUsed = fixedSpeed(c);
    encoder.setConfig(config);
    std::vector<VideoFrameData> out;
    // Without a context object the lambda runs directly where the signal is emitted, and appends
    // to the local vector.
    QObject::connect(
        &encoder, &EncoderBase::outVideoFrameData, [&](const VideoFrameData& d) { out.push_back(d); });
    for (const QVideoFrame& frame : sourceFrames()) {
        const std::size_t before = out.size();
        encoder.queueFrame(frame);
        // Keeps one frame in flight: the next is queued only after out has grown. Every queued
        // frame therefore has to produce an output for the pass to go on.
        while (out.size() == before) {
            QCoreApplication::processEvents();
        }
    }
    return out;
}

// Works like encodeOurs: one packet is queued, then events are processed until its picture has
// arrived.
std::vector<QVideoFrame> decodeOurs(const std::vector<VideoFrameData>& stream)
{
    VpxDec decoder;
    std::vector<QVideoFrame> out;
    QObject::connect(
        &decoder, &DecoderBase::videoFrameDecoded, [&](const QVideoFrame& f) { out.push_back(f); });
    for (const VideoFrameData& data : stream) {
        const std::size_t before = out.size();
        decoder.queueFrameData(data);
        while (out.size() == before) {
            QCoreApplication::processEvents();
        }
    }
    return out;
}

// --- bare libvpx, configured as the encoder configures it ---

constexpr vpx_enc_frame_flags_t layerFlags[] = { 0x00E20000, 0x00E60000, 0x00A60000, 0x00E40000 };
// Indexed by i % 4 together with layerFlags, so the two tables have to stay in step. Layer 0 alone
// holds every fourth frame, layers 0 and 1 every second, and all three the full rate.
constexpr unsigned layerIds[] = { 0, 2, 1, 2 };

std::vector<VideoFrameData> encodeBare(const Case& c)
{
    vpx_codec_iface_t* iface = c.codec == VideoCodec::VP9 ? vpx_codec_vp9_cx() : vpx_codec_vp8_cx();
    vpx_codec_enc_cfg_t cfg;
    vpx_codec_enc_config_default(iface, &cfg, 0);
    // Shares the encoder's own static settings, so a change there reaches this side too.
    VpxEnc::applyRealtimeSettings(cfg);
    cfg.g_w = width;
    cfg.g_h = height;
    std::vector<std::uint8_t> buffer(width * height * 3 / 2);
    // With an alignment of 1 the planes lie packed in buffer (1280 * 720 * 3 / 2 = 1382400 bytes).
    // The image only points into it, so buffer has to outlive img, and vpx_img_free releases just
    // the descriptor.
    vpx_image_t* img = vpx_img_wrap(nullptr, VPX_IMG_FMT_I420, width, height, 1, buffer.data());
    vpx_codec_ctx_t ctx;
    // As the encoder does: the context is made with libvpx's rate, then rate and layers are set.
    vpx_codec_enc_init(&ctx, iface, &cfg, 0);
    const unsigned kbps = bitrate / 1000;
    cfg.rc_target_bitrate = kbps;
    if (c.layers) {
        cfg.ts_number_layers = 3;
        cfg.ts_periodicity = 4;
        for (int i = 0; i < 4; ++i) {
            cfg.ts_layer_id[i] = layerIds[i];
        }
        // Bitrates are cumulative, each including the layers below: at 1500 kbit/s they are 600,
        // 900 and 1500. The decimators match the frame pattern: 30 fps divided by 4, 2 and 1 is
        // 7.5, 15 and 30.
        const unsigned rates[] = { kbps * 40 / 100, kbps * 60 / 100, kbps };
        const unsigned decimators[] = { 4, 2, 1 };
        for (int i = 0; i < 3; ++i) {
            cfg.ts_rate_decimator[i] = decimators[i];
            cfg.ts_target_bitrate[i] = rates[i];
            cfg.layer_target_bitrate[i] = rates[i];
        }
    } else {
        cfg.ts_number_layers = 1;
        cfg.ts_periodicity = 1;
    }
    vpx_codec_enc_config_set(&ctx, &cfg);
    vpx_codec_control(&ctx, VP8E_SET_STATIC_THRESHOLD, 1000);
    vpx_codec_control(&ctx, VP8E_SET_SHARPNESS, 0);
    vpx_codec_control(&ctx, VP8E_SET_CPUUSED, fixedSpeed(c));
    // The screen content control belongs to VP8, and noise sensitivity has a separate control for
    // each codec.
    if (c.codec == VideoCodec::VP8) {
        vpx_codec_control(&ctx, VP8E_SET_SCREEN_CONTENT_MODE, 0);
        vpx_codec_control(&ctx, VP8E_SET_NOISE_SENSITIVITY, 0);
    } else {
        vpx_codec_control(&ctx, VP9E_SET_NOISE_SENSITIVITY, 0);
    }
    std::vector<VideoFrameData> out;
    // Presentation times count from the first frame, so they start at 0.
    const qint64 offset = sourceFrames().front().startTime();
    for (int i = 0; i < frameCount; ++i) {
        // The copy shares the picture data; it is there because map is not const.
        QVideoFrame frame = sourceFrames()[static_cast<std::size_t>(i)];
        frame.map(QVideoFrame::ReadOnly);
        libyuv::I420Copy(frame.bits(0), frame.bytesPerLine(0), frame.bits(1), frame.bytesPerLine(1),
            frame.bits(2), frame.bytesPerLine(2), img->planes[0], img->stride[0], img->planes[1],
            img->stride[1], img->planes[2], img->stride[2], width, height);
        frame.unmap();
        // Only the first frame is forced to be a key frame. With layers, the flags for its place
        // in the pattern are added to that.
        vpx_enc_frame_flags_t flags = i == 0 ? VPX_EFLAG_FORCE_KF : 0;
        int layer = 0;
        if (c.layers) {
            layer = static_cast<int>(layerIds[i % 4]);
            // The layer id applies to the encode call that follows, so it is set before each
            // frame.
            vpx_codec_control(&ctx, VP8E_SET_TEMPORAL_LAYER_ID, layer);
            flags |= layerFlags[i % 4];
        }
        const vpx_codec_pts_t pts = frame.startTime() - offset;
        vpx_codec_encode(&ctx, img, pts, static_cast<unsigned long>(frame.endTime() - frame.startTime()),
            flags, VPX_DL_REALTIME);
        QByteArray bytes;
        bool key = false;
        vpx_codec_iter_t iter = nullptr;
        // Drains every packet of this frame. The packet memory belongs to the encoder and lasts
        // only until its next call, which is why the bytes are copied out.
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&ctx, &iter)) {
            if (pkt->kind == VPX_CODEC_CX_FRAME_PKT) {
                bytes.append(
                    static_cast<const char*>(pkt->data.frame.buf), static_cast<int>(pkt->data.frame.sz));
                key = key || (pkt->data.frame.flags & VPX_FRAME_IS_KEY);
            }
        }
        // A frame for which the encoder returned nothing adds no entry, so it shows up as a
        // different frame count in compareSides.
        if (!bytes.isEmpty()) {
            out.emplace_back(
                c.codec, static_cast<std::uint32_t>(pts), key, bytes, static_cast<std::uint8_t>(layer));
        }
    }
    vpx_codec_destroy(&ctx);
    vpx_img_free(img);
    return out;
}

std::vector<QVideoFrame> decodeBare(const std::vector<VideoFrameData>& stream)
{
    vpx_codec_ctx_t ctx;
    // The first entry decides the decoder for the whole stream.
    vpx_codec_dec_init(
        &ctx, stream.front().codec == VideoCodec::VP9 ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx(), nullptr, 0);
    std::vector<QVideoFrame> out;
    for (const VideoFrameData& data : stream) {
        vpx_codec_decode(&ctx, reinterpret_cast<const uint8_t*>(data.bytes.constData()),
            static_cast<unsigned>(data.bytes.size()), nullptr, 0);
        vpx_codec_iter_t iter = nullptr;
        // The image belongs to the decoder and is overwritten by later calls, so it is copied into
        // a frame of its own, the one copy out that is part of the measured work.
        if (const vpx_image_t* img = vpx_codec_get_frame(&ctx, &iter)) {
            // d_w and d_h are the visible size; the decoder's buffers may be larger, which the
            // strides account for.
            const QSize size(static_cast<int>(img->d_w), static_cast<int>(img->d_h));
            QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
            frame.map(QVideoFrame::WriteOnly);
            libyuv::I420Copy(img->planes[0], img->stride[0], img->planes[1], img->stride[1], img->planes[2],
                img->stride[2], frame.bits(0), frame.bytesPerLine(0), frame.bits(1), frame.bytesPerLine(1),
                frame.bits(2), frame.bytesPerLine(2), size.width(), size.height());
            frame.unmap();
            frame.setStartTime(data.frameCounter);
            out.push_back(frame);
        }
    }
    vpx_codec_destroy(&ctx);
    return out;
}

// Runs both pictures through the same conversion and compares the results. The frames are taken by
// value because the conversion gets its own handles.
bool samePicture(QVideoFrame a, QVideoFrame b)
{
    VideoDataConverter ca;
    ca.convert(a, {});
    VideoDataConverter cb;
    cb.convert(b, {});
    return ca.data() == cb.data();
}

// The comparison of one case's sides: empty when they agree, otherwise what differed first.
// `stream` gets our encoding, which both decoders then decode.
std::string compareSides(const Case& c, std::vector<VideoFrameData>& stream)
{
    const auto ours = encodeOurs(c);
    const auto bare = encodeBare(c);
    // Stored before any early return, so the decode benchmarks have input even when the sides
    // differ.
    stream = ours;
    char text[160];
    // Equal counts are required from here on, since the loop indexes both vectors with i.
    if (ours.size() != bare.size()) {
        std::snprintf(text, sizeof text, "%zu frames ours, %zu bare", ours.size(), bare.size());
        return text;
    }
    double oursBytes = 0;
    double bareBytes = 0;
    std::string difference;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        oursBytes += ours[i].bytes.size();
        bareBytes += bare[i].bytes.size();
        // After the first difference only the byte totals go on, so that the percentage covers the
        // whole clip.
        if (!difference.empty()) {
            continue;
        }
        // Checked before the bytes because it is the more telling message: a differing frame type
        // also changes the bytes.
        if (ours[i].keyframe != bare[i].keyframe) {
            std::snprintf(text, sizeof text, "key frames differ at frame %zu", i);
            difference = text;
        } else if (ours[i].bytes != bare[i].bytes) {
            std::snprintf(text, sizeof text, "bytes differ from frame %zu", i);
            difference = text;
        }
    }
    if (!difference.empty()) {
        // The sign is seen from our side: 1010000 bytes against 1000000 reads +1.00 %.
        std::snprintf(text, sizeof text, " (%.0f bytes ours, %.0f bare: %+.2f %%)", oursBytes, bareBytes,
            bareBytes > 0 ? (oursBytes - bareBytes) / bareBytes * 100 : 0.0);
        return difference + text;
    }
    // Reached only when both encodings are identical. Both decoders get our stream, so a
    // difference here comes from decoding.
    const auto decodedOurs = decodeOurs(ours);
    const auto decodedBare = decodeBare(ours);
    if (decodedOurs.size() != decodedBare.size()) {
        std::snprintf(
            text, sizeof text, "%zu pictures decoded ours, %zu bare", decodedOurs.size(), decodedBare.size());
        return text;
    }
    for (std::size_t i = 0; i < decodedOurs.size(); ++i) {
        if (!samePicture(decodedOurs[i], decodedBare[i])) {
            std::snprintf(text, sizeof text, "decoded picture %zu differs", i);
            return text;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The encoder base's periodic key frame follows the video clock: a fixed clock keeps both sides
    // at one key frame per pass, however long a pass takes.
    videoclock::setMonotonicForTesting([] { return std::int64_t(0); });

    std::map<std::string, double> goals;
    std::map<std::string, std::string> notes;
    // Static because the benchmark lambdas use it without capturing it; they capture only the
    // index k.
    static std::vector<std::vector<VideoFrameData>> streams(std::size(cases));
    static std::vector<std::string> names;
    // Reserved so that push_back does not move the strings whose c_str() is handed out below.
    // Three cases with four names each need 12 of the 16 places; a fifth case would need 20.
    names.reserve(16);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string encodeName = std::string("encode_") + c.name;
        const std::string decodeName = std::string("decode_") + c.name;
        // Both goals are entered before the check for an empty stream, so a decode case that is
        // left out still appears in the table.
        goals[encodeName] = 1.05;
        goals[decodeName] = 1.05;
        const std::string difference = compareSides(c, streams[k]);
        if (!difference.empty()) {
            std::fprintf(stderr, "%s: the two sides differ: %s\n", c.name, difference.c_str());
            notes[encodeName] = "(the sides differ: " + difference + ")";
            notes[decodeName] = notes[encodeName];
        }
        names.push_back(encodeName + "/ours");
        // One iteration is a whole pass of 300 frames, including creating and destroying the
        // codec; the spread comes from the repetitions that videobench::run asks for. Process CPU
        // time includes any threads the codec uses.
        benchmark::RegisterBenchmark(names.back().c_str(),
            [c](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(encodeOurs(c));
                }
                state.SetItemsProcessed(state.iterations() * frameCount);
            })
            ->MeasureProcessCPUTime()
            ->Iterations(1);
        names.push_back(encodeName + "/bare");
        benchmark::RegisterBenchmark(names.back().c_str(),
            [c](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(encodeBare(c));
                }
                state.SetItemsProcessed(state.iterations() * frameCount);
            })
            ->MeasureProcessCPUTime()
            ->Iterations(1);
        if (streams[k].empty()) {
            continue; // nothing to decode: its ratio reads "not measured"
        }
        names.push_back(decodeName + "/ours");
        benchmark::RegisterBenchmark(names.back().c_str(),
            [k](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(decodeOurs(streams[k]));
                }
                state.SetItemsProcessed(state.iterations() * frameCount);
            })
            ->MeasureProcessCPUTime()
            ->Iterations(1);
        names.push_back(decodeName + "/bare");
        benchmark::RegisterBenchmark(names.back().c_str(),
            [k](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(decodeBare(streams[k]));
                }
                state.SetItemsProcessed(state.iterations() * frameCount);
            })
            ->MeasureProcessCPUTime()
            ->Iterations(1);
    }
    return videobench::run(argc, argv, goals, notes);
}
