// The test camera's device logic under any sequence of opens, closes, ioctls (known request
// numbers or any, with any payload), polls, reads, frames and command lines: no crash, and no
// answer larger than the request declares or outside the file.
//
// Input: a list of operations, each one byte (kind) followed by its own bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <linux/videodev2.h>

#include "fake_camera_device.h"

namespace {

// Decodes the input through Reader into operations on one fakecam::Device, built afresh for each
// input so that no state carries over. Every pass of the loop takes a kind byte and a handle byte,
// runs one device call, then drains the effects and checks their stores. Ioctl and read answers
// are checked in their own cases. Time is a plain counter that only frame operations advance, so
// it depends on the input alone.
const unsigned long kRequests[] = { VIDIOC_QUERYCAP, VIDIOC_ENUM_FMT, VIDIOC_ENUM_FRAMESIZES,
    VIDIOC_ENUM_FRAMEINTERVALS, VIDIOC_G_FMT, VIDIOC_S_FMT, VIDIOC_TRY_FMT, VIDIOC_G_PARM,
    VIDIOC_S_PARM, VIDIOC_ENUMINPUT, VIDIOC_G_INPUT, VIDIOC_S_INPUT, VIDIOC_REQBUFS,
    VIDIOC_QUERYBUF, VIDIOC_QBUF, VIDIOC_DQBUF, VIDIOC_STREAMON, VIDIOC_STREAMOFF,
    VIDIOC_QUERYCTRL };

// Reading past the end yields zeros instead of failing, so an operation cut short still runs, and
// the main loop tests for the end only between operations.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Least significant byte first: 01 02 00 00 gives 0x0201, or 513.
    uint32_t word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= uint32_t(byte()) << (8 * i);
        }
        return value;
    }
    // Gives exactly count bytes, padded with zeros when the input runs short, so callers may pass
    // count on as the size.
    std::vector<uint8_t> bytes(size_t count)
    {
        std::vector<uint8_t> out(count, 0);
        const size_t available = at < size ? std::min(count, size - at) : 0;
        if (available > 0) {
            std::memcpy(out.data(), data + at, available);
        }
        at += available;
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fakecam::Device::Options options;
    options.card = "Fuzz Cam";
    options.formats = { { V4L2_PIX_FMT_YUYV, 64, 48, 30 }, { V4L2_PIX_FMT_YUYV, 32, 24, 15 },
        { V4L2_PIX_FMT_MJPEG, 64, 48, 30 } };
    fakecam::Device device(options, fakecam::paintPatternYuyv);
    Reader in { data, size };
    int64_t clock = 0;
    while (!in.empty()) {
        const uint8_t kind = in.byte();
        const uint64_t handle = in.byte() % 4;
        // The same byte picks the case and carries the flags in its top bits: 65 (0x41) is an
        // ioctl, as 65 % 7 is 2, with its input size read from the data.
        switch (kind % 7) {
        case 0:
            device.open(handle, (kind & 0x80) != 0);
            break;
        case 1:
            device.close(handle);
            break;
        case 2: {
            const uint8_t pick = in.byte();
            // The table has 19 requests, so picks 0 to 37 choose a known one (20 gives index 1)
            // and higher picks take a raw number from the input.
            const unsigned long request = pick < 2 * std::size(kRequests)
                ? kRequests[pick % std::size(kRequests)]
                : in.word();
            const size_t declared = _IOC_SIZE(request);
            const bool writes = (_IOC_DIR(request) & _IOC_WRITE) != 0;
            // Mostly the declared size, sometimes a wrong one.
            const size_t inSize = (kind & 0x40) ? in.byte() : (writes ? declared : 0);
            const std::vector<uint8_t> payload = in.bytes(inSize);
            const size_t outSize = (kind & 0x20) ? in.byte() : declared;
            const fakecam::IoctlReply reply
                = device.ioctl(handle, request, payload.empty() ? nullptr : payload.data(), inSize, outSize);
            // Failed and pending replies are exempt from the size limit.
            if (reply.error == 0 && !reply.pending && reply.out.size() > outSize) {
                std::abort();
            }
            break;
        }
        case 3:
            device.poll(handle);
            break;
        case 4:
            clock += device.frameIntervalNs();
            device.produceFrame(clock);
            break;
        case 5: {
            const std::vector<uint8_t> text = in.bytes(in.byte() % 16);
            device.command(fakecam::parseCommand(std::string(text.begin(), text.end())));
            break;
        }
        case 6: {
            const uint64_t offset = in.word();
            // At most 255 * 64 = 16320 bytes, from any 32-bit offset, even one past the end of the
            // file.
            const size_t count = in.byte() * 64u;
            if (device.read(offset, count).size() > count) {
                std::abort();
            }
            break;
        }
        }
        // Drained after each operation, so stores are compared with the file size as that
        // operation left it.
        const fakecam::Effects effects = device.takeEffects();
        for (const fakecam::Effects::Store& store : effects.stores) {
            if (store.offset + store.bytes.size() > device.fileSize()) {
                std::abort();
            }
        }
    }
    return 0;
}
