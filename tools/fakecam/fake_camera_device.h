#pragma once

// The test camera's device logic, apart from the file system that carries it: the V4L2 requests
// of every open file handle, the stdin commands, the mmap buffers and the frame clock. Nothing
// here blocks or does I/O; the host applies what `takeEffects` returns (page-cache stores, poll
// wake-ups, stdout lines) and calls `produceFrame` at the frame interval.
//
// Buffers: one owner handle at a time (the one that asked REQBUFS); buffer i lives at offset
// i * bufferStride() of the file, its first sizeimage bytes hold the frame. A handle's blocking
// mode is the one it was opened with: a change by fcntl does not reach a FUSE file system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fakecam {

struct FormatSpec {
    uint32_t fourcc = 0; // V4L2_PIX_FMT_YUYV or V4L2_PIX_FMT_MJPEG
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    bool operator==(const FormatSpec& other) const
    {
        return fourcc == other.fourcc && width == other.width && height == other.height
            && fps == other.fps;
    }
};

// "YUYV:640x480@30" or "MJPG:1280x720@15" (sizes 2..8192, even widths, 1..240 frames per second).
std::optional<FormatSpec> parseFormatSpec(const std::string& text);
std::vector<FormatSpec> defaultFormats();

// The test picture as RGB24: three vertical bands (red, green, blue, a third of the width each)
// and a white square of a sixth of the height that moves along the top edge from frame to frame.
void paintPatternRgb(uint32_t width, uint32_t height, uint64_t frame, std::vector<uint8_t>& rgb);
// RGB24 to YUYV, BT.601 limited range (V4L2's default for YUYV); `width` even.
void rgbToYuyv(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
    std::vector<uint8_t>& yuyv);

// The picture of one frame in the given format; for MJPG the bytes of one JPEG. Returns false
// when it cannot make one (the frame is then skipped).
using Painter = std::function<bool(const FormatSpec& format, uint64_t frame, std::vector<uint8_t>& out)>;
// YUYV of the pattern; MJPG only with a JPEG encoder, so this one refuses it.
bool paintPatternYuyv(const FormatSpec& format, uint64_t frame, std::vector<uint8_t>& out);

enum class Command { None, Unknown, Stall, Resume, Unplug, Plug, Quit };
// One stdin line, surrounding white space ignored; an empty line is `None`.
Command parseCommand(const std::string& line);

struct IoctlReply {
    int error = 0;             // an errno, 0 on success
    bool pending = false;      // a blocking DQBUF with nothing done: ask again after a frame
    std::vector<uint8_t> out;  // the structure to copy back (success only)
};

struct Effects {
    struct Store {
        uint64_t offset;
        std::vector<uint8_t> bytes;
    };
    std::vector<Store> stores;      // page-cache contents to put in place, in order
    bool wakePollers = false;       // readiness changed
    bool retryPending = false;      // a frame is done: pending DQBUFs may go on
    std::vector<std::string> lines; // stdout
};

class Device {
public:
    struct Options {
        std::string card = "Test Camera";
        std::vector<FormatSpec> formats = defaultFormats();
    };

    Device(Options options, Painter painter);

    void open(uint64_t handle, bool nonBlocking);
    void close(uint64_t handle);
    IoctlReply ioctl(uint64_t handle, unsigned long request, const void* in, size_t inSize, size_t outSize);
    // POLLIN | POLLRDNORM with a done buffer, POLLERR for a handle that does not stream.
    unsigned poll(uint64_t handle) const;
    // The file's bytes (the buffers), zeros past them.
    std::vector<uint8_t> read(uint64_t offset, size_t size) const;
    uint64_t fileSize() const;
    uint64_t bufferStride() const { return _stride; }

    // Applies a stdin command that concerns the device (stall, resume).
    void command(Command command);
    bool stalled() const { return _stalled; }

    // True while frames are due: streaming and not stalled.
    bool wantsFrames() const { return _streaming && !_stalled; }
    int64_t frameIntervalNs() const;
    // Fills the oldest queued buffer with the next frame (when one is queued).
    void produceFrame(int64_t monotonicNs);

    Effects takeEffects();
    const FormatSpec& currentFormat() const { return _format; }

private:
    struct Buffer {
        std::vector<uint8_t> bytes;
        uint32_t bytesUsed = 0;
        uint32_t sequence = 0;
        int64_t timestampNs = 0;
        bool queued = false;
        bool done = false;
    };

    FormatSpec nearest(uint32_t fourcc, uint32_t width, uint32_t height) const;
    uint32_t nearestFps(const FormatSpec& size, uint32_t fps) const;
    uint32_t sizeImage(const FormatSpec& format) const;
    void fillFormat(void* format) const;
    void fillBuffer(uint32_t index, void* buffer) const;
    void stopStreaming();
    void freeBuffers();
    bool ownedByOther(uint64_t handle) const;

    IoctlReply dispatch(uint64_t handle, unsigned long request, const void* in);
    IoctlReply queryCap() const;
    IoctlReply enumFormat(const void* in) const;
    IoctlReply enumFrameSizes(const void* in) const;
    IoctlReply enumFrameIntervals(const void* in) const;
    IoctlReply getFormat(const void* in) const;
    IoctlReply setFormat(uint64_t handle, const void* in, bool apply);
    IoctlReply getParm(const void* in) const;
    IoctlReply setParm(uint64_t handle, const void* in);
    IoctlReply enumInput(const void* in) const;
    IoctlReply requestBuffers(uint64_t handle, const void* in);
    IoctlReply queryBuffer(const void* in) const;
    IoctlReply queueBuffer(uint64_t handle, const void* in);
    IoctlReply dequeueBuffer(uint64_t handle, const void* in);
    IoctlReply streamOn(uint64_t handle, const void* in);
    IoctlReply streamOff(uint64_t handle, const void* in);

    Options _options;
    Painter _painter;
    FormatSpec _format;
    std::map<uint64_t, bool> _handles; // handle -> non-blocking
    std::optional<uint64_t> _owner;
    std::vector<Buffer> _buffers;
    std::vector<uint32_t> _queuedOrder;
    std::vector<uint32_t> _doneOrder;
    uint64_t _stride = 0;
    uint64_t _fileSize = 0;
    uint32_t _sequence = 0;
    uint64_t _frame = 0;
    bool _streaming = false;
    bool _stalled = false;
    Effects _effects;
};

} // namespace fakecam
