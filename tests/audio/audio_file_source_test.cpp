// The file sources: opusenc files replayed packet for packet (decoding like opusdec) and looped
// to the first audio page; hand-made Ogg pages for lacing, empty pages and broken input; the
// interval that follows the packets' play time and never drops to 0; a decoded file emitted in
// 960-frame blocks until it ends; and the open failures.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opus.h>

#include "audio/audio_clock.h"
#include "audio/audio_file_source.h"
#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"

namespace {

// The intervals asked for, in order. Tests compare the whole list, so a needless second request
// for the same value shows up as well.
std::vector<int> g_requested;
// Records what the sources ask for and keeps their timers from firing: the tests drive them.
int recordInterval(int ms)
{
    g_requested.push_back(ms);
    return 3600 * 1000;
}

// Fixture that puts the sources on the null engine and replaces their timer interval. The hook has
// to be in place before a source is made, because the constructor already asks for its first
// interval.
class FileSources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { audioengine::testing::useNullBackend(); }
    void SetUp() override
    {
        g_requested.clear();
        audioclock::setIntervalForTesting(&recordInterval);
        LogCapture::instance().clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { audioclock::setIntervalForTesting(nullptr); }

    // Opening for writing truncates, so a name can be reused from row to row. The file is closed
    // when f goes out of scope, which puts the bytes on disk before the caller opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// Calls the timer slot by name through the meta-object system. The direct connection means that
// everything the firing emits has reached the spies on return. A misspelt or renamed slot fails
// the assertion at run time, not at compile time.
void fire(QObject* source)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(source, "onNextAudioFrame", Qt::DirectConnection));
}

std::size_t logged(const char* message)
{
    return LogCapture::instance().withMessage(message).size();
}

// --- Ogg pages made by hand (the reader skips the checksum) ---

QByteArray page(const QByteArray& lacing, const QByteArray& data, char flags = 0)
{
    // An Ogg page header has 27 fixed bytes: the four-letter mark, version, flags, 20 bytes for
    // position, serial, sequence and checksum (all zero here), and the number of lacing values.
    // That number is one byte, so a page takes at most 255 of them.
    QByteArray p("OggS", 4);
    p.append(char(0));
    p.append(flags);
    p.append(QByteArray(20, '\0'));
    p.append(static_cast<char>(lacing.size()));
    p.append(lacing);
    p.append(data);
    return p;
}

// Ogg writes a packet length as a run of 255s closed by a smaller value: 520 becomes 255, 255, 10
// and 300 becomes 255, 45. An exact multiple still needs the closing value, so 255 becomes 255, 0;
// without it the packet would continue on the next page.
QByteArray lacingOf(int length)
{
    QByteArray lacing(length / 255, char(255));
    lacing.append(static_cast<char>(length % 255));
    return lacing;
}

// One whole packet on one page. This holds up to 65024 bytes, which take 254 values of 255 and a
// closing 254.
QByteArray packetPage(const QByteArray& packet)
{
    return page(lacingOf(static_cast<int>(packet.size())), packet);
}

// The two header pages that come before the audio in an Ogg Opus file. Flag 2 marks the first page
// of the stream. The files built below append their audio pages to this.
QByteArray headers()
{
    QByteArray head("OpusHead", 8);
    head.append(char(1)); // version
    head.append(char(1)); // channels
    head.append("\x38\x01", 2); // pre-skip 312
    head.append("\x80\xbb\x00\x00", 4); // 48000
    head.append(QByteArray(3, '\0')); // gain, mapping family
    QByteArray tags("OpusTags", 8);
    // The explicit length of 12 keeps the embedded zero bytes; a plain C string would end at the
    // first of them.
    tags.append("\x04\x00\x00\x00test\x00\x00\x00\x00", 12);
    return page(lacingOf(static_cast<int>(head.size())), head, 2) + packetPage(tags);
}

// One frame of 20 ms (CELT, full band, code 0) and three of 20 ms (code 3): 960 and 2880 samples.
QByteArray packet20(int length, char fill)
{
    // The fill byte makes packets distinguishable in comparisons; the duration is set by the first
    // byte alone.
    QByteArray p(length, fill);
    p[0] = char(0xF8);
    return p;
}

QByteArray packet60(int length, char fill)
{
    QByteArray p(length, fill);
    // With this first byte the frame count moves to the second byte, so length must be at least 2.
    p[0] = char(0xFB);
    p[1] = char(0x03);
    return p;
}

// --- opusenc files ---

QString opusFile(const char* name)
{
    return QStringLiteral(KORVANTA_OPUS_FILES "/") + QLatin1String(name);
}

// Reads the pre-skip, a little-endian 16-bit number that follows the 8 letters of OpusHead, the
// version and the channel count, hence offset 10. The casts to unsigned matter where char is
// signed, since a byte of 0x80 or more would turn negative. Bytes 0x38 and 0x01 give 56 + 256 =
// 312.
int preSkip(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.read(4096);
    const qsizetype head = bytes.indexOf("OpusHead");
    return static_cast<std::uint8_t>(bytes[head + 10]) | (static_cast<std::uint8_t>(bytes[head + 11]) << 8);
}

} // namespace

TEST_F(FileSources, OpusencFilesReplayPacketByPacketAndLoopToTheFirstAudioPage)
{
    struct Row {
        const char* name;
        int packetMs;
    };
    for (const Row& row : { Row { "tone10", 10 }, Row { "tone20", 20 }, Row { "tone60", 60 } }) {
        SCOPED_TRACE(row.name);
        g_requested.clear();
        const QString file = opusFile(row.name) + QStringLiteral(".opus");
        const std::vector<float> reference
            = testsignals::readWav((opusFile(row.name) + QStringLiteral(".wav")).toStdString());
        ASSERT_GT(reference.size(), 48000u);

        OpusFileSource source(file);
        EXPECT_EQ(g_requested, std::vector<int> { OpusFileSource::firstIntervalMs });
        EXPECT_GT(source.loopPosition(), 0);
        QSignalSpy spy(&source, &OpusFileSource::rawOpusDataOut);
        // 48 samples per millisecond: 480, 960 and 2880 for the three files.
        const int framesPerPacket = 48 * row.packetMs;
        // An upper estimate of the packets in one loop, with 2 added for rounding and a partly
        // filled last packet. With 96000 samples, a pre-skip of 312 and 20 ms packets it is 96312
        // / 960 + 2 = 102. At five packets a firing, 2 * 102 / 5 + 2 = 42 firings then give 210
        // packets, enough to go round twice.
        const int packetsPerLoop
            = static_cast<int>((reference.size() + static_cast<std::size_t>(preSkip(file))) / framesPerPacket)
            + 2;
        const int firings = 2 * packetsPerLoop / OpusFileSource::packetsPerFrame + 2;
        for (int i = 0; i < firings; ++i) {
            fire(&source);
        }
        EXPECT_EQ(logged("invalid opus packet"), 0u);
        EXPECT_EQ(source.frameIntervalMs(), OpusFileSource::packetsPerFrame * row.packetMs);
        // The 20 ms file plays 100 ms per firing, which equals the first interval, so no second
        // request is expected. The 10 ms and 60 ms files change it to 50 and 300 ms.
        std::vector<int> intervals { OpusFileSource::firstIntervalMs };
        if (row.packetMs * OpusFileSource::packetsPerFrame != OpusFileSource::firstIntervalMs) {
            intervals.push_back(row.packetMs * OpusFileSource::packetsPerFrame);
        }
        EXPECT_EQ(g_requested, intervals) << "set once, and only when it differs";
        ASSERT_EQ(spy.count(), firings * OpusFileSource::packetsPerFrame);

        std::vector<QByteArray> packets;
        for (const QList<QVariant>& args : spy) {
            packets.push_back(args.at(0).toByteArray());
        }
        // The loop: the first packet again, followed by the same packets.
        std::size_t period = 0;
        // Looks for the first position where the opening five packets occur again. Comparing five
        // keeps a single packet that happens to recur from being taken for the loop, and the bound
        // on k keeps the compared range inside the list.
        for (std::size_t k = 1; k + 5 < packets.size() && period == 0; ++k) {
            if (std::equal(
                    packets.begin(), packets.begin() + 5, packets.begin() + static_cast<std::ptrdiff_t>(k))) {
                period = k;
            }
        }
        ASSERT_GT(period, 0u) << "no loop";
        for (std::size_t i = period; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i], packets[i - period]) << i;
        }

        // One loop decodes to what opusdec makes of the file.
        int error = 0;
        OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
        ASSERT_EQ(error, OPUS_OK);
        std::vector<float> decoded;
        // 5760 samples are 120 ms at 48 kHz, the longest an Opus packet can be, so any packet
        // fits.
        std::vector<float> pcm(5760);
        for (std::size_t i = 0; i < period; ++i) {
            EXPECT_EQ(
                opus_packet_get_nb_samples(reinterpret_cast<const unsigned char*>(packets[i].constData()),
                    static_cast<opus_int32>(packets[i].size()), 48000),
                framesPerPacket);
            const int n
                = opus_decode_float(decoder, reinterpret_cast<const unsigned char*>(packets[i].constData()),
                    static_cast<opus_int32>(packets[i].size()), pcm.data(), 5760, 0);
            ASSERT_GT(n, 0);
            decoded.insert(decoded.end(), pcm.begin(), pcm.begin() + n);
        }
        opus_decoder_destroy(decoder);
        // The raw decoder also returns the pre-skip samples at the start, which opusdec leaves
        // out, so the reference lines up only after them.
        const auto skip = static_cast<std::size_t>(preSkip(file));
        ASSERT_GE(decoded.size(), skip + reference.size());
        float worst = 0.0f;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            worst = std::max(worst, std::fabs(decoded[skip + i] - reference[i]));
        }
        EXPECT_LE(worst, 1e-6f);
        // The last packet may run past the end of the sound, but by less than its own length; a
        // larger surplus means that an extra packet was replayed.
        EXPECT_LT(decoded.size(), skip + reference.size() + static_cast<std::size_t>(framesPerPacket))
            << "no packet beyond the file's end";
    }
}

TEST_F(FileSources, OggPagesLacingAndBrokenInput)
{
    // The sizes are chosen for the lacing: 520 needs three values on one page, and 300 is split
    // into 255 and 45 over two pages.
    const QByteArray laced = packet20(520, 'a');
    const QByteArray spread = packet20(300, 'b');
    const QByteArray long1 = packet60(40, 'c');
    const QByteArray long2 = packet60(41, 'd');
    // What one firing should do with a file. A firing tries five packets, so the emitted packets
    // and the warnings add up to five in each row.
    struct Row {
        const char* name;
        QByteArray file;
        std::vector<QByteArray> out; // packets of the first firing
        std::size_t criticals;
        std::size_t warnings;
        int intervalMs;
    };
    // A file with a single packet yields it five times, as each end of file goes back to the first
    // audio page. In the last row the cut header breaks every round: packet, failure, packet,
    // failure, packet. That makes three packets, two criticals, two warnings and an interval of 3
    // * 20 = 60 ms. Rows without a valid packet stay at the first interval of 100 ms.
    const std::vector<Row> rows = {
        { "an empty page is skipped; 255+255+10 is one packet",
            headers() + page({}, {}) + page(QByteArray("\xff\xff\x0a", 3), laced),
            { laced, laced, laced, laced, laced }, 0, 0, 100 },
        { "a packet continued on the next page",
            headers() + page(QByteArray("\xff", 1), spread.left(255))
                + page(QByteArray("\x2d", 1), spread.mid(255), 1),
            { spread, spread, spread, spread, spread }, 0, 0, 100 },
        { "60 ms packets", headers() + packetPage(long1) + packetPage(long2),
            { long1, long2, long1, long2, long1 }, 0, 0, 300 },
        { "not an Ogg file", QByteArray(4000, 'x'), {}, 5, 5, 100 },
        { "a bad version byte", headers() + QByteArray("OggS\x01", 5) + QByteArray(400, '\0'), {}, 5, 5,
            100 },
        { "only empty packets", headers() + page(QByteArray(3, '\0'), {}), {}, 0, 5, 100 },
        { "headers only", headers(), {}, 0, 5, 100 },
        { "a cut page header", headers() + packetPage(laced) + QByteArray("OggS\0\0\0\0\0\0", 10),
            { laced, laced, laced }, 2, 2, 60 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_requested.clear();
        LogCapture::instance().clear();
        OpusFileSource source(write(QStringLiteral("pages.opus"), row.file));
        QSignalSpy spy(&source, &OpusFileSource::rawOpusDataOut);
        fire(&source);
        std::vector<QByteArray> out;
        for (const QList<QVariant>& args : spy) {
            out.push_back(args.at(0).toByteArray());
        }
        EXPECT_EQ(out, row.out);
        // Broken input is reported by one of two messages, depending on where reading fails, so
        // their counts are added.
        const auto criticals = LogCapture::instance().withMessage("not a valid ogg page").size()
            + LogCapture::instance().withMessage("short read").size();
        EXPECT_EQ(criticals, row.criticals);
        for (const CapturedRecord& r : LogCapture::instance().withMessage("not a valid ogg page")) {
            EXPECT_EQ(r.level, flog::critical_level);
        }
        EXPECT_EQ(logged("invalid opus packet"), row.warnings);
        // The interval is the play time of the packets just emitted: five of 20 ms give 100, five
        // of 60 ms give 300.
        EXPECT_EQ(source.frameIntervalMs(), row.intervalMs);
        // Without a valid packet the timer keeps its interval: it never asks for 0 ms.
        EXPECT_EQ(std::count(g_requested.begin(), g_requested.end(), 0), 0);

        // It goes on without stopping: the next firing is like the first for a steady file.
        if (row.out.empty()) {
            LogCapture::instance().clear();
            fire(&source);
            EXPECT_EQ(logged("invalid opus packet"), 5u);
            EXPECT_EQ(spy.count(), 0);
        }
    }
}

TEST_F(FileSources, AFiringOfOnlyInvalidPacketsKeepsTheInterval)
{
    // Five empty packets on one page, five 60 ms ones on the next.
    const QByteArray p = packet60(30, 'e');
    // A lacing value of 0 is a complete packet without data, so the first audio page holds five
    // empty packets. The second holds five of 30 bytes each.
    const QByteArray file
        = headers() + page(QByteArray(5, '\0'), {}) + page(QByteArray(5, char(30)), p + p + p + p + p);
    OpusFileSource source(write(QStringLiteral("mixed.opus"), file));
    QSignalSpy spy(&source, &OpusFileSource::rawOpusDataOut);
    struct Step {
        int emitted;
        std::size_t warnings;
        int intervalMs;
    };
    // The first firing uses up the empty page and leaves the interval at 100. The second emits 5 *
    // 60 = 300 ms. The third has looped back to the empty page and must keep 300, since it has no
    // play time to go by.
    for (const Step& step : { Step { 0, 5, 100 }, Step { 5, 0, 300 }, Step { 0, 5, 300 } }) {
        spy.clear();
        LogCapture::instance().clear();
        fire(&source);
        EXPECT_EQ(spy.count(), step.emitted);
        EXPECT_EQ(logged("invalid opus packet"), step.warnings);
        EXPECT_EQ(source.frameIntervalMs(), step.intervalMs);
    }
    // Only the second firing changed the interval, so the timer was set just once after
    // construction.
    EXPECT_EQ(g_requested, (std::vector<int> { 100, 300 }));
}

TEST_F(FileSources, DecodedFileInWholeBlocksUntilItEnds)
{
    struct Row {
        const char* name;
        int channels;
        std::vector<float> samples; // interleaved
        std::vector<bool> silent; // per emitted block
    };
    // 1440 frames are one block of 960 and half of another, so the second block has to be filled
    // up with 480 frames of silence.
    const std::vector<float> ramp = testsignals::ramp(1440);
    std::vector<float> quiet(1440, 0.00003f);
    std::vector<float> oneLoud = quiet;
    // The value is exactly -2^-14, which tests that the threshold itself counts as sound and that
    // the sign does not matter. Index 1000 lies in the second block, so the first one stays
    // silent.
    oneLoud[1000] = -0.00006103515625f;
    std::vector<float> stereo;
    // The right channel is the inverted left, so swapped channels would change the signs and a
    // mixdown would cancel to zero.
    for (float s : testsignals::sine(440.0, 0.4, 1440)) {
        stereo.push_back(s);
        stereo.push_back(-s);
    }
    const std::vector<Row> rows = {
        { "mono, 1.5 frames", 1, ramp, { false, false } },
        { "stereo, 1.5 frames", 2, stereo, { false, false } },
        { "below 2^-14 is silent", 1, quiet, { true, true } },
        { "one sample at 2^-14 is not", 1, oneLoud, { true, false } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_requested.clear();
        LogCapture::instance().clear();
        const QString path = dir.filePath(QStringLiteral("sound.wav"));
        if (row.channels == 1) {
            ASSERT_TRUE(testsignals::writeWav(path.toStdString(), row.samples));
        } else {
            const std::vector<unsigned char> bytes = testsignals::encode("wav", 48000, 2, row.samples);
            write(QStringLiteral("sound.wav"),
                QByteArray(
                    reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        }
        {
            // The source lives in an inner scope so that the last log check of the row also covers
            // what its destructor does.
            AudioFileSource source(path);
            EXPECT_EQ(g_requested, std::vector<int> { AudioFileSource::frameIntervalMs });
            EXPECT_TRUE(source.isRunning());
            EXPECT_EQ(source.numChannels(), row.channels);
            EXPECT_FALSE(audioengine::isStarted()) << "no device is opened for decoding";
            QSignalSpy blocks(&source, &AudioSource::audioDataOut);
            QSignalSpy finished(&source, &AudioFileSource::streamFinished);
            // Two firings carry the 1.5 blocks. The third must add no block, and the end must be
            // announced exactly once by then.
            for (int i = 0; i < 3; ++i) {
                fire(&source);
            }
            ASSERT_EQ(blocks.count(), 2);
            EXPECT_EQ(finished.count(), 1);
            EXPECT_FALSE(source.isRunning());
            const std::size_t perBlock = static_cast<std::size_t>(row.channels) * 960;
            for (int b = 0; b < 2; ++b) {
                const AudioData block = blocks.at(b).at(0).value<AudioData>();
                EXPECT_EQ(block.numChannels, row.channels);
                EXPECT_EQ(block.sampleRate, 48000);
                EXPECT_EQ(block.silent, row.silent[static_cast<std::size_t>(b)]) << b;
                ASSERT_EQ(static_cast<std::size_t>(block.samples.size()), perBlock);
                for (std::size_t i = 0; i < perBlock; ++i) {
                    const std::size_t at = static_cast<std::size_t>(b) * perBlock + i;
                    // Positions from the end of the input to the end of the second block are
                    // expected to be 0.
                    const float want = at < row.samples.size() ? row.samples[at] : 0.0f;
                    ASSERT_NEAR(
                        block.samples[static_cast<qsizetype>(i)], want, row.channels == 1 ? 0.0f : 1e-4f)
                        << "block " << b << " sample " << i;
                }
            }
            EXPECT_EQ(logged("unable to decode audio data"), 0u) << "the end is no failure";
        }
        EXPECT_EQ(logged("freeing BASS no-audio device"), 0u);
    }
}

TEST_F(FileSources, OpenFailuresThrow)
{
    const QString missing = dir.filePath(QStringLiteral("missing.opus"));
    const QString notSound = write(QStringLiteral("text.wav"), QByteArray("no sound in here"));
    struct Row {
        const char* name;
        // The construction is wrapped in a function so that it runs inside the try block below and
        // not while the table is built.
        std::function<void()> make;
        const char* message;
        QString filename;
    };
    const std::vector<Row> rows = {
        { "opus, missing", [&] { OpusFileSource s(missing); }, "failed to open file", missing },
        { "decoded, missing", [&] { AudioFileSource s(missing); }, "failed to open file", missing },
        { "decoded, not a sound", [&] { AudioFileSource s(notSound); }, "failed to BASS_MusicLoad",
            notSound },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_requested.clear();
        try {
            row.make();
            ADD_FAILURE() << "no exception";
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), row.message);
            const auto f = std::find_if(e.fields.begin(), e.fields.end(),
                [](const flog::field& field) { return field.key == "filename"; });
            // Fatal, because the next line dereferences f.
            ASSERT_NE(f, e.fields.end());
            EXPECT_EQ(f->value, row.filename.toStdString());
        }
        // A failed open has to throw before the timer is set up, or the hook would have recorded a
        // request.
        EXPECT_TRUE(g_requested.empty()) << "no timer for a source that failed";
    }
}
