// The test camera's request handling without a file system: option and command parsing, request
// sizes, buffer ownership and the order of frames, page-cache stores and wake-ups.

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <linux/videodev2.h>
#include <poll.h>

#include <gtest/gtest.h>

#include "fake_camera_device.h"

namespace {

using fakecam::Device;
using fakecam::FormatSpec;

// Both parsers are fed plain text, with no Device involved. A refused format shows as nullopt,
// while a refused command has its own value, Unknown, which is kept apart from None for a blank
// line.
TEST(FakeCameraDevice, ParsesFormatsAndCommands)
{
    struct FormatRow {
        const char* text;
        std::optional<FormatSpec> expected;
    };
    // The rows sit on both sides of the limits: 240 frames per second passes and 241 does not.
    // Width 641 is refused for YUYV, where two neighbouring pixels share one pair of colour
    // samples. Names are case-sensitive, and a sign, a missing rate or a missing separator refuses
    // the whole text.
    const FormatRow formats[] = {
        { "YUYV:640x480@30", FormatSpec { V4L2_PIX_FMT_YUYV, 640, 480, 30 } },
        { "MJPG:1280x720@15", FormatSpec { V4L2_PIX_FMT_MJPEG, 1280, 720, 15 } },
        { "YUYV:2x2@240", FormatSpec { V4L2_PIX_FMT_YUYV, 2, 2, 240 } },
        { "yuyv:640x480@30", std::nullopt },
        { "YUYV:641x480@30", std::nullopt },
        { "YUYV:640x480@241", std::nullopt },
        { "YUYV:0x480@30", std::nullopt },
        { "YUYV:640x-480@30", std::nullopt },
        { "YUYV:640x480@", std::nullopt },
        { "YUYV:640x480", std::nullopt },
        { "YUYV640x480@30", std::nullopt },
        { "YUYV:99999999x480@30", std::nullopt },
        { "", std::nullopt },
    };
    for (const FormatRow& row : formats) {
        EXPECT_EQ(fakecam::parseFormatSpec(row.text), row.expected) << row.text;
    }

    struct CommandRow {
        const char* line;
        fakecam::Command expected;
    };
    // Blanks and a trailing carriage return around a word are dropped before matching, so "
    // resume\r" still resumes. What remains must match as a whole: "stall now" is Unknown, not
    // Stall.
    const CommandRow commands[] = {
        { "stall", fakecam::Command::Stall }, { "  resume\r", fakecam::Command::Resume },
        { "unplug", fakecam::Command::Unplug }, { "plug", fakecam::Command::Plug },
        { "quit", fakecam::Command::Quit }, { "", fakecam::Command::None },
        { " \t", fakecam::Command::None }, { "stall now", fakecam::Command::Unknown },
        { "QUIT", fakecam::Command::Unknown },
    };
    for (const CommandRow& row : commands) {
        EXPECT_EQ(fakecam::parseCommand(row.line), row.expected) << row.line;
    }
}

// Passes the record's size both as the input length and as the room for the answer, so a request
// made through here does not fail for a wrong size when T is the type the request expects.
template <typename T> fakecam::IoctlReply call(Device& device, uint64_t handle, unsigned long request, const T& value)
{
    return device.ioctl(handle, request, &value, sizeof(T), sizeof(T));
}

// DQBUF calls pass index 0 through this too; the buffer that was really taken is named in the
// reply, not here.
v4l2_buffer bufferRecord(uint32_t index)
{
    v4l2_buffer buffer {};
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    return buffer;
}

// The copy is capped at the smaller size, so a short reply fails the expectation without reading
// past its end, and the fields not covered stay zero.
v4l2_buffer answerBuffer(const fakecam::IoctlReply& reply)
{
    v4l2_buffer buffer {};
    EXPECT_EQ(reply.out.size(), sizeof(buffer));
    std::memcpy(&buffer, reply.out.data(), std::min(reply.out.size(), sizeof(buffer)));
    return buffer;
}

TEST(FakeCameraDevice, RefusesWrongSizesForeignHandlesAndUnknownRequests)
{
    Device device({}, fakecam::paintPatternYuyv);
    device.open(1, true);
    device.open(2, true);
    v4l2_capability capability {};
    struct Row {
        const char* name;
        uint64_t handle;
        unsigned long request;
        size_t inSize, outSize;
        int expectedError;
    };
    // Each failing row has one thing wrong. QUERYCTRL comes with correct sizes and an open handle,
    // so ENOTTY can stem from nothing but the request itself; handle 9 was never opened, hence
    // EBADF.
    const Row rows[] = {
        { "QUERYCAP", 1, VIDIOC_QUERYCAP, 0, sizeof(v4l2_capability), 0 },
        { "QUERYCAP short answer room", 1, VIDIOC_QUERYCAP, 0, 8, EINVAL },
        { "S_FMT short payload", 1, VIDIOC_S_FMT, 8, sizeof(v4l2_format), EINVAL },
        { "not opened", 9, VIDIOC_QUERYCAP, 0, sizeof(v4l2_capability), EBADF },
        { "unknown", 1, VIDIOC_QUERYCTRL, sizeof(v4l2_queryctrl), sizeof(v4l2_queryctrl), ENOTTY },
    };
    // Larger than any inSize in the table, so the device may read the full announced length.
    std::vector<uint8_t> payload(4096, 0);
    for (const Row& row : rows) {
        const fakecam::IoctlReply reply = device.ioctl(row.handle, row.request,
            row.inSize ? payload.data() : nullptr, row.inSize, row.outSize);
        EXPECT_EQ(reply.error, row.expectedError) << row.name;
    }
    const fakecam::IoctlReply answer = device.ioctl(1, VIDIOC_QUERYCAP, nullptr, 0, sizeof(capability));
    // Must hold before the memcpy below, which reads the full record out of the reply.
    ASSERT_EQ(answer.out.size(), sizeof(capability));
    std::memcpy(&capability, answer.out.data(), sizeof(capability));
    EXPECT_STREQ(reinterpret_cast<const char*>(capability.card), "Test Camera");

    v4l2_requestbuffers request {};
    request.count = 2;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // A successful REQBUFS makes handle 1 the owner. From here on handle 2 gets EBUSY for
    // everything that would touch the buffers or the stream, although its requests are well
    // formed.
    ASSERT_EQ(call(device, 1, VIDIOC_REQBUFS, request).error, 0);
    EXPECT_EQ(call(device, 2, VIDIOC_REQBUFS, request).error, EBUSY);
    EXPECT_EQ(call(device, 2, VIDIOC_QBUF, bufferRecord(0)).error, EBUSY);
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    EXPECT_EQ(call(device, 2, VIDIOC_STREAMON, type).error, EBUSY);
    // A new format would change the frame size that the owner's buffers were allocated for, so
    // S_FMT from the other handle is refused as well.
    v4l2_format format {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = 1280;
    format.fmt.pix.height = 720;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    EXPECT_EQ(call(device, 2, VIDIOC_S_FMT, format).error, EBUSY);
    // A write-only request answers nothing back.
    ASSERT_EQ(call(device, 1, VIDIOC_STREAMON, type).error, 0);
    EXPECT_TRUE(call(device, 1, VIDIOC_STREAMON, type).out.empty());
    // A handle that does not own the stream gets an error event at once instead of 0, which would
    // leave its poller waiting for frames that never come to it.
    EXPECT_EQ(device.poll(2), unsigned(POLLERR));
    EXPECT_EQ(call(device, 1, VIDIOC_REQBUFS, request).error, EBUSY) << "while streaming";

    // The owner's close frees the buffers for the other handle.
    device.close(1);
    EXPECT_EQ(call(device, 2, VIDIOC_REQBUFS, request).error, 0);
}

TEST(FakeCameraDevice, FramesAreStoredBeforeTheyCanBeDequeued)
{
    Device device({}, fakecam::paintPatternYuyv);
    device.open(1, true);
    device.open(2, false);
    v4l2_requestbuffers request {};
    request.count = 2;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    ASSERT_EQ(call(device, 1, VIDIOC_REQBUFS, request).error, 0);
    // Buffers lie one stride apart in the file, and mmap needs page-aligned offsets. A 640x480
    // YUYV frame is 614400 bytes, exactly 150 pages of 4096, so the stride may equal the frame
    // size here.
    const uint64_t stride = device.bufferStride();
    EXPECT_EQ(stride % 4096, 0u);
    EXPECT_GE(stride, 640u * 480 * 2);
    EXPECT_EQ(device.fileSize(), 2 * stride);
    // Allocation itself stores once per buffer. Taking the effects also empties them, so the
    // counts checked later cover just what happened since the previous take.
    const fakecam::Effects allocated = device.takeEffects();
    ASSERT_EQ(allocated.stores.size(), 2u);
    EXPECT_EQ(allocated.stores[1].offset, stride);

    // Buffer 1 is queued before buffer 0 on purpose: filling by index instead of by queue order
    // would then show.
    ASSERT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(1)).error, 0);
    ASSERT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(0)).error, 0);
    EXPECT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(0)).error, EINVAL) << "queued twice";
    EXPECT_EQ(call(device, 1, VIDIOC_DQBUF, bufferRecord(0)).error, EINVAL) << "not streaming";
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(call(device, 1, VIDIOC_STREAMON, type).error, 0);
    EXPECT_EQ(device.poll(1), 0u);
    // Streaming with nothing finished gives EAGAIN, whereas the same call before STREAMON gave
    // EINVAL.
    EXPECT_EQ(call(device, 1, VIDIOC_DQBUF, bufferRecord(0)).error, EAGAIN);
    EXPECT_EQ(device.takeEffects().lines, std::vector<std::string> { "stream on 640x480@30" });

    // Buffers fill in the order they were queued; each frame is stored at its buffer's place.
    for (const uint32_t expected : { 1u, 0u }) {
        device.produceFrame(1000);
        const fakecam::Effects effects = device.takeEffects();
        ASSERT_EQ(effects.stores.size(), 1u);
        EXPECT_EQ(effects.stores[0].offset, expected * stride);
        EXPECT_EQ(effects.stores[0].bytes.size(), 640u * 480 * 2);
        EXPECT_TRUE(effects.wakePollers);
        EXPECT_TRUE(effects.retryPending);
        // A read at the buffer's offset must return the same bytes as the store, so both ways to
        // the frame agree.
        EXPECT_EQ(device.read(expected * stride, 4), std::vector<uint8_t>(effects.stores[0].bytes.begin(), effects.stores[0].bytes.begin() + 4));
    }
    EXPECT_EQ(device.poll(1), unsigned(POLLIN | POLLRDNORM));
    // No buffer left: the frame is dropped, and the sequence shows the gap.
    device.produceFrame(2000);
    EXPECT_TRUE(device.takeEffects().stores.empty());
    // If the first frame has sequence n, the second has n+1, the dropped one used up n+2, and the
    // third dequeued below has n+3, which is second.sequence + 2.
    const v4l2_buffer first = answerBuffer(call(device, 1, VIDIOC_DQBUF, bufferRecord(0)));
    const v4l2_buffer second = answerBuffer(call(device, 1, VIDIOC_DQBUF, bufferRecord(0)));
    EXPECT_EQ(first.index, 1u);
    EXPECT_EQ(second.index, 0u);
    EXPECT_EQ(second.sequence, first.sequence + 1);
    EXPECT_EQ(first.bytesused, 640u * 480 * 2);
    // Gives the next frame a place to go; without a queued buffer it would be dropped like the one
    // before.
    ASSERT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(0)).error, 0);
    device.produceFrame(3000);
    EXPECT_EQ(device.takeEffects().stores.size(), 1u);
    const v4l2_buffer third = answerBuffer(call(device, 1, VIDIOC_DQBUF, bufferRecord(0)));
    EXPECT_EQ(third.sequence, second.sequence + 2);

    // Stalled: no frame; STREAMOFF takes every buffer back.
    device.command(fakecam::Command::Stall);
    ASSERT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(0)).error, 0);
    // The stream is on and a buffer is queued, so the stall alone makes this false.
    EXPECT_FALSE(device.wantsFrames());
    device.produceFrame(4000);
    EXPECT_TRUE(device.takeEffects().stores.empty());
    ASSERT_EQ(call(device, 1, VIDIOC_STREAMOFF, type).error, 0);
    EXPECT_EQ(device.takeEffects().lines, std::vector<std::string> { "stream off" });
    // Buffer 0 was still queued when the stream stopped. Queuing it again would give EINVAL, as in
    // the double queue above, had STREAMOFF not released it.
    EXPECT_EQ(call(device, 1, VIDIOC_QBUF, bufferRecord(0)).error, 0) << "dequeued by STREAMOFF";
}

} // namespace
