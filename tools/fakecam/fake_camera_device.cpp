/*
 * Emulates a V4L2 capture camera by answering ioctls from memory and painting its own test frames.
 * A request enters through `ioctl`, which checks the handle and the sizes, and goes by `dispatch`
 * to one handler. Buffer indices circulate: QBUF appends to `_queuedOrder`, `produceFrame` moves
 * the oldest to `_doneOrder`, and DQBUF hands it back. The handlers share `_format`, `_owner`,
 * `_buffers` and `_streaming`, and whatever the host must carry out gathers in `_effects` until
 * `takeEffects`. A client has to request buffers before it can queue them or start the stream.
 */
#include "fake_camera_device.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <linux/videodev2.h>
#include <poll.h>

namespace fakecam {

namespace {

// A larger REQBUFS count is cut to this number, not refused.
constexpr uint32_t kMaxBuffers = 32;
// Buffer offsets are multiples of this, since mmap accepts only page-aligned offsets.
constexpr uint64_t kPage = 4096;

// Copying at most `size - 1` bytes over a zeroed field leaves the text terminated; a longer card
// name is cut. `size` must be at least 1.
void copyText(uint8_t* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

template <typename T> bool readIn(const void* in, size_t inSize, T& value)
{
    if (inSize != sizeof(T) || in == nullptr) {
        return false;
    }
    std::memcpy(&value, in, sizeof(T));
    return true;
}

// Copies the structure's raw bytes into `out` and leaves `error` at 0, which marks success.
template <typename T> IoctlReply reply(const T& value)
{
    IoctlReply result;
    result.out.resize(sizeof(T));
    std::memcpy(result.out.data(), &value, sizeof(T));
    return result;
}

IoctlReply error(int code)
{
    IoctlReply result;
    result.error = code;
    return result;
}

// Text of nothing but white space becomes empty, which `parseCommand` reports as `None`.
std::string trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // `isspace` is undefined for negative values, so a `char` above 127 has to go through
    // `unsigned char` first.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Accepts plain digits only, so signs, blanks and empty text fail. `value` is written only on
// success.
bool parseNumber(const std::string& text, uint32_t min, uint32_t max, uint32_t& value)
{
    // Six digits at most keep `strtoul` far from overflow, so its result needs no errno check.
    if (text.empty() || text.size() > 6
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const unsigned long number = std::strtoul(text.c_str(), nullptr, 10);
    if (number < min || number > max) {
        return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

uint8_t clampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

std::optional<FormatSpec> parseFormatSpec(const std::string& text)
{
    // Each search starts at the separator before it, which enforces the order colon, x, at sign.
    // In "YUYV:640x480@30" they are found at 4, 8 and 12, giving "640", "480" and "30".
    const size_t colon = text.find(':');
    const size_t x = text.find('x', colon == std::string::npos ? 0 : colon);
    const size_t at = text.find('@', x == std::string::npos ? 0 : x);
    if (colon == std::string::npos || x == std::string::npos || at == std::string::npos) {
        return std::nullopt;
    }
    FormatSpec spec;
    const std::string name = text.substr(0, colon);
    if (name == "YUYV") {
        spec.fourcc = V4L2_PIX_FMT_YUYV;
    } else if (name == "MJPG") {
        spec.fourcc = V4L2_PIX_FMT_MJPEG;
    } else {
        return std::nullopt;
    }
    // The even width is required because YUYV stores two neighbouring pixels in one four-byte
    // group; the same rule is applied to MJPG.
    if (!parseNumber(text.substr(colon + 1, x - colon - 1), 2, 8192, spec.width)
        || !parseNumber(text.substr(x + 1, at - x - 1), 2, 8192, spec.height)
        || !parseNumber(text.substr(at + 1), 1, 240, spec.fps) || spec.width % 2 != 0) {
        return std::nullopt;
    }
    return spec;
}

std::vector<FormatSpec> defaultFormats()
{
    // The first entry is also the format a new device starts with.
    return { { V4L2_PIX_FMT_YUYV, 640, 480, 30 }, { V4L2_PIX_FMT_YUYV, 1280, 720, 30 } };
}

void paintPatternRgb(uint32_t width, uint32_t height, uint64_t frame, std::vector<uint8_t>& rgb)
{
    rgb.resize(size_t(width) * height * 3);
    static constexpr uint8_t bands[3][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = rgb.data() + size_t(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            // The 64-bit product cannot overflow. At width 640, x = 213 gives 639 / 640 = 0 (red),
            // x = 214 gives 642 / 640 = 1 (green) and x = 427 gives 1281 / 640 = 2 (blue).
            const uint8_t* colour = bands[std::min<uint32_t>(uint64_t(x) * 3 / width, 2)];
            std::memcpy(row + size_t(x) * 3, colour, 3);
        }
    }
    // Clearing the lowest bit makes the side even, so that the square covers whole YUYV pixel
    // pairs. A height of 480 gives 80, and very small heights give 2.
    const uint32_t side = std::max<uint32_t>(2, height / 6) & ~1u;
    if (side > width || side > height) {
        return;
    }
    // The number of left positions at which the square still fits, at least 1, so the modulo below
    // cannot divide by zero. For width 640 and side 80 it is 561: frame 70 puts the square at 560,
    // touching the right edge, and frame 71 wraps to 568 % 561 = 7, made even as 6.
    const uint32_t travel = width - side + 1;
    const uint32_t left = static_cast<uint32_t>((frame * 8) % travel) & ~1u;
    for (uint32_t y = 0; y < side; ++y) {
        std::memset(rgb.data() + (size_t(y) * width + left) * 3, 255, size_t(side) * 3);
    }
}

// Integer arithmetic scaled by 256, where the added 128 rounds before the shift. Each pixel keeps
// its own luma, while a pair shares the chroma of its averaged colour. Pure red gives Y 82, U 90,
// V 240; white gives Y 235.
void rgbToYuyv(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
    std::vector<uint8_t>& yuyv)
{
    yuyv.resize(size_t(width) * height * 2);
    const auto luma = [](const uint8_t* p) {
        return clampByte(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    };
    // Walks the picture as one run of pixels without regard to rows; only an even width keeps a
    // pair from joining the end of one row to the start of the next.
    for (size_t pixel = 0; pixel + 1 < size_t(width) * height; pixel += 2) {
        const uint8_t* a = rgb.data() + pixel * 3;
        const uint8_t* b = a + 3;
        const int r = (a[0] + b[0]) / 2;
        const int g = (a[1] + b[1]) / 2;
        const int bl = (a[2] + b[2]) / 2;
        uint8_t* out = yuyv.data() + pixel * 2;
        out[0] = luma(a);
        out[1] = clampByte(((-38 * r - 74 * g + 112 * bl + 128) >> 8) + 128);
        out[2] = luma(b);
        out[3] = clampByte(((112 * r - 94 * g - 18 * bl + 128) >> 8) + 128);
    }
}

bool paintPatternYuyv(const FormatSpec& format, uint64_t frame, std::vector<uint8_t>& out)
{
    if (format.fourcc != V4L2_PIX_FMT_YUYV) {
        return false;
    }
    std::vector<uint8_t> rgb;
    paintPatternRgb(format.width, format.height, frame, rgb);
    rgbToYuyv(rgb, format.width, format.height, out);
    return true;
}

// The word must match exactly, in lower case. `Device::command` acts on stall and resume alone;
// the other commands leave the device unchanged.
Command parseCommand(const std::string& line)
{
    const std::string word = trim(line);
    if (word.empty()) {
        return Command::None;
    }
    static const std::pair<const char*, Command> words[] = { { "stall", Command::Stall },
        { "resume", Command::Resume }, { "unplug", Command::Unplug }, { "plug", Command::Plug },
        { "quit", Command::Quit } };
    for (const auto& [name, command] : words) {
        if (word == name) {
            return command;
        }
    }
    return Command::Unknown;
}

Device::Device(Options options, Painter painter)
    : _options(std::move(options))
    , _painter(std::move(painter))
{
    // The format list must never be empty: `nearest` takes its front and dereferences the best
    // match without a check.
    if (_options.formats.empty()) {
        _options.formats = defaultFormats();
    }
    _format = _options.formats.front();
}

void Device::open(uint64_t handle, bool nonBlocking)
{
    _handles[handle] = nonBlocking;
    _effects.lines.push_back("open " + std::to_string(handle));
}

// Closing the owner ends the stream and gives up the buffers, so another handle can request its
// own. Closing any other handle leaves the stream running, and an unknown handle is ignored.
void Device::close(uint64_t handle)
{
    if (_handles.erase(handle) == 0) {
        return;
    }
    if (_owner == handle) {
        // Stop first: `freeBuffers` does not touch `_streaming`, and a stream left on would keep
        // `wantsFrames` true with no buffers.
        stopStreaming();
        freeBuffers();
    }
    _effects.lines.push_back("close " + std::to_string(handle));
}

// False while nobody owns the buffers, so any open handle may then set the format or request
// buffers.
bool Device::ownedByOther(uint64_t handle) const { return _owner && *_owner != handle; }

// Two bytes per pixel is exact for YUYV. For MJPG it is the room set aside for one compressed
// picture.
uint32_t Device::sizeImage(const FormatSpec& format) const
{
    return format.width * format.height * 2;
}

// Never fails: an unknown fourcc is replaced by that of the first format, then the size with the
// smallest sum of width and height differences wins, the earlier one on a tie. With the default
// formats, 800x600 is 160 + 120 = 280 away from 640x480 and 480 + 120 = 600 from 1280x720, so it
// becomes 640x480.
FormatSpec Device::nearest(uint32_t fourcc, uint32_t width, uint32_t height) const
{
    const bool offered = std::any_of(_options.formats.begin(), _options.formats.end(),
        [&](const FormatSpec& f) { return f.fourcc == fourcc; });
    if (!offered) {
        fourcc = _options.formats.front().fourcc;
    }
    const FormatSpec* best = nullptr;
    uint64_t bestDistance = 0;
    for (const FormatSpec& f : _options.formats) {
        if (f.fourcc != fourcc) {
            continue;
        }
        // The signed 64-bit casts keep a request larger than the offered size from wrapping around
        // in unsigned subtraction.
        const uint64_t distance = uint64_t(std::abs(int64_t(f.width) - int64_t(width)))
            + uint64_t(std::abs(int64_t(f.height) - int64_t(height)));
        if (!best || distance < bestDistance) {
            best = &f;
            bestDistance = distance;
        }
    }
    FormatSpec result = *best;
    // The first match by size may carry any rate, so the offered rate closest to the current one
    // is picked instead.
    result.fps = nearestFps(result, _format.fps);
    return result;
}

// Looks only at entries with the same fourcc and size; a tie keeps the earlier entry. The result
// is 0 when the size is not offered, so callers pass a size taken from the list.
uint32_t Device::nearestFps(const FormatSpec& size, uint32_t fps) const
{
    uint32_t best = 0;
    for (const FormatSpec& f : _options.formats) {
        if (f.fourcc != size.fourcc || f.width != size.width || f.height != size.height) {
            continue;
        }
        if (best == 0 || std::abs(int64_t(f.fps) - int64_t(fps)) < std::abs(int64_t(best) - int64_t(fps))) {
            best = f.fps;
        }
    }
    return best;
}

// 30 frames per second give 33333333 ns. The lower bound of 1 avoids division by zero.
int64_t Device::frameIntervalNs() const { return 1000000000LL / std::max<uint32_t>(_format.fps, 1); }

uint64_t Device::fileSize() const { return _fileSize; }

// Goes through the range one stride at a time, so a read may span several buffers. Bytes start as
// zero and only frame memory is copied over them, hence the padding after a frame, and the range
// of released buffers, read as zeros.
std::vector<uint8_t> Device::read(uint64_t offset, size_t size) const
{
    std::vector<uint8_t> bytes;
    if (offset >= _fileSize) {
        return bytes;
    }
    bytes.resize(std::min<uint64_t>(size, _fileSize - offset));
    for (size_t done = 0; done < bytes.size();) {
        const uint64_t at = offset + done;
        // `_stride` is not zero here: `requestBuffers` sets it before the file gets any length,
        // and neither is reset later.
        const uint64_t index = at / _stride;
        const uint64_t within = at % _stride;
        const size_t count = std::min<uint64_t>(bytes.size() - done, _stride - within);
        if (index < _buffers.size()) {
            const std::vector<uint8_t>& source = _buffers[index].bytes;
            if (within < source.size()) {
                std::memcpy(bytes.data() + done, source.data() + within,
                    std::min<uint64_t>(count, source.size() - within));
            }
        }
        done += count;
    }
    return bytes;
}

// A command that changes nothing, such as a second stall, prints no line.
void Device::command(Command command)
{
    if (command == Command::Stall && !_stalled) {
        _stalled = true;
        _effects.lines.push_back("stalled");
    } else if (command == Command::Resume && _stalled) {
        _stalled = false;
        _effects.lines.push_back("resumed");
    }
}

void Device::produceFrame(int64_t monotonicNs)
{
    if (!wantsFrames()) {
        return;
    }
    // The picture number advances on every due frame, even a dropped or unpainted one, so the
    // square's position follows the frame clock and not the buffers delivered.
    const uint64_t frame = _frame++;
    if (_queuedOrder.empty()) {
        // The gap in the sequence lets a client see the loss: after frame 5 and one drop, the next
        // delivered buffer carries 7.
        ++_sequence; // no free buffer: the frame is dropped, as a driver drops it
        return;
    }
    const uint32_t index = _queuedOrder.front();
    std::vector<uint8_t> picture;
    // A failed paint leaves the buffer at the head of the queue for the next frame and does not
    // use up a sequence number.
    if (!_painter || !_painter(_format, frame, picture) || picture.empty()) {
        return;
    }
    Buffer& buffer = _buffers[index];
    // A picture larger than the buffer is limited to the buffer's size.
    const size_t used = std::min(picture.size(), buffer.bytes.size());
    std::memcpy(buffer.bytes.data(), picture.data(), used);
    buffer.bytesUsed = static_cast<uint32_t>(used);
    buffer.sequence = _sequence++;
    buffer.timestampNs = monotonicNs;
    // `queued` stays true until DQBUF, so queued and done together mean filled but not yet
    // collected.
    buffer.done = true;
    _queuedOrder.erase(_queuedOrder.begin());
    _doneOrder.push_back(index);
    // Stores a copy of the frame, so the effect stays valid if the buffer is reused before the
    // host takes it.
    _effects.stores.push_back({ index * _stride, std::vector<uint8_t>(buffer.bytes.begin(), buffer.bytes.begin() + used) });
    _effects.wakePollers = true;
    _effects.retryPending = true;
}

// Hands over everything gathered since the last call and starts afresh. The explicit reset is
// needed because moving copies the two flags without clearing them.
Effects Device::takeEffects()
{
    Effects effects = std::move(_effects);
    _effects = Effects();
    return effects;
}

unsigned Device::poll(uint64_t handle) const
{
    if (!_streaming || _owner != handle) {
        return POLLERR;
    }
    return _doneOrder.empty() ? 0u : unsigned(POLLIN | POLLRDNORM);
}

// Returns every buffer to the client's side, dropping uncollected frames, but keeps the buffers
// and their owner so that the stream can start again.
void Device::stopStreaming()
{
    if (!_streaming) {
        return;
    }
    _streaming = false;
    for (Buffer& buffer : _buffers) {
        buffer.queued = false;
        buffer.done = false;
    }
    _queuedOrder.clear();
    _doneOrder.clear();
    _effects.lines.push_back("stream off");
    _effects.wakePollers = true;
    // Makes the host ask again for waiting DQBUFs, which now end with EINVAL instead of waiting
    // for a frame that will not come.
    _effects.retryPending = true;
}

// Ends ownership along with the buffers. `_stride` and `_fileSize` stay, so the file does not
// shrink.
void Device::freeBuffers()
{
    _buffers.clear();
    _queuedOrder.clear();
    _doneOrder.clear();
    _owner.reset();
}

// Overwrites the whole structure from `_format`, so a caller must read the client's request out of
// it first.
void Device::fillFormat(void* out) const
{
    v4l2_format& format = *static_cast<v4l2_format*>(out);
    std::memset(&format, 0, sizeof(format));
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = _format.width;
    format.fmt.pix.height = _format.height;
    format.fmt.pix.pixelformat = _format.fourcc;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // A compressed picture has no fixed line length, which V4L2 expresses as 0.
    format.fmt.pix.bytesperline = _format.fourcc == V4L2_PIX_FMT_YUYV ? _format.width * 2 : 0;
    format.fmt.pix.sizeimage = sizeImage(_format);
    format.fmt.pix.colorspace
        = _format.fourcc == V4L2_PIX_FMT_YUYV ? V4L2_COLORSPACE_SMPTE170M : V4L2_COLORSPACE_JPEG;
}

// `index` must be valid. It is passed by value because `out` may be the very structure it was read
// from, and that is cleared here.
void Device::fillBuffer(uint32_t index, void* out) const
{
    v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(out);
    const Buffer& own = _buffers[index];
    std::memset(&buffer, 0, sizeof(buffer));
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.field = V4L2_FIELD_NONE;
    // The offset a client passes to mmap. Even 8192x8192 at index 31 gives 31 * 134217728 =
    // 4160749568, which fits in 32 bits.
    buffer.m.offset = static_cast<uint32_t>(index * _stride);
    buffer.length = sizeImage(_format);
    buffer.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    if (own.queued) {
        buffer.flags |= own.done ? V4L2_BUF_FLAG_DONE : V4L2_BUF_FLAG_QUEUED;
    }
    // Frame details are left at zero while a buffer still waits to be filled.
    if (own.done || !own.queued) {
        buffer.bytesused = own.bytesUsed;
        buffer.sequence = own.sequence;
        buffer.timestamp.tv_sec = own.timestampNs / 1000000000LL;
        // The remainder in nanoseconds becomes microseconds: 1234567890 ns is 1 s and 234567 us.
        buffer.timestamp.tv_usec = (own.timestampNs % 1000000000LL) / 1000;
    }
}

IoctlReply Device::ioctl(uint64_t handle, unsigned long request, const void* in, size_t inSize, size_t outSize)
{
    if (_handles.count(handle) == 0) {
        return error(EBADF);
    }
    // The restricted FUSE ioctl copies exactly the size the request number declares.
    const size_t declared = _IOC_SIZE(request);
    // The handlers copy their input without checking its size, so this test must come before
    // `dispatch`. The direction bits are seen from the client: `_IOC_WRITE` means data coming in,
    // `_IOC_READ` data going out.
    if (((_IOC_DIR(request) & _IOC_WRITE) && inSize != declared)
        || ((_IOC_DIR(request) & _IOC_READ) && outSize < declared)) {
        return error(EINVAL);
    }
    IoctlReply answer = dispatch(handle, request, in);
    if (!(_IOC_DIR(request) & _IOC_READ)) {
        answer.out.clear(); // nothing goes back for a write-only request
    }
    return answer;
}

IoctlReply Device::dispatch(uint64_t handle, unsigned long request, const void* in)
{
    switch (request) {
    case VIDIOC_QUERYCAP:
        return queryCap();
    case VIDIOC_ENUM_FMT:
        return enumFormat(in);
    case VIDIOC_ENUM_FRAMESIZES:
        return enumFrameSizes(in);
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return enumFrameIntervals(in);
    case VIDIOC_G_FMT:
        return getFormat(in);
    case VIDIOC_S_FMT:
        return setFormat(handle, in, true);
    case VIDIOC_TRY_FMT:
        return setFormat(handle, in, false);
    case VIDIOC_G_PARM:
        return getParm(in);
    case VIDIOC_S_PARM:
        return setParm(handle, in);
    case VIDIOC_ENUMINPUT:
        return enumInput(in);
    case VIDIOC_G_INPUT:
        return reply(int(0));
    case VIDIOC_S_INPUT: {
        int input = -1;
        std::memcpy(&input, in, sizeof(input));
        return input == 0 ? reply(input) : error(EINVAL);
    }
    case VIDIOC_REQBUFS:
        return requestBuffers(handle, in);
    case VIDIOC_QUERYBUF:
        return queryBuffer(in);
    case VIDIOC_QBUF:
        return queueBuffer(handle, in);
    case VIDIOC_DQBUF:
        return dequeueBuffer(handle, in);
    case VIDIOC_STREAMON:
        return streamOn(handle, in);
    case VIDIOC_STREAMOFF:
        return streamOff(handle, in);
    default:
        // ENOTTY is how a driver says that it does not support a request.
        return error(ENOTTY);
    }
}

IoctlReply Device::queryCap() const
{
    v4l2_capability capability {};
    copyText(capability.driver, sizeof(capability.driver), "korvanta-fakecam");
    copyText(capability.card, sizeof(capability.card), _options.card);
    copyText(capability.bus_info, sizeof(capability.bus_info), "platform:korvanta-fakecam");
    capability.version = (1u << 16) | (0u << 8) | 0u;
    capability.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    // V4L2_CAP_DEVICE_CAPS tells the client that the `device_caps` field is filled in.
    capability.capabilities = capability.device_caps | V4L2_CAP_DEVICE_CAPS;
    return reply(capability);
}

IoctlReply Device::enumFormat(const void* in) const
{
    v4l2_fmtdesc desc {};
    std::memcpy(&desc, in, sizeof(desc));
    if (desc.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    // Each fourcc is listed once, in order of first appearance. The two default formats are both
    // YUYV, so index 0 succeeds and index 1 ends the enumeration with EINVAL.
    std::vector<uint32_t> fourccs;
    for (const FormatSpec& f : _options.formats) {
        if (std::find(fourccs.begin(), fourccs.end(), f.fourcc) == fourccs.end()) {
            fourccs.push_back(f.fourcc);
        }
    }
    if (desc.index >= fourccs.size()) {
        return error(EINVAL);
    }
    const uint32_t index = desc.index;
    // Clears whatever the client left in the other fields; the index is saved first because it is
    // needed again.
    std::memset(&desc, 0, sizeof(desc));
    desc.index = index;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    desc.pixelformat = fourccs[index];
    const bool jpeg = desc.pixelformat == V4L2_PIX_FMT_MJPEG;
    desc.flags = jpeg ? V4L2_FMT_FLAG_COMPRESSED : 0;
    copyText(desc.description, sizeof(desc.description), jpeg ? "Motion-JPEG" : "YUYV 4:2:2");
    return reply(desc);
}

// Sizes that differ only in frame rate count once. With 640x480@30, 640x480@15 and 1280x720@30 in
// one fourcc, index 0 is 640x480 and index 1 is 1280x720.
IoctlReply Device::enumFrameSizes(const void* in) const
{
    v4l2_frmsizeenum sizes {};
    std::memcpy(&sizes, in, sizeof(sizes));
    uint32_t seen = 0;
    for (size_t i = 0; i < _options.formats.size(); ++i) {
        const FormatSpec& f = _options.formats[i];
        const bool earlier = std::any_of(_options.formats.begin(), _options.formats.begin() + i,
            [&](const FormatSpec& e) { return e.fourcc == f.fourcc && e.width == f.width && e.height == f.height; });
        if (f.fourcc != sizes.pixel_format || earlier) {
            continue;
        }
        if (seen++ == sizes.index) {
            v4l2_frmsizeenum answer {};
            answer.index = sizes.index;
            answer.pixel_format = f.fourcc;
            answer.type = V4L2_FRMSIZE_TYPE_DISCRETE;
            answer.discrete.width = f.width;
            answer.discrete.height = f.height;
            return reply(answer);
        }
    }
    return error(EINVAL);
}

// Counts the entries of exactly this fourcc and size in list order, each reported as 1/fps
// seconds. A size that is not offered gives EINVAL at index 0.
IoctlReply Device::enumFrameIntervals(const void* in) const
{
    v4l2_frmivalenum intervals {};
    std::memcpy(&intervals, in, sizeof(intervals));
    uint32_t seen = 0;
    for (const FormatSpec& f : _options.formats) {
        if (f.fourcc != intervals.pixel_format || f.width != intervals.width || f.height != intervals.height) {
            continue;
        }
        if (seen++ == intervals.index) {
            v4l2_frmivalenum answer {};
            answer.index = intervals.index;
            answer.pixel_format = f.fourcc;
            answer.width = f.width;
            answer.height = f.height;
            answer.type = V4L2_FRMIVAL_TYPE_DISCRETE;
            answer.discrete.numerator = 1;
            answer.discrete.denominator = f.fps;
            return reply(answer);
        }
    }
    return error(EINVAL);
}

IoctlReply Device::getFormat(const void* in) const
{
    v4l2_format format {};
    std::memcpy(&format, in, sizeof(format));
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    fillFormat(&format);
    return reply(format);
}

IoctlReply Device::setFormat(uint64_t handle, const void* in, bool apply)
{
    v4l2_format format {};
    std::memcpy(&format, in, sizeof(format));
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    const FormatSpec chosen = nearest(format.fmt.pix.pixelformat, format.fmt.pix.width, format.fmt.pix.height);
    if (apply) {
        // The buffers and the stride were sized for the old format, so it may change only after
        // they are released. Setting the same format again is allowed.
        if (_streaming || ownedByOther(handle) || (!_buffers.empty() && !(chosen == _format))) {
            return error(EBUSY);
        }
        _format = chosen;
        fillFormat(&format);
        return reply(format);
    }
    // `fillFormat` reads `_format`, so a TRY request puts the candidate there briefly and then
    // restores the real one.
    const FormatSpec kept = _format;
    _format = chosen;
    fillFormat(&format);
    _format = kept;
    return reply(format);
}

IoctlReply Device::getParm(const void* in) const
{
    v4l2_streamparm parm {};
    std::memcpy(&parm, in, sizeof(parm));
    if (parm.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    std::memset(&parm.parm, 0, sizeof(parm.parm));
    parm.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = _format.fps;
    return reply(parm);
}

IoctlReply Device::setParm(uint64_t handle, const void* in)
{
    v4l2_streamparm parm {};
    std::memcpy(&parm, in, sizeof(parm));
    if (parm.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    if (_streaming || ownedByOther(handle)) {
        return error(EBUSY);
    }
    const v4l2_fract wanted = parm.parm.capture.timeperframe;
    if (wanted.numerator != 0 && wanted.denominator != 0) {
        // Turns the interval into a rate, rounded to the nearest whole number: 1001/30000 gives
        // (30000 + 500) / 1001 = 30. A fraction with a zero in it skips this and keeps the current
        // rate.
        const uint32_t fps = std::max<uint32_t>(1, (wanted.denominator + wanted.numerator / 2) / wanted.numerator);
        _format.fps = nearestFps(_format, fps);
    }
    // Answers with the rate really in force, which may differ from the one asked for.
    return getParm(&parm);
}

IoctlReply Device::enumInput(const void* in) const
{
    v4l2_input input {};
    std::memcpy(&input, in, sizeof(input));
    // There is one input, number 0, in agreement with G_INPUT and S_INPUT.
    if (input.index != 0) {
        return error(EINVAL);
    }
    std::memset(&input, 0, sizeof(input));
    copyText(input.name, sizeof(input.name), "Camera");
    input.type = V4L2_INPUT_TYPE_CAMERA;
    return reply(input);
}

IoctlReply Device::requestBuffers(uint64_t handle, const void* in)
{
    v4l2_requestbuffers request {};
    std::memcpy(&request, in, sizeof(request));
    if (request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP) {
        return error(EINVAL);
    }
    // As a kernel driver: no new buffers while streaming, nor for another handle.
    if (ownedByOther(handle) || _streaming) {
        return error(EBUSY);
    }
    // Old buffers go even when new ones follow. With a count of 0 this is the whole job, and it
    // also frees the device for another handle.
    freeBuffers();
    request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    if (request.count == 0) {
        return reply(request);
    }
    request.count = std::min(request.count, kMaxBuffers);
    // Rounds up to whole pages: 322x240 needs 154560 bytes and gets a stride of 155648, or 38
    // pages.
    _stride = (uint64_t(sizeImage(_format)) + kPage - 1) / kPage * kPage;
    _buffers.resize(request.count);
    for (Buffer& buffer : _buffers) {
        buffer.bytes.assign(sizeImage(_format), 0);
    }
    _owner = handle;
    // The file only grows, so a smaller later request leaves its length as it was.
    _fileSize = std::max(_fileSize, _stride * request.count);
    // The pages of the new buffers go into the cache now, which also makes the file as long.
    for (uint32_t i = 0; i < request.count; ++i) {
        _effects.stores.push_back({ i * _stride, std::vector<uint8_t>(_stride, 0) });
    }
    return reply(request);
}

IoctlReply Device::queryBuffer(const void* in) const
{
    v4l2_buffer buffer {};
    std::memcpy(&buffer, in, sizeof(buffer));
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= _buffers.size()) {
        return error(EINVAL);
    }
    fillBuffer(buffer.index, &buffer);
    return reply(buffer);
}

// Works before STREAMON too, so a client can queue its buffers first and then start the stream.
IoctlReply Device::queueBuffer(uint64_t handle, const void* in)
{
    v4l2_buffer buffer {};
    std::memcpy(&buffer, in, sizeof(buffer));
    if (ownedByOther(handle)) {
        return error(EBUSY);
    }
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP
        || buffer.index >= _buffers.size() || _buffers[buffer.index].queued) {
        return error(EINVAL);
    }
    Buffer& own = _buffers[buffer.index];
    own.queued = true;
    own.done = false;
    own.bytesUsed = 0;
    _queuedOrder.push_back(buffer.index);
    fillBuffer(buffer.index, &buffer);
    return reply(buffer);
}

IoctlReply Device::dequeueBuffer(uint64_t handle, const void* in)
{
    v4l2_buffer buffer {};
    std::memcpy(&buffer, in, sizeof(buffer));
    if (ownedByOther(handle)) {
        return error(EBUSY);
    }
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP || !_streaming) {
        return error(EINVAL);
    }
    if (_doneOrder.empty()) {
        // `ioctl` has already checked that the handle exists, so this lookup cannot insert a new
        // entry.
        if (_handles[handle]) {
            return error(EAGAIN);
        }
        IoctlReply wait;
        // Nothing blocks here: the host keeps the request and repeats it once `retryPending` is
        // set.
        wait.pending = true;
        return wait;
    }
    const uint32_t index = _doneOrder.front();
    _doneOrder.erase(_doneOrder.begin());
    Buffer& own = _buffers[index];
    own.queued = false;
    own.done = false;
    fillBuffer(index, &buffer);
    // Both state flags were just cleared, so `fillBuffer` reports neither state and DONE has to be
    // added by hand.
    buffer.flags |= V4L2_BUF_FLAG_DONE;
    return reply(buffer);
}

IoctlReply Device::streamOn(uint64_t handle, const void* in)
{
    int type = 0;
    std::memcpy(&type, in, sizeof(type));
    if (type != V4L2_BUF_TYPE_VIDEO_CAPTURE || _buffers.empty()) {
        return error(EINVAL);
    }
    if (ownedByOther(handle)) {
        return error(EBUSY);
    }
    // Starting a running stream succeeds without effect. Queued buffers are not required; until
    // one arrives, frames are dropped and counted.
    if (!_streaming) {
        _streaming = true;
        _effects.lines.push_back("stream on " + std::to_string(_format.width) + "x"
            + std::to_string(_format.height) + "@" + std::to_string(_format.fps));
        // Pollers must look again, because the owner's answer is no longer POLLERR.
        _effects.wakePollers = true;
    }
    return reply(type);
}

IoctlReply Device::streamOff(uint64_t handle, const void* in)
{
    int type = 0;
    std::memcpy(&type, in, sizeof(type));
    if (type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return error(EINVAL);
    }
    if (ownedByOther(handle)) {
        return error(EBUSY);
    }
    // Succeeds on a stopped stream as well, where it does nothing.
    stopStreaming();
    return reply(type);
}

} // namespace fakecam
