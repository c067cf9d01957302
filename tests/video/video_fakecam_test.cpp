// The test camera as a V4L2 client sees it: a raw client over ioctl, mmap and poll, and the
// camera discovery over the device folder.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include "fake_camera_fixture.h"
#include "video/v4l2_discovery_v4l2.h"

namespace {

// Guards the waits for a frame; the camera sends one every frame interval.
constexpr int kFrameGuardMs = 10000;

// A signal can interrupt a waiting ioctl, so EINTR is retried; any other failure is returned as -1
// with errno left for the caller to check.
int xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

struct Rgb {
    int r, g, b;
};

// Video-range BT.601 conversion, with black at luma 16 and neutral colour at 128. For example, y
// 81, u 90, v 240 gives c = 75.66, red 254.4, green about -0.5 and blue about -1, so the result is
// 254, 0, 0.
Rgb yuvToRgb(int y, int u, int v)
{
    const double c = 1.164 * (y - 16);
    // Adding 0.5 before the cut to int rounds positive values to the nearest, and the clamp
    // catches results just outside 0 to 255, which saturated colours produce.
    const auto clamp = [](double value) { return std::clamp(int(value + 0.5), 0, 255); };
    return { clamp(c + 1.596 * (v - 128)), clamp(c - 0.392 * (u - 128) - 0.813 * (v - 128)),
        clamp(c + 2.017 * (u - 128)) };
}

// The margin of 12 per channel takes up the rounding of YUV samples and the loss of JPEG
// compression, yet stays far below the 255 that separates the band colours in a channel.
void expectNear(const Rgb& seen, const Rgb& wanted, const char* where)
{
    EXPECT_NEAR(seen.r, wanted.r, 12) << where;
    EXPECT_NEAR(seen.g, wanted.g, 12) << where;
    EXPECT_NEAR(seen.b, wanted.b, 12) << where;
}

const std::array<Rgb, 3> kPatternBands { Rgb { 255, 0, 0 }, Rgb { 0, 255, 0 }, Rgb { 0, 0, 255 } };

// Three vertical bands at mid-height (away from the pattern's moving square at the top).
void expectBands(const std::function<Rgb(int x, int y)>& pixel, int width, int height,
    const std::array<Rgb, 3>& bands = kPatternBands)
{
    // The samples sit at the centre of each band. At width 640 they are x = 106, 320 and 533, well
    // away from the borders near 213 and 426, where shared colour samples and JPEG blocks mix
    // neighbouring bands.
    expectNear(pixel(width / 6, height / 2), bands[0], "left band");
    expectNear(pixel(width / 2, height / 2), bands[1], "middle band");
    expectNear(pixel(width * 5 / 6, height / 2), bands[2], "right band");
}

// A picture of three vertical bands for --images.
QString writeBandsPicture(const QString& folder, const std::array<Rgb, 3>& bands)
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        // The integer division maps the width evenly to indexes 0 to 2: x 99 gives 0, x 100 gives
        // 1 and x 299 gives 2, so the index stays inside the array.
        const Rgb& colour = bands[size_t(x * 3 / image.width())];
        for (int y = 0; y < image.height(); ++y) {
            image.setPixel(x, y, qRgb(colour.r, colour.g, colour.b));
        }
    }
    const QString path = folder + QStringLiteral("/bands.png");
    image.save(path);
    return path;
}

// An open node with mapped buffers, unmapped and closed at the end.
class Client {
public:
    // A failed open leaves fd at -1 with errno set, so tests check fd before use. With
    // nonBlocking, DQBUF answers EAGAIN when no frame is ready; without it, DQBUF waits.
    explicit Client(const QString& node, bool nonBlocking = true)
    {
        fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
    }
    // A mapping keeps the open file alive even after its descriptor is closed, so the maps have to
    // go as well before the camera can see the handle released.
    ~Client()
    {
        for (const auto& [address, length] : maps) {
            ::munmap(address, length);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // The device may adjust what was asked for, and the returned record holds its answer, not the
    // wish. S_FMT is the default; TRY_FMT can be passed to ask without setting.
    v4l2_format format(uint32_t fourcc, uint32_t width, uint32_t height, unsigned long request = VIDIOC_S_FMT)
    {
        v4l2_format wanted {};
        wanted.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        wanted.fmt.pix.pixelformat = fourcc;
        wanted.fmt.pix.width = width;
        wanted.fmt.pix.height = height;
        EXPECT_EQ(xioctl(fd, request, &wanted), 0) << std::strerror(errno);
        return wanted;
    }

    // REQBUFS, QUERYBUF, mmap and QBUF of every buffer, STREAMON.
    void startStreaming(uint32_t count)
    {
        // A failed ASSERT leaves this method but not the calling test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        v4l2_requestbuffers request {};
        request.count = count;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        ASSERT_EQ(xioctl(fd, VIDIOC_REQBUFS, &request), 0) << std::strerror(errno);
        // REQBUFS may grant another number than requested and writes it back. The loop below
        // relies on exactly count buffers.
        ASSERT_EQ(request.count, count);
        for (uint32_t i = 0; i < count; ++i) {
            v4l2_buffer buffer = bufferRecord(i);
            ASSERT_EQ(xioctl(fd, VIDIOC_QUERYBUF, &buffer), 0) << std::strerror(errno);
            // Length and offset come from the QUERYBUF answer, so the client assumes nothing about
            // the layout. MAP_SHARED is needed for the frames the camera writes to appear in this
            // memory.
            void* address = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
            ASSERT_NE(address, MAP_FAILED) << std::strerror(errno);
            // Appended in index order, which lets bytes() use a buffer's index as the position in
            // maps.
            maps.push_back({ address, buffer.length });
            // Every buffer is queued before STREAMON, so the first frames already have somewhere
            // to go.
            ASSERT_EQ(xioctl(fd, VIDIOC_QBUF, &buffer), 0) << std::strerror(errno);
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        ASSERT_EQ(xioctl(fd, VIDIOC_STREAMON, &type), 0) << std::strerror(errno);
    }

    static v4l2_buffer bufferRecord(uint32_t index)
    {
        v4l2_buffer buffer {};
        buffer.index = index;
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        return buffer;
    }

    // False on a timeout, on a failed poll and on an error event without POLLIN, since poll also
    // returns 1 for POLLERR. A timeout of 0 asks for the present state without waiting.
    bool waitReadable(int timeoutMs)
    {
        pollfd entry { fd, POLLIN, 0 };
        return ::poll(&entry, 1, timeoutMs) == 1 && (entry.revents & POLLIN);
    }

    // DQBUF; -1 with errno on failure.
    int dequeue(v4l2_buffer& buffer)
    {
        // Starts from a fresh record each time, so nothing from an earlier dequeue is sent along;
        // on success the device fills in the index of the finished buffer.
        buffer = bufferRecord(0);
        return xioctl(fd, VIDIOC_DQBUF, &buffer);
    }

    // Valid after startStreaming, for an index below its count, and until the client is destroyed.
    // There is no range check.
    const uint8_t* bytes(uint32_t index) const { return static_cast<const uint8_t*>(maps[index].first); }

    // Stays -1 when the open failed, which the destructor uses to skip the close.
    int fd = -1;
    // Address and length of each mapping; the length is needed again for munmap.
    std::vector<std::pair<void*, size_t>> maps;
};

// 1280x720 YUYV is offered at two rates and MJPG at a single size, so the enumerations have
// duplicates to fold and the nearest-match tests have something to choose between.
const QStringList kCustomFormats { "--name", "Desk Cam", "--format", "YUYV:640x480@30", "--format",
    "YUYV:1280x720@15", "--format", "YUYV:1280x720@30", "--format", "MJPG:320x240@30" };

TEST(FakeCamera, AnswersTheQueriesOfACaptureDevice)
{
    FakeCamera camera(kCustomFormats);
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    Client client(camera.nodePath());
    ASSERT_GE(client.fd, 0) << std::strerror(errno);

    v4l2_capability capability {};
    ASSERT_EQ(xioctl(client.fd, VIDIOC_QUERYCAP, &capability), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(capability.card), "Desk Cam");
    // device_caps describes this node and must match exactly; the V4L2_CAP_DEVICE_CAPS flag in
    // capabilities is what tells a client that device_caps is filled in.
    EXPECT_EQ(capability.device_caps, uint32_t(V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING));
    EXPECT_TRUE(capability.capabilities & V4L2_CAP_DEVICE_CAPS);

    std::vector<uint32_t> fourccs;
    v4l2_fmtdesc desc {};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // V4L2 lists are read by raising the index until the call fails. Four offered formats must
    // yield two entries here, since the three YUYV ones share a pixel format.
    for (; xioctl(client.fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        fourccs.push_back(desc.pixelformat);
    }
    EXPECT_EQ(fourccs, (std::vector<uint32_t> { V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG }));

    struct SizeRow {
        uint32_t fourcc;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
    };
    // 1280x720 must be listed once although it is offered at 15 and at 30. RGB24 is not offered,
    // so its list ends at index 0 and stays empty.
    for (const SizeRow& row : { SizeRow { V4L2_PIX_FMT_YUYV, { { 640, 480 }, { 1280, 720 } } },
             SizeRow { V4L2_PIX_FMT_MJPEG, { { 320, 240 } } }, SizeRow { V4L2_PIX_FMT_RGB24, {} } }) {
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        v4l2_frmsizeenum size {};
        size.pixel_format = row.fourcc;
        for (; xioctl(client.fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            EXPECT_EQ(size.type, uint32_t(V4L2_FRMSIZE_TYPE_DISCRETE));
            sizes.push_back({ size.discrete.width, size.discrete.height });
        }
        // EINVAL is the regular end of a list; any other error would mean that the loop stopped
        // for a different reason.
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(sizes, row.sizes) << row.fourcc;
    }

    struct IntervalRow {
        uint32_t width, height;
        std::vector<uint32_t> fps;
    };
    // The rates come back as intervals of 1/fps, so the denominator is the rate. The size 800x600
    // is not offered and has none.
    for (const IntervalRow& row : { IntervalRow { 1280, 720, { 15, 30 } }, IntervalRow { 640, 480, { 30 } },
             IntervalRow { 800, 600, {} } }) {
        std::vector<uint32_t> fps;
        v4l2_frmivalenum interval {};
        interval.pixel_format = V4L2_PIX_FMT_YUYV;
        interval.width = row.width;
        interval.height = row.height;
        for (; xioctl(client.fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
            EXPECT_EQ(interval.discrete.numerator, 1u);
            fps.push_back(interval.discrete.denominator);
        }
        EXPECT_EQ(fps, row.fps) << row.width << "x" << row.height;
    }

    // The frame rate follows the nearest offered one for the size.
    client.format(V4L2_PIX_FMT_YUYV, 1280, 720);
    struct ParmRow {
        uint32_t numerator, denominator, expectedFps;
    };
    // For 1280x720 the choice is 15 or 30. A wish for 25 is 5 away from 30 and 10 from 15, so it
    // gives 30; a wish for 5 gives 15. The 0/0 row names no rate and gets 15, which is both the
    // previous row's result and the first rate listed for this size.
    for (const ParmRow& row : { ParmRow { 1, 15, 15 }, ParmRow { 1, 25, 30 }, ParmRow { 1, 5, 15 },
             ParmRow { 0, 0, 15 } }) {
        v4l2_streamparm parm {};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parm.parm.capture.timeperframe = { row.numerator, row.denominator };
        ASSERT_EQ(xioctl(client.fd, VIDIOC_S_PARM, &parm), 0);
        EXPECT_EQ(parm.parm.capture.timeperframe.denominator, row.expectedFps) << row.denominator;
        // Read back with G_PARM, because the answer of S_PARM alone would not prove that the rate
        // was kept.
        v4l2_streamparm current {};
        current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        ASSERT_EQ(xioctl(client.fd, VIDIOC_G_PARM, &current), 0);
        EXPECT_TRUE(current.parm.capture.capability & V4L2_CAP_TIMEPERFRAME);
        EXPECT_EQ(current.parm.capture.timeperframe.denominator, row.expectedFps);
    }

    v4l2_input input {};
    ASSERT_EQ(xioctl(client.fd, VIDIOC_ENUMINPUT, &input), 0);
    EXPECT_EQ(input.type, uint32_t(V4L2_INPUT_TYPE_CAMERA));
    input.index = 1;
    EXPECT_EQ(xioctl(client.fd, VIDIOC_ENUMINPUT, &input), -1);
    // Starts at 7 so that the 0 expected below must have been written by the device.
    int selected = 7;
    ASSERT_EQ(xioctl(client.fd, VIDIOC_G_INPUT, &selected), 0);
    EXPECT_EQ(selected, 0);
    selected = 1;
    EXPECT_EQ(xioctl(client.fd, VIDIOC_S_INPUT, &selected), -1);
    EXPECT_EQ(errno, EINVAL);

    v4l2_queryctrl control {};
    control.id = V4L2_CID_BRIGHTNESS;
    EXPECT_EQ(xioctl(client.fd, VIDIOC_QUERYCTRL, &control), -1);
    // ENOTTY says that the request itself is not supported; EINVAL would mean that controls exist
    // but not this one.
    EXPECT_EQ(errno, ENOTTY);
}

TEST(FakeCamera, FormatRequestsGetTheNearestOffered)
{
    FakeCamera camera(kCustomFormats);
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    Client client(camera.nodePath());
    ASSERT_GE(client.fd, 0);

    struct Row {
        uint32_t fourcc, width, height;
        uint32_t expectedFourcc, expectedWidth, expectedHeight;
    };
    // Nearness goes by the sides, not the area. 1000x600 is off by 280 and 120 from 1280x720 but
    // by 360 and 120 from 640x480, so the larger size wins, although by pixel count 640x480 would
    // be closer.
    const Row rows[] = {
        { V4L2_PIX_FMT_YUYV, 1280, 720, V4L2_PIX_FMT_YUYV, 1280, 720 },
        { V4L2_PIX_FMT_YUYV, 1000, 600, V4L2_PIX_FMT_YUYV, 1280, 720 },
        { V4L2_PIX_FMT_YUYV, 320, 200, V4L2_PIX_FMT_YUYV, 640, 480 },
        { V4L2_PIX_FMT_MJPEG, 1920, 1080, V4L2_PIX_FMT_MJPEG, 320, 240 },
        // Not offered: the first offered pixel format.
        { V4L2_PIX_FMT_NV12, 640, 360, V4L2_PIX_FMT_YUYV, 640, 480 },
    };
    for (const Row& row : rows) {
        // TRY_FMT runs before S_FMT with the same wish, and both must give the same answer.
        const v4l2_format tried = client.format(row.fourcc, row.width, row.height, VIDIOC_TRY_FMT);
        const v4l2_format set = client.format(row.fourcc, row.width, row.height);
        for (const v4l2_format& answer : { tried, set }) {
            EXPECT_EQ(answer.fmt.pix.pixelformat, row.expectedFourcc) << row.width << "x" << row.height;
            EXPECT_EQ(answer.fmt.pix.width, row.expectedWidth) << row.width << "x" << row.height;
            EXPECT_EQ(answer.fmt.pix.height, row.expectedHeight) << row.width << "x" << row.height;
            // The size is width * height * 2 for MJPG as well: 320x240 gives 153600. For
            // compressed frames this is room to hold one, while the real length comes with each
            // frame in bytesused.
            EXPECT_EQ(answer.fmt.pix.sizeimage, row.expectedWidth * row.expectedHeight * 2);
        }
        v4l2_format current {};
        current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        ASSERT_EQ(xioctl(client.fd, VIDIOC_G_FMT, &current), 0);
        EXPECT_EQ(current.fmt.pix.width, row.expectedWidth);
    }
    // TRY_FMT leaves the current format alone.
    client.format(V4L2_PIX_FMT_YUYV, 640, 480);
    // The size tried differs from the one just set, so a TRY_FMT that changed the state would show
    // as width 1280 below.
    client.format(V4L2_PIX_FMT_YUYV, 1280, 720, VIDIOC_TRY_FMT);
    v4l2_format current {};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(xioctl(client.fd, VIDIOC_G_FMT, &current), 0);
    EXPECT_EQ(current.fmt.pix.width, 640u);
}

TEST(FakeCamera, StreamsThePatternThroughMappedBuffers)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    // Each band differs from the built-in pattern's band in the same place, so a camera that
    // ignored --images would fail the colour check.
    const std::array<Rgb, 3> pictureBands { Rgb { 0, 0, 255 }, Rgb { 255, 255, 255 }, Rgb { 255, 0, 0 } };
    writeBandsPicture(pictures.path(), pictureBands);

    struct Row {
        const char* name;
        QStringList arguments;
        uint32_t fourcc, width, height;
        bool blocking;
        std::array<Rgb, 3> bands;
    };
    // The rows cross pixel format, frame source and blocking mode. The two rows without arguments
    // rely on the default offer containing both 640x480 and 1280x720.
    const Row rows[] = {
        { "YUYV default", {}, V4L2_PIX_FMT_YUYV, 640, 480, false, kPatternBands },
        { "YUYV 720p, blocking DQBUF", {}, V4L2_PIX_FMT_YUYV, 1280, 720, true, kPatternBands },
        { "MJPG", { "--format", "MJPG:320x240@30" }, V4L2_PIX_FMT_MJPEG, 320, 240, false, kPatternBands },
        { "pictures, YUYV", { "--images", pictures.path() }, V4L2_PIX_FMT_YUYV, 640, 480, false, pictureBands },
        { "pictures, MJPG", { "--images", pictures.path(), "--format", "MJPG:640x480@30" },
            V4L2_PIX_FMT_MJPEG, 640, 480, false, pictureBands },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeCamera camera(row.arguments);
        KORVANTA_START_FAKECAM_OR_SKIP(camera);
        Client client(camera.nodePath(), !row.blocking);
        ASSERT_GE(client.fd, 0);
        ASSERT_TRUE(camera.waitForLine("open "));
        const v4l2_format format = client.format(row.fourcc, row.width, row.height);
        ASSERT_EQ(format.fmt.pix.width, row.width);

        // Another handle may look but not take the buffers.
        Client other(camera.nodePath());
        ASSERT_NO_FATAL_FAILURE(client.startStreaming(4));
        v4l2_requestbuffers request {};
        request.count = 2;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        // This has to come after the client's startStreaming, because the first handle to request
        // buffers becomes their owner. The second handle was opened without trouble and is refused
        // here, not at open.
        EXPECT_EQ(xioctl(other.fd, VIDIOC_REQBUFS, &request), -1);
        EXPECT_EQ(errno, EBUSY);
        ASSERT_TRUE(camera.waitForLine("stream on "));

        uint32_t lastSequence = 0;
        for (int frame = 0; frame < 3; ++frame) {
            // The blocking client skips poll and goes straight to DQBUF, which then has to wait
            // for the frame by itself.
            if (!row.blocking) {
                ASSERT_TRUE(client.waitReadable(kFrameGuardMs));
            }
            v4l2_buffer buffer {};
            ASSERT_EQ(client.dequeue(buffer), 0) << std::strerror(errno);
            EXPECT_TRUE(buffer.flags & V4L2_BUF_FLAG_DONE);
            if (frame > 0) {
                // Greater, not exactly one more: a slow client may leave the camera without a free
                // buffer, and dropped frames still use up sequence numbers.
                EXPECT_GT(buffer.sequence, lastSequence);
            }
            lastSequence = buffer.sequence;
            // Points into the shared mapping, without a copy. The pixels must be read before the
            // QBUF at the end of the loop, which lets the camera overwrite them.
            const uint8_t* bytes = client.bytes(buffer.index);
            if (row.fourcc == V4L2_PIX_FMT_YUYV) {
                EXPECT_EQ(buffer.bytesused, row.width * row.height * 2);
                expectBands(
                    [&](int x, int y) {
                        // YUYV packs two pixels into four bytes: Y0, U, Y1, V. The x is rounded
                        // down to even to find the group. For x 533, y 240 and width 640 the group
                        // starts at byte (153600 + 532) * 2 = 308264, and the odd x takes its luma
                        // from pair[2].
                        const uint8_t* pair = bytes + (size_t(y) * row.width + (x & ~1)) * 2;
                        return yuvToRgb(pair[(x & 1) * 2], pair[1], pair[3]);
                    },
                    int(row.width), int(row.height), row.bands);
            } else {
                ASSERT_GT(buffer.bytesused, 2u);
                // FF D8 is the marker that opens every JPEG stream; the length check above makes
                // sure that both bytes belong to the frame.
                EXPECT_EQ(bytes[0], 0xFF);
                EXPECT_EQ(bytes[1], 0xD8);
                // Decodes bytesused bytes, not the whole mapping, since the buffer is larger than
                // the compressed picture.
                const QImage image = QImage::fromData(bytes, int(buffer.bytesused), "JPG");
                ASSERT_EQ(image.size(), QSize(int(row.width), int(row.height)));
                expectBands(
                    [&](int x, int y) {
                        const QRgb p = image.pixel(x, y);
                        return Rgb { qRed(p), qGreen(p), qBlue(p) };
                    },
                    int(row.width), int(row.height), row.bands);
            }
            // The record from DQBUF goes back as it is, with its index, so the same buffer returns
            // to the queue.
            ASSERT_EQ(xioctl(client.fd, VIDIOC_QBUF, &buffer), 0);
        }

        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        ASSERT_EQ(xioctl(client.fd, VIDIOC_STREAMOFF, &type), 0);
        EXPECT_TRUE(camera.waitForLine("stream off"));
        v4l2_buffer buffer {};
        // EINVAL, not EAGAIN, now that the stream is off. For the blocking client this also shows
        // that DQBUF returns instead of waiting for a frame that will not come.
        EXPECT_EQ(client.dequeue(buffer), -1);
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(FakeCamera, StallResumeUnplugAndPlug)
{
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    {
        // The inner scope closes this client before the camera is plugged in again, so the second
        // half starts with a new handle.
        Client client(camera.nodePath());
        ASSERT_GE(client.fd, 0);
        ASSERT_NO_FATAL_FAILURE(client.startStreaming(3));
        ASSERT_TRUE(client.waitReadable(kFrameGuardMs));

        camera.send("stall");
        // The camera's reply is awaited after each command, as sending it does not mean that it
        // has taken effect yet.
        ASSERT_TRUE(camera.waitForLine("stalled"));
        // Take what was done before the stall; then nothing comes.
        v4l2_buffer buffer {};
        std::vector<v4l2_buffer> taken;
        // Nothing is queued again inside the loop, so with three buffers it can succeed at most
        // three times; the check below stops it should the camera hand out more.
        while (client.dequeue(buffer) == 0) {
            taken.push_back(buffer);
            ASSERT_LE(taken.size(), 3u);
        }
        EXPECT_EQ(errno, EAGAIN);
        // All buffers go back to the camera, so the silence that follows comes from the stall and
        // not from a lack of free buffers.
        for (v4l2_buffer& back : taken) {
            ASSERT_EQ(xioctl(client.fd, VIDIOC_QBUF, &back), 0);
        }
        EXPECT_FALSE(client.waitReadable(0));
        EXPECT_EQ(client.dequeue(buffer), -1);
        EXPECT_EQ(errno, EAGAIN);

        camera.send("resume");
        ASSERT_TRUE(camera.waitForLine("resumed"));
        ASSERT_TRUE(client.waitReadable(kFrameGuardMs));
        EXPECT_EQ(client.dequeue(buffer), 0) << std::strerror(errno);

        camera.send("unplug");
        ASSERT_TRUE(camera.waitForLine("unplugged"));
        struct stat gone {};
        // Unplugging must remove the node itself: ENOENT means that no file is left at the path,
        // not just that the camera stopped answering.
        EXPECT_EQ(::stat(QFile::encodeName(camera.nodePath()).constData(), &gone), -1);
        EXPECT_EQ(errno, ENOENT);
        v4l2_capability capability {};
        // The handle opened before the unplug is still held but dead; the test asks for a failure
        // without fixing which errno it gives.
        EXPECT_EQ(xioctl(client.fd, VIDIOC_QUERYCAP, &capability), -1);
    }

    camera.send("plug");
    ASSERT_TRUE(camera.waitForLine("ready "));
    // Plugging in again brings the node back at the same path, but a client has to open it anew.
    Client again(camera.nodePath());
    ASSERT_GE(again.fd, 0) << std::strerror(errno);
    v4l2_capability capability {};
    EXPECT_EQ(xioctl(again.fd, VIDIOC_QUERYCAP, &capability), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(capability.card), "Test Camera");
}

TEST(FakeCamera, DiscoveryListsItByItsCard)
{
    FakeCamera camera({ "--name", "Desk Cam" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    // Discovery has to look into the fixture's folder; with any other folder the device counts
    // below would depend on the machine.
    ASSERT_EQ(v4l2Discovery::deviceFolder(), FakeCamera::folder());

    // Both modes must give the same single entry, including its nodePath. The flag is printed on
    // failure to tell which mode broke.
    for (const bool withPath : { true, false }) {
        const QList<VideoDeviceInfo::Data> devices = v4l2Discovery::discoverVideoDevices(withPath);
        ASSERT_EQ(devices.size(), 1) << withPath;
        EXPECT_EQ(devices[0].name, QStringLiteral("Desk Cam"));
        EXPECT_EQ(devices[0].type, VideoDeviceInfo::Camera);
        EXPECT_EQ(devices[0].api, VideoDeviceInfo::Api::V4L2);
        EXPECT_EQ(devices[0].nodePath, camera.nodePath());
        // The start and the end of the unique name are checked and the part between them is left
        // open; the end is the card name set with --name.
        EXPECT_TRUE(devices[0].uniqueName.startsWith(QStringLiteral("korvanta:/virtualcamera/")))
            << devices[0].uniqueName.toStdString();
        EXPECT_TRUE(devices[0].uniqueName.endsWith(QStringLiteral("/Desk Cam")));
    }

    camera.send("unplug");
    ASSERT_TRUE(camera.waitForLine("unplugged"));
    // Discovery looks afresh on each call, so the list follows the node as it disappears and
    // returns.
    EXPECT_TRUE(v4l2Discovery::discoverVideoDevices(true).isEmpty());
    camera.send("plug");
    ASSERT_TRUE(camera.waitForLine("ready "));
    EXPECT_EQ(v4l2Discovery::discoverVideoDevices(true).size(), 1);
}

TEST(FakeCamera, OpenCvReadsFramesThroughItsV4l2Backend)
{
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    cv::VideoCapture capture(camera.nodePath().toStdString(), cv::CAP_V4L2);
    ASSERT_TRUE(capture.isOpened());
    ASSERT_TRUE(capture.set(cv::CAP_PROP_FRAME_WIDTH, 1280));
    ASSERT_TRUE(capture.set(cv::CAP_PROP_FRAME_HEIGHT, 720));
    cv::Mat frame;
    ASSERT_TRUE(capture.read(frame));
    ASSERT_EQ(frame.cols, 1280);
    ASSERT_EQ(frame.rows, 720);
    // Three 8-bit channels are required before at<cv::Vec3b> below, which reads the pixel memory
    // as that type.
    ASSERT_EQ(frame.type(), CV_8UC3);
    expectBands(
        [&](int x, int y) {
            // OpenCV takes the row first, hence y before x, and keeps the channels as blue, green,
            // red, so they are swapped into Rgb order.
            const cv::Vec3b bgr = frame.at<cv::Vec3b>(y, x);
            return Rgb { bgr[2], bgr[1], bgr[0] };
        },
        frame.cols, frame.rows);
    // The camera's own report shows that it streamed at 1280x720, so the frame was not merely
    // resized on the OpenCV side.
    ASSERT_TRUE(camera.waitForLine("stream on 1280x720@30"));
    capture.release();
    EXPECT_TRUE(camera.waitForLine("close "));
}

TEST(FakeCamera, EndOfInputChangesNothingAndSigtermUnmounts)
{
    FakeCamera camera;
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    // Closing the command input must not end the camera; the query below has to succeed
    // afterwards.
    camera.closeInput();
    {
        // The scope closes the client before the camera is terminated, so no open handle is left
        // on the node during the unmount.
        Client client(camera.nodePath());
        ASSERT_GE(client.fd, 0);
        v4l2_capability capability {};
        EXPECT_EQ(xioctl(client.fd, VIDIOC_QUERYCAP, &capability), 0);
    }
    EXPECT_TRUE(camera.waitForLine("close "));
    EXPECT_EQ(camera.terminate(), 0);
    struct stat gone {};
    EXPECT_EQ(::stat(QFile::encodeName(camera.nodePath()).constData(), &gone), -1);
    // A failed stat does not tell a removed mount from one that has merely stopped answering, so
    // the mount table is searched for the node's path as well.
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
    EXPECT_FALSE(mounts.readAll().contains(QFile::encodeName(camera.nodePath())));
}

TEST(FakeCamera, RefusesBadOptions)
{
    // The program is started directly here because these runs should end by themselves with an
    // exit code and a message, and never become a usable camera.
    const QString program = qEnvironmentVariable("KORVANTA_BIN_DIR") + QStringLiteral("/korvanta-fakecam");
    const QString node = FakeCamera::folder() + QStringLiteral("/video5");
    struct Row {
        QStringList arguments;
        const char* said;
        // Bad options exit with 2, the default for a row; the two rows with 1 have well-formed
        // options but a node path that cannot be used.
        int exitCode = 2;
    };
    const Row rows[] = {
        { {}, "usage:" },
        { { FakeCamera::folder() + QStringLiteral("/none/video0") }, "cannot create", 1 },
        { { FakeCamera::folder() }, "is not a regular file", 1 },
        { { node, "--format", "RGB3:640x480@30" }, "bad format" },
        { { node, "--format", "YUYV:641x480@30" }, "bad format" },
        { { node, "--format", "YUYV:640x480@0" }, "bad format" },
        { { node, "--format", "YUYV:640x480" }, "bad format" },
        { { node, "--images", FakeCamera::folder() + QStringLiteral("/none") }, "no pictures" },
        { { node, "--colour" }, "usage:" },
    };
    for (const Row& row : rows) {
        QProcess process;
        process.start(program, row.arguments);
        // Also false if the program does not start or still runs after 20 seconds, so a camera
        // that accepted bad options and kept serving is caught here.
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), row.exitCode) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains(row.said)) << row.arguments.join(' ').toStdString();
        // A refused run must not leave a node file behind, which would also disturb the rows after
        // it.
        EXPECT_FALSE(QFile::exists(node));
    }
}

} // namespace
